/*
 * Decides whether a kernel or a stream can go into an image, using the header parser and decoder
 * declared in boot/payload.h. check_header() parses the header into shared variables such as
 * kernel_size and decoder_state, and check_coded_data() decodes from them. So the header check
 * must come first, and the stream must stay in memory, unmoved, until decoding is done.
 */
#include "tools/input_check.h"

#include <vector>

#include "boot/payload.h"
#include "tools/refusal.h"

namespace {

const char* const repack = "give the flat kernel as KERNEL= and the build packs it";

Refusal too_large(const std::string& subject, uint64_t size, const Settings& settings) {
    return {subject,
            "a kernel of " + bytes(size) + " exceeds the " + bytes(settings.kernel_room()) +
                " between KERNEL_LOAD_ADDRESS and LINK_ADDRESS",
            "shrink the kernel, or raise LINK_ADDRESS"};
}

// All 64 bits of the field that ends the header; the loader keeps the low word only.
uint64_t size_field(const std::string& stream) {
    uint64_t size = 0;
    // Reads from byte 12 down to byte 5, most significant first. Without the cast, a char above
    // 127 could be negative and set all the higher bits.
    for (size_t i = 1; i <= sizeof size; ++i) {
        size = size << 8 | static_cast<uint8_t>(stream[payload_header_size - i]);
    }
    return size;
}

struct Decode {
    LzmaEnding ending;
    uint32_t produced;
};

Decode decode(uint32_t room) {
    std::vector<uint8_t> output(room);
    std::vector<uint32_t> workspace(lzma_workspace_cells(decoder_state));
    // A copy takes the workspace pointer, so the shared state is not left pointing at a vector
    // that dies with this call.
    CLzmaDecoderState state = decoder_state;
    state.workspace = workspace.data();

    uint32_t consumed = 0;
    uint32_t produced = 0;
    const LzmaEnding ending = lzma_decode_until_end(&state, payload_cursor, payload_remaining,
                                                    &consumed, output.data(), room, &produced);
    return {ending, produced};
}

bool end_mark_follows_last_byte() {
    // With room for just the stated size, decoding can stop before it meets a mark. One byte more
    // lets it go on: for 20'000 bytes in a room of 20'001, a mark after 20'000 is accepted and a
    // further byte is not.
    const Decode further = decode(kernel_size + 1);
    return further.ending == LzmaEnding::end_mark && further.produced == kernel_size;
}

}  // namespace

void check_kernel(const std::string& subject, const std::string& kernel, const Settings& settings) {
    // The escape is octal, since the E after a hexadecimal one would be read as part of it.
    if (kernel.starts_with("\177ELF")) {
        throw Refusal(subject, "an ELF file cannot be entered at its first byte",
                      "make a flat binary of it with objcopy -O binary");
    }
    if (kernel.size() > settings.kernel_room()) {
        throw too_large(subject, kernel.size(), settings);
    }
}

void check_header(const std::string& subject, const std::string& stream, const Settings& settings) {
    if (stream.size() < payload_header_size) {
        throw Refusal(subject,
                      "at " + bytes(stream.size()) + " it is shorter than a stream's header of " +
                          bytes(payload_header_size),
                      repack);
    }
    const auto* const start = reinterpret_cast<const uint8_t*>(stream.data());
    // Besides judging the properties byte, this call sets the kernel_size used below.
    if (!read_payload_header(start, start + stream.size())) {
        throw Refusal(subject,
                      "its properties byte is " + std::to_string(*start) +
                          ", and that of an LZMA-alone stream is below " +
                          std::to_string(lzma_properties_limit),
                      repack);
    }

    const uint64_t size = size_field(stream);
    const std::string limits = "the loader needs a size from 1 to " + bytes(settings.kernel_room());
    // This must precede the high-word check, which would otherwise catch the open field and report
    // it as a large size.
    if (size == UINT64_MAX) {
        throw Refusal(subject,
                      "its size field is open (all ones, as xz --format=lzma always leaves it), "
                      "and " +
                          limits,
                      repack);
    }
    // kernel_size holds the low word alone, so 0x100000000 + 20'000 is 20'000 there and the two
    // differ.
    if (size != kernel_size) {
        throw Refusal(subject,
                      "its size field, " + bytes(size) + ", has a high word (" + hex(size >> 32) +
                          "), and " + limits,
                      repack);
    }
    if (size == 0) {
        throw Refusal(subject, "its size field is 0, and " + limits, repack);
    }
    if (!kernel_fits(settings.kernel_room())) {
        throw too_large(subject, size, settings);
    }
}

void check_coded_data(const std::string& subject) {
    const auto [ending, produced] = decode(kernel_size);
    const std::string stated = "the " + bytes(kernel_size) + " that its header states";
    const std::string so_far = " after " + std::to_string(produced) + " of " + stated;
    const std::string remedy = std::string("get a sound copy, or ") + repack;

    switch (ending) {
    case LzmaEnding::complete:
        return;
    // Full output alone does not settle the matter: an end mark right after the last byte is
    // accepted, and anything else is refused.
    case LzmaEnding::output_full:
        if (end_mark_follows_last_byte()) {
            return;
        }
        throw Refusal(subject, "it holds more than " + stated + ", or is damaged", remedy);
    // A mark before the stated size is refused even if the bytes so far decoded well, such as
    // 20'000 bytes under a header that says 20'001.
    case LzmaEnding::end_mark:
        throw Refusal(subject, "an end-of-stream mark ends it" + so_far, remedy);
    case LzmaEnding::out_of_input:
        throw Refusal(subject, "it is cut short or damaged: the coded data run out" + so_far,
                      remedy);
    case LzmaEnding::bad_distance:
        throw Refusal(subject, "it is damaged: the coded data do not decode to " + stated, remedy);
    }
}
