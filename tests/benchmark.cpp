// Counts the instructions of a boot of Linux on the emulated board, at the default addresses.

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "tests/support/image.h"

namespace {

// The first three are counts of emulated instructions, the others are bytes.
struct Figures {
    uint64_t startup = 0;
    uint64_t decode = 0;
    uint64_t total = 0;
    uint64_t stream = 0;
    uint64_t loader = 0;
    uint64_t stack = 0;
};

// Builds one image, boots it once and reads the figures off the board. The watches run on the host
// and merely sample the instruction counter, so they add nothing to what they measure.
Figures measure(const char* what, const Words& settings, const std::string& kernel) {
    std::printf("Building and booting: %s\n", what);
    std::fflush(stdout);
    const Image image = build_image(settings);
    LoadedBoard board(image);

    // The decode lasts from the call of the decoder to the next message.
    Figures figures;
    uint64_t decode_start = 0;
    board.watch(image["boot_main"], [&] { figures.startup = board.instructions(); });
    board.watch(image["LzmaDecode"], [&] { decode_start = board.instructions(); });
    // A nonzero decode_start means that the decoder has been entered, so earlier messages are
    // passed over. Once figures.decode is set, later messages no longer change it.
    board.watch(image["console_printf"], [&] {
        if (decode_start != 0 && figures.decode == 0) {
            figures.decode = board.instructions() - decode_start;
        }
    });

    const Outcome outcome = board.boot(500 * kernel.size());
    // The figures count only if the kernel was entered and lies in RAM byte for byte.
    if (outcome.ending != Ending::kernel_entered ||
        board.read(kernel_address, kernel.size()) != kernel) {
        throw std::runtime_error("the boot went wrong: " + outcome.text);
    }
    figures.total = board.instructions();
    figures.stream = image.stream_size();
    figures.loader = image.loader_size();
    // The stack grows down, so its depth is the top less the lowest value that the stack pointer
    // had.
    figures.stack = image["stack_top"] - board.lowest_stack_pointer;
    return figures;
}

void benchmark() {
    const std::string kernel = read_file(linux_kernel());
    const std::string stream = scratch("linux.lzma");
    std::puts("Packing the kernel with a 2 MiB dictionary");
    std::fflush(stdout);
    // The last argument is the dictionary size as a power of two: 2^21 bytes are 2 MiB.
    succeeded(run_program({"tools/pack-kernel", linux_kernel(), stream, "21"}));

    // The order must match the column headings printed below. Each entry is a full build and boot,
    // done in this order because a braced list is evaluated from left to right.
    const Figures columns[] = {
        measure("as shipped", {"PAYLOAD=" + stream}, kernel),
        measure("decoder at plain -O2", {"PAYLOAD=" + stream, "DECODER_FLAGS=-O2"}, kernel),
        measure("packed by KERNEL=", {"KERNEL=" + linux_kernel()}, kernel),
    };
    // Takes the figure as a function of a column, so one format serves both plain counts and
    // ratios; all are printed as doubles.
    const auto row = [&](const char* name, int decimals, auto figure) {
        std::printf("%-30s", name);
        for (const Figures& column : columns) {
            std::printf("%14.*f", decimals, static_cast<double>(figure(column)));
        }
        std::puts("");
    };

    std::printf("\nLinux for Malta, %zu bytes; lc 1, lp 2, pb 2. Emulator counts, not cycles.\n\n",
                kernel.size());
    std::printf("%-30s%14s%14s%14s\n", "decoder", "as shipped", "plain -O2", "as shipped");
    std::printf("%-30s%14s%14s%14s\n", "dictionary", "2 MiB", "2 MiB", "whole kernel");
    row("instructions to the hand-off", 0, [](const Figures& f) { return f.total; });
    row("  start-up", 0, [](const Figures& f) { return f.startup; });
    row("  decode", 0, [](const Figures& f) { return f.decode; });
    // What neither span covers, such as the messages and the hand-off itself.
    row("  the rest", 0, [](const Figures& f) { return f.total - f.startup - f.decode; });
    row("instructions per decoded byte", 1, [&](const Figures& f) {
        return static_cast<double>(f.total) / static_cast<double>(kernel.size());
    });
    row("stream, bytes", 0, [](const Figures& f) { return f.stream; });
    row("code and strings, bytes", 0, [](const Figures& f) { return f.loader; });
    row("deepest stack, bytes", 0, [](const Figures& f) { return f.stack; });
}

}  // namespace

int main() {
    try {
        benchmark();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
}
