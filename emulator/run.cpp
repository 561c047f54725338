// Boots an image on the emulated board, shows the serial line as it comes, and says how the run
// ended. Succeeds only if the kernel was entered.

#include <cstdio>
#include <exception>
#include <string>

#include "emulator/board.h"

namespace {

// What the words mean is between a real monitor and its kernel; these are only easy to tell apart.
constexpr BootArguments boot_arguments = {0xA0A0A0A0, 0xA1A1A1A1, 0xA2A2A2A2, 0xA3A3A3A3};

// Ample: even random data, which do not compress, take only some 200 instructions a byte.
constexpr uint64_t instructions_per_ram_byte = 500;
constexpr uint64_t stand_in_limit = 1'000'000;

uint32_t number(const std::string& text) {
    const bool is_hex = text.starts_with("0x") || text.starts_with("0X");
    return static_cast<uint32_t>(std::stoul(text, nullptr, is_hex ? 16 : 10));
}

bool boot(const ElfFile& image, const Wiring& wiring, bool is_stand_in) {
    Board board(wiring);
    board.uart.on_byte = [](char byte) {
        std::putchar(byte);
        std::fflush(stdout);
    };
    board.load(image);

    Outcome outcome = board.enter(boot_arguments, instructions_per_ram_byte * wiring.ram_size);
    if (outcome.ending == Ending::kernel_entered && is_stand_in) {
        // The stand-in halts once it has had its say.
        if (const Outcome kernel = board.resume(stand_in_limit); kernel.ending != Ending::halted) {
            outcome = kernel;
        }
    }
    const bool at_line_start = board.uart.line.empty() || board.uart.line.ends_with("\n\r");
    std::printf("%sboard: %s\n", at_line_start ? "" : "\n", outcome.text.c_str());
    return outcome.ending == Ending::kernel_entered;
}

}  // namespace

int main(int argc, char** argv) {
    const bool is_stand_in = argc == 7 && std::string(argv[6]) == "--stand-in";
    if (argc != 6 && !is_stand_in) {
        std::fputs(
            "usage: run BOOT.ELF RAM_SIZE UART_BASE LINK_ADDRESS KERNEL_ENTRY [--stand-in]\n",
            stderr);
        return 2;
    }
    try {
        const Wiring wiring{number(argv[2]), number(argv[3]), number(argv[4]), number(argv[5])};
        return boot(ElfFile(argv[1]), wiring, is_stand_in) ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
}
