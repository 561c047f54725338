// The console as the rest of the loader sees it.
#pragma once

#include <stdint.h>

// Defines one of the image's strings. They are stored in the order of their definitions, each on a
// word boundary. Plain literals would be merged and reordered, so the link refuses them.
#define IMAGE_STRING [[gnu::section(".strings"), gnu::no_reorder]] alignas(uint32_t) constexpr char

// Prints `format` with one 32-bit word for each directive (see format.h). When it returns, the last
// byte has left the UART.
extern "C" void console_printf(const char* format, ...);
