// Bytes onto the serial line. The UART is used as the boot monitor set it up.
#pragma once

#include <stdint.h>

extern "C" {

// Sends the low 8 bits of `byte`. Waits for an empty transmitter before and after, without a
// time-out, so nothing is still on its way when the kernel takes the UART over.
void uart_put_byte(uint32_t byte);

// Sends `length` bytes, with a CR after each LF. Sends nothing for a length below 1 or for the end
// marker, which is a write of one NUL byte. `context` is not used.
void console_write_buffer(uint32_t context, const char* buffer, int32_t length);
}
