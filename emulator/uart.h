// The sending half of a 16550, as strict as it can be: it stays busy for a while after each byte,
// and allows nothing but word reads of the line status and word stores of a byte while it is empty.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class Uart {
  public:
    static constexpr uint32_t transmit_holding = 0x00;
    static constexpr uint32_t line_status = 0x14;

    uint32_t load(uint32_t offset, unsigned size) {
        ++accesses;
        if (offset != line_status || size != 4) {
            misuse = "a load that is no word read of the line status";
            return 0;
        }
        if (reads_until_empty_ > 0) {
            --reads_until_empty_;
        }
        // While it is busy every other bit is set, to mislead code that waits for the wrong one.
        return empty() ? transmitter_empty : ~transmitter_empty;
    }

    void store(uint32_t offset, unsigned size, uint32_t word) {
        ++accesses;
        if (offset != transmit_holding || size != 4) {
            misuse = "a store that is no word write of the transmit holding register";
        } else if (!empty()) {
            misuse = "a store while the transmitter is busy";
        } else {
            reads_until_empty_ = reads_per_byte;
            line += static_cast<char>(word);
            on_byte(line.back());
        }
    }

    // True once a read of the line status has shown the last byte gone.
    bool empty() const { return reads_until_empty_ == 0; }

    std::string line;  // everything sent
    std::function<void(char)> on_byte = [](char) {};
    const char* misuse = nullptr;
    uint64_t accesses = 0;

  private:
    static constexpr uint32_t transmitter_empty = 0x40;
    static constexpr int reads_per_byte = 4;

    int reads_until_empty_ = reads_per_byte;  // the boot monitor's last byte is still going out
};
