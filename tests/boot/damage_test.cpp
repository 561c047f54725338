// Flash goes bad after the build has checked it.

#include <gtest/gtest.h>
#include <lzma.h>

#include <map>
#include <memory>
#include <optional>
#include <random>

#include "boot/payload.h"
#include "tests/support/image.h"
#include "tests/support/streams.h"

namespace {

// The last name is no damage but the number of kinds, so a new kind goes before it, with a case of
// its own in damaged(), where the default cuts the stream.
enum class Damage { header_bit, data_bits, last_bytes, random_stretch, random_data, cut, kinds };

// Never cuts into the header: a stream's length is fixed in the loader's code, not in the stream.
std::string damaged(std::string stream, Damage damage, std::mt19937& random) {
    // Picks from first up to but not including end. The range must not be empty, or the remainder
    // is taken by zero.
    const auto within = [&](size_t first, size_t end) { return first + random() % (end - first); };
    const auto flip = [&](size_t first, size_t end) {
        // Counts bits through the whole stream: bit 13 is in byte 1, where the mask is 1 << 5, or
        // 0x20.
        const size_t bit = within(8 * first, 8 * end);
        stream[bit / 8] = static_cast<char>(stream[bit / 8] ^ 1 << bit % 8);
    };
    const auto scramble = [&](size_t first, size_t count) {
        // Stops at the end of the stream, so a stretch that starts near it is simply shorter.
        for (size_t i = first; i < stream.size() && i < first + count; ++i) {
            stream[i] = static_cast<char>(random());
        }
    };

    switch (damage) {
    case Damage::header_bit:
        flip(0, payload_header_size);
        break;
    case Damage::data_bits:
        // One to three flips. Two may hit the same bit and cancel out, so a stream can come back
        // unharmed.
        for (size_t flips = within(1, 4); flips > 0; --flips) {
            flip(payload_header_size, stream.size());
        }
        break;
    case Damage::last_bytes:
        flip(stream.size() - 6, stream.size());
        break;
    case Damage::random_stretch:
        scramble(within(0, stream.size()), 16);
        break;
    case Damage::random_data:
        scramble(payload_header_size, stream.size());
        break;
    default:
        // The new length is at most one byte short of the old, so something is always lost.
        stream.resize(within(payload_header_size, stream.size()));
    }
    return stream;
}

// Goes through the six kinds in turn: round 7 gives 7 % 6 = 1, data_bits. The 1200 rounds of the
// first test thus try each kind 200 times on each stream, and the 60 of the second ten times.
Damage damage_for(int round) {
    return static_cast<Damage>(round % static_cast<int>(Damage::kinds));
}

// The loader's own code, with sanitizers, on heap blocks that have not a byte to spare.
std::optional<std::string> decode_as_the_loader(const std::string& stream) {
    const std::vector<uint8_t> input(stream.begin(), stream.end());
    // The order matters: kernel_size and decoder_state, used below, are not set here but belong to
    // the payload code, so the header has to be read first. The size is then checked before
    // anything of that size is allocated.
    if (!read_payload_header(input.data(), input.data() + input.size()) ||
        !kernel_fits(kernel_room)) {
        return std::nullopt;
    }
    const auto output = std::make_unique_for_overwrite<uint8_t[]>(kernel_size);
    const auto workspace =
        std::make_unique_for_overwrite<uint32_t[]>(lzma_workspace_cells(decoder_state));
    if (!decode_payload(output.get(), workspace.get())) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(output.get()), kernel_size);
}

