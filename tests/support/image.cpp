/*
 * Builds images through make and prepares boards that hold them. Builds share one scratch folder,
 * so an image's contents are read into memory before the next build replaces the files. A board
 * refers to its image without copying it, so the image must outlive the board.
 */
#include "tests/support/image.h"

#include "tests/support/streams.h"

// `path` is declared first, so it is already set when `file` and `boot` use it.
Image::Image(const std::string& folder)
    : path(folder + "/boot.elf"),
      file(read_file(path)),
      raw(read_file(folder + "/loader.bin")),
      boot(path),
      linked(folder + "/loader.elf") {}

Image build_image(const Words& settings) {
    const std::string folder = scratch("image");
    succeeded(make(Words{"image", "O=" + folder} + settings));
    return Image(folder);
}

Image image_around(const std::string& stream, const Words& settings) {
    return build_image(Words{"PAYLOAD=" + write_file(scratch("stream"), stream)} + settings);
}

const Sample& sample() {
    static const std::string kernel = sample_kernel(20'000);
    static const std::string stream = pack(kernel);
    static const Sample built = {kernel, stream, image_around(stream)};
    return built;
}

LoadedBoard::LoadedBoard(const Image& loaded, const Wiring& wiring) : Board(wiring), image(loaded) {
    load(image.boot);
}

void LoadedBoard::patch_stream(const std::string& stream) {
    // A longer stream is cut, so nothing past the image changes; behind a shorter one the old
    // bytes remain.
    write(image.boot.entry + image.loader_size(), stream.substr(0, image.stream_size()));
}

RoutineBoard::RoutineBoard() : Board(default_wiring) {
    // Loaded where it was linked, the image has valid symbol addresses without running start-up.
    load(image.boot, link_address - load_address);
}

uint32_t RoutineBoard::place(const std::string& bytes) {
    constexpr uint32_t gap = 64;
    const uint32_t address = unused_ + gap;
    write(address, bytes);
    // Keeps addresses multiples of 64: 5 bytes at 0x80001040 make `unused_` 0x80001080, and the
    // next address is 0x800010C0.
    unused_ = (address + static_cast<uint32_t>(bytes.size()) + gap) / gap * gap;
    return address;
}

Ending RoutineBoard::call(const std::string& routine, const std::vector<uint32_t>& arguments) {
    constexpr uint32_t room_for_arguments = 64;
    return Board::call(image[routine], image["stack_top"] - room_for_arguments, arguments,
                       test_limit)
        .ending;
}

std::vector<Operation> cache_maintenance(uint32_t first_line, uint32_t count) {
    std::vector<Operation> operations;
    for (uint32_t i = 0; i < count; ++i) {
        // The data cache line must reach memory first, or the instruction cache could refill from
        // stale bytes.
        operations.push_back({Operation::cache, 0x15, first_line + 32 * i});
        operations.push_back({Operation::cache, 0x10, first_line + 32 * i});
    }
    return operations;
}
