// The kernel that 'make run' boots unless it is given one. It prints the four argument words that
// it received, and halts. Like a real kernel it shares no code with the loader.

#include <stdint.h>

#include "settings.h"

namespace {

void put(char byte) {
    auto* const uart = reinterpret_cast<volatile uint32_t*>(UART_BASE);
    while ((uart[5] & 0x40) == 0) {  // line status: transmitter empty
    }
    uart[0] = static_cast<uint8_t>(byte);
}

void put(const char* text) {
    while (*text != '\0') {
        put(*text++);
    }
}

void put(const char* label, uint32_t word) {
    put(label);
    for (int shift = 28; shift >= 0; shift -= 4) {
        put("0123456789abcdef"[word >> shift & 15]);
    }
}

}  // namespace

extern "C" [[noreturn]] void stand_in_main(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
    put("Stand-in kernel: a0=", a0);
    put(" a1=", a1);
    put(" a2=", a2);
    put(" a3=", a3);
    put("\n\r");
    for (;;) {
        asm volatile("");
    }
}
