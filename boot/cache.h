// Cache maintenance, for C++ and for the start-up.
#pragma once

#define CACHE_LINE_SIZE 32

// Operations of the `cache` instruction.
#define HIT_WRITEBACK_INV_D 0x15
#define HIT_INVALIDATE_I 0x10

#ifndef __ASSEMBLER__
#include <stdint.h>

// Makes `size` freshly written bytes from `address` on executable. `size` must be at least 1.
extern "C" void writeback_caches(uint32_t address, uint32_t size);
#endif