// Gives the output only if liblzma reaches the end of the stream. A stream that is cut short,
// needs more than the memory limit or decodes to more than the 64 KiB of output ends with another
// result, and counts as refused.
std::optional<std::string> decode_with_liblzma(const std::string& stream) {
    std::string output(1 << 16, '\0');
    lzma_stream decoder = LZMA_STREAM_INIT;
    constexpr uint64_t memory_limit = 20 << 20;  // a damaged dictionary size may ask for gigabytes
    EXPECT_EQ(lzma_alone_decoder(&decoder, memory_limit), LZMA_OK);
    decoder.next_in = reinterpret_cast<const uint8_t*>(stream.data());
    decoder.avail_in = stream.size();
    decoder.next_out = reinterpret_cast<uint8_t*>(output.data());
    decoder.avail_out = output.size();
    const lzma_ret result = lzma_code(&decoder, LZMA_FINISH);
    output.resize(decoder.total_out);
    lzma_end(&decoder);
    return result == LZMA_STREAM_END ? std::optional(output) : std::nullopt;
}

// The agreement is checked one way: whatever liblzma accepts, the loader's code must accept with
// the same output. A stream that only the loader's code accepts is no failure. The fixed seed
// makes each run try the same damage.
TEST(Damage, TheDecodeStaysInBoundsAndAgreesWithLiblzma) {
    // Between them they have a stored size and an end mark, a very short kernel, a long run of
    // zeros, and both small and large properties.
    const std::string streams[] = {
        sample().stream,
        pack(sample_kernel(3000), {"-lc3", "-lp0", "-pb2", "-eos"}),
        pack(sample_kernel(40), {"-lc0", "-lp0", "-pb0"}),
        pack(std::string(5000, '\0') + sample_kernel(99), {"-lc0", "-lp4", "-pb4", "-eos"}),
    };
    std::mt19937 random(2);
    int agreed = 0;
    int refused = 0;
    for (const std::string& good : streams) {
        for (int round = 0; round < 1200; ++round) {
            const std::string stream = damaged(good, damage_for(round), random);
            const std::optional<std::string> ours = decode_as_the_loader(stream);
            if (const std::optional<std::string> theirs = decode_with_liblzma(stream)) {
                ASSERT_TRUE(ours == theirs) << "round " << round;
                ++agreed;
            }
            refused += ours ? 0 : 1;
        }
    }
    // Neither side of the comparison may be empty.
    EXPECT_GT(agreed, 100);
    EXPECT_GT(refused, 1000);
}

// The same decoder run on the host foretells how the emulated boot must end: with the kernel in
// place, or halted after one of two error messages.
TEST(Damage, ABootEndsAtTheKernelOrInAStopPath) {
    const std::string& good = sample().stream;
    std::mt19937 random(3);
    std::map<Ending, int> endings;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // What was cut off reads as erased flash.
        std::string stream = damaged(good, damage_for(round), random);
        // Done before both decodes, so that host and board see the same bytes at the same length.
        stream.resize(good.size(), '\xFF');

        LoadedBoard board(sample().image);
        board.patch_stream(stream);
        // Taken after the patch, so it holds the damaged stream too.
        const std::string loaded = board.read(load_address, board.image.raw.size());
        const Outcome outcome = board.boot();
        ++endings[outcome.ending];

        if (const std::optional<std::string> kernel = decode_as_the_loader(stream)) {
            EXPECT_EQ(outcome.ending, Ending::kernel_entered) << outcome.text;
            EXPECT_TRUE(board.read(kernel_address, kernel->size()) == *kernel);
        } else {
            EXPECT_EQ(outcome.ending, Ending::halted) << outcome.text;
            EXPECT_TRUE(board.uart.line == data_error_transcript ||
                        board.uart.line == properties_transcript);
        }
        // Holds for both endings: the image stands complete at its link address, and nothing that
        // the decoder wrote has landed on it.
        EXPECT_TRUE(board.read(link_address, loaded.size()) == loaded);
    }
    // Without both endings, one branch above would have gone untested. A missing ending reads as
    // zero.
    EXPECT_GT(endings[Ending::kernel_entered], 0);
    EXPECT_GT(endings[Ending::halted], 0);
}

}  // namespace

// The loader has no heap to leak, and the leak check cannot run under a debugger.
extern "C" const char* __asan_default_options() {  // NOLINT(bugprone-reserved-identifier)
    return "detect_leaks=0";
}
