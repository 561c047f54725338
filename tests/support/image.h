// Images, built by the command that users run, and boards to try them on.
#pragma once

#include <string>
#include <vector>

#include "emulator/board.h"
#include "tests/support/host.h"

// The defaults, stated here on their own so that a slip in settings.mk shows.
constexpr uint32_t load_address = 0x80001000;
constexpr uint32_t link_address = 0x82000000;
constexpr uint32_t kernel_address = 0x80001000;
constexpr uint32_t kernel_room = 33'550'336;
constexpr Wiring default_wiring = {64 << 20, 0xBE000C00, link_address, kernel_address};

constexpr BootArguments boot_arguments = {0x00000002, 0x80000400, 0xCAFEF00D, 0xFFFFFFFF};

// Enough for the start-up and a decode of some hundred kilobytes.
constexpr uint64_t test_limit = 100'000'000;

// As they appear on the serial line.
inline const std::string banner =
    "\n\r\n\rBrenvak kernel loader for MIPS based SoC\n\r"
    "Unpacks an LZMA-compressed kernel and then enters it\n\r";
inline const std::string properties_transcript =
    banner + "Incorrect LZMA stream properties!\n\r\n\rSystem halted!\n\r";
inline const std::string data_error_transcript =
    banner + "Decompressing kernel... failed, data error!\n\r\n\rSystem halted!\n\r";
inline std::string success_transcript(const std::string& entry = "80001000") {
    return banner + "Decompressing kernel... done!\n\rStarting kernel at " + entry + "...\n\r\n\r";
}

struct Image {
    // Reads what 'make image' left in `folder`.
    explicit Image(const std::string& folder);

    uint32_t operator[](const std::string& symbol) const { return linked.symbol(symbol); }
    uint32_t loader_size() const { return (*this)["payload_start"] - (*this)["startup"]; }
    size_t stream_size() const { return raw.size() - loader_size(); }

    std::string path;  // of boot.elf, until the next build in that folder
    std::string file;  // its bytes
    std::string raw;
    ElfFile boot;
    ElfFile linked;
};

Image build_image(const Words& settings);
Image image_around(const std::string& stream, const Words& settings = {});

// Built once, with the default settings.
struct Sample {
    std::string kernel;
    std::string stream;
    Image image;
};
const Sample& sample();

// A board on which the monitor has loaded an image.
struct LoadedBoard : Board {
    explicit LoadedBoard(const Image& loaded, const Wiring& wiring = default_wiring);

    // Overwrites the start of the loaded stream, as bad flash would.
    void patch_stream(const std::string& stream);

    Outcome boot(uint64_t limit = test_limit) { return enter(boot_arguments, limit); }

    const Image& image;
};

// A board with the sample image at its link address, for calling its routines one by one.
struct RoutineBoard : Board {
    RoutineBoard();

    // Puts `bytes` into unused RAM, with dirt on both sides, and returns their address.
    uint32_t place(const std::string& bytes);
    uint32_t place_string(const std::string& text) { return place(text + '\0'); }

    Ending call(const std::string& routine, const std::vector<uint32_t>& arguments);
    uint32_t result() const { return get(UC_MIPS_REG_V0); }

    const Image& image = sample().image;

  private:
    uint32_t unused_ = kernel_address;
};

inline std::string dirt(size_t size) {
    return std::string(size, Board::dirt);
}

// Write back and invalidate, then invalidate, on each of `count` lines.
std::vector<Operation> cache_maintenance(uint32_t first_line, uint32_t count);
