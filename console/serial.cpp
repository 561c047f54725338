#include "console/serial.h"

#include "settings.h"

namespace {

// 16550 registers, 4 bytes apart and accessed as whole words.
constexpr uintptr_t transmit_holding = 0x00;
constexpr uintptr_t line_status = 0x14;

// In the line status: the holding register and the shift register are both empty.
constexpr uint32_t transmitter_empty = 0x40;

volatile uint32_t& uart_register(uintptr_t offset) {
    return *reinterpret_cast<volatile uint32_t*>(UART_BASE + offset);
}

void wait_until_empty() {
    while ((uart_register(line_status) & transmitter_empty) == 0) {
    }
}

}  // namespace

[[gnu::noinline]] void uart_put_byte(uint32_t byte) {
    wait_until_empty();
    uart_register(transmit_holding) = byte;
    wait_until_empty();
}

void console_write_buffer(uint32_t /*context*/, const char* buffer, int32_t length) {
    if (length == 1 && buffer[0] == '\0') {
        return;
    }
    for (int32_t i = 0; i < length; ++i) {
        const auto byte = static_cast<uint8_t>(buffer[i]);
        uart_put_byte(byte);
        if (byte == '\n') {
            uart_put_byte('\r');
        }
    }
}
