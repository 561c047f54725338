/*
 * Runs the loader's LzmaDecode on the emulated board, and checks its result, its output and the
 * bytes just behind the output. The input comes from a real packer or, for streams that no packer
 * writes, from a small range coder that spells out single bits. The fixture places the arguments
 * in RAM, makes the call and reads back what was written. RAM starts out filled with a known byte,
 * which is how the tests tell written bytes from untouched ones.
 */
#include <gtest/gtest.h>

#include "tests/support/image.h"
#include "tests/support/streams.h"

namespace {

// Range-codes bits for cells that are each used once, and so still stand at one half. That is
// enough to spell the first few symbols of a stream, among them ones that no packer would write.
std::string spell(const std::string& bits) {
    // Has room for short spellings only: the longest here, 24 bits, takes three shifts and fills 8
    // bytes.
    uint64_t low = 0;
    uint32_t range = UINT32_MAX;
    // A coded stream opens with one byte that carries no data and four that fill the decoder's
    // 32-bit code.
    size_t size = 5;
    for (const char bit : bits) {
        if (bit == ' ') {
            continue;
        }
        // A cell at one half is 1024 of 2048, so the bound is about half the range: 0x7FFFFC00 for
        // the first bit. A 0 keeps the part below it, a 1 the part above.
        const uint32_t bound = (range >> 11) * 1024;
        low += bit == '1' ? bound : 0;
        range = bit == '1' ? range - bound : bound;
        if (range < 1 << 24) {
            range <<= 8;
            low <<= 8;
            ++size;
        }
    }
    // The coder's bytes go out with the highest first.
    const std::string reversed = little_endian(low, size);
    return {reversed.rbegin(), reversed.rend()};
}

// A 0 announces a literal, and the eight bits after it are 0x41, the letter A.
const std::string literal_a = "0 01000001 ";

class Decoder : public testing::Test {
  protected:
    struct Result {
        bool ok;
        std::string output;  // with the 8 bytes after it
    };

    // The input ends where RAM does, so a read beyond it is a CPU fault.
    Result decode(const std::string& coded, uint32_t size, uint32_t lc = 1, uint32_t lp = 2,
                  uint32_t pb = 2) {
        const auto input_size = static_cast<uint32_t>(coded.size());
        const uint32_t input = 0x80000000 + default_wiring.ram_size - input_size;
        board.write(input, coded);
        // The decoder's state as four words: lc, lp, pb and the address of the workspace.
        const uint32_t state =
            board.place(little_endian(lc, 4) + little_endian(lp, 4) + little_endian(pb, 4) +
                        little_endian(board.image["prob_workspace"], 4));
        // Two words, for the two counts that the decoder reports through pointers.
        const uint32_t counts = board.place(dirt(8));
        const uint32_t output = board.place(dirt(size));
        EXPECT_EQ(
            board.call("LzmaDecode", {state, input, input_size, counts, output, size, counts + 4}),
            Ending::returned);
        return {board.result() == 0, board.read(output, size + 8)};
    }

    RoutineBoard board;
};

TEST_F(Decoder, Outcomes) {
    const std::string kernel = sample_kernel(300);
    const std::string plain = coded_data(pack(kernel));
    const std::string marked = coded_data(pack(kernel, {"-lc1", "-lp2", "-pb2", "-eos"}));
    std::string unclosed = marked;
    unclosed.back() ^= 1;

    // Whatever the result, the output must be exactly `written` with dirt behind it: 300 bytes of
    // 400 leave 400 + 8 - 300 = 108 of dirt. In the spelled matches, 10 starts a match, 0000 is
    // length 2, and the last six bits give the distance: 000000 is 1, which turns A into AAA, and
    // 000001 is 2, which reaches before the first byte.
    const struct {
        const char* name;
        std::string coded;
        uint32_t size;
        bool ok;
        std::string written;
    } cases[] = {
        {"exact size", plain, 300, true, kernel},
        {"trailing bytes", plain + "trailing", 300, true, kernel},
        {"any first byte", "\xFF" + plain.substr(1), 300, true, kernel},
        {"size understated", plain, 100, true, kernel.substr(0, 100)},
        {"size ends inside a match", coded_data(pack(std::string(99, 'A'))), 9, true, "AAAAAAAAA"},
        {"mark at the size", marked, 300, true, kernel},
        {"mark before the size", marked, 400, true, kernel},
        {"mark that does not close the coder", unclosed, 400, true, kernel},
        {"only a mark", coded_data(pack("", {"-eos"})), 400, true, ""},
        {"size 0, five bytes", "12345", 0, true, ""},
        {"size 0, four bytes", "1234", 0, false, ""},
        {"no bytes", "", 1, false, ""},
        {"match first", spell("10 0000 000000"), 9, false, ""},
        {"short repeat first", spell("1100"), 9, false, ""},
        {"match from the first byte", spell(literal_a + "10 0000 000000"), 3, true, "AAA"},
        {"match from before it", spell(literal_a + "10 0000 000001"), 3, false, "A"},
    };
    for (const auto& [name, coded, size, ok, written] : cases) {
        const Result result = decode(coded, size);
        EXPECT_EQ(result.ok, ok) << name;
        EXPECT_EQ(result.output, written + dirt(size + 8 - written.size())) << name;
    }
}

TEST_F(Decoder, EveryCutIsAnErrorAndKeepsWhatWasDecoded) {
    const std::string kernel = sample_kernel(200);
    const std::string coded = coded_data(pack(kernel));
    size_t kept = 0;
    for (size_t cut = 0; cut < coded.size(); ++cut) {
        const Result result = decode(coded.substr(0, cut), 200);
        EXPECT_FALSE(result.ok) << cut;
        // With nothing written the search gives npos, and adding 1 wraps to 0. After the loop this
        // is the count for the longest cut, one byte short of the whole.
        kept = result.output.find_last_not_of(Board::dirt) + 1;
        EXPECT_EQ(result.output.substr(0, kept), kernel.substr(0, kept)) << cut;
    }
    EXPECT_GT(kept, 170U);
}

// These 24 bits leave the range below 2^24, so their last coded byte only serves to finish.
TEST_F(Decoder, NeedsTheByteThatFinishesTheRangeCoder) {
    // 11110 takes the third remembered distance, which still has its starting value and means one
    // byte back. 11 selects the long lengths, which begin at 2 + 8 + 8 = 18, so with the literal
    // there are 19 bytes.
    std::string coded = spell(literal_a + "11110 11 00000000");  // and a repeat of 18 bytes
    coded.pop_back();
    EXPECT_FALSE(decode(coded, 19).ok);
    // The byte must be there, but its value does not matter.
    for (const char last : {'\x00', '\xFF'}) {
        const Result result = decode(coded + last, 19);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.output, std::string(19, 'A') + dirt(8));
    }
}

// Each decode finds the workspace as the one before left it.
TEST_F(Decoder, TakesAnyPropertiesInAWorkspaceOfExactSize) {
    const std::string kernel = sample_kernel(150'000);
    const struct {
        // The cells are 1846 + (768 << (lc + lp)): 1846 + 768 = 2614 for the first case. They have
        // to grow from case to case, since the cells of a larger one would still lie behind the
        // end of a smaller one and fail the check for dirt.
        uint32_t lc, lp, pb, cells;
    } cases[] = {{0, 0, 0, 2614}, {3, 0, 2, 7990}, {8, 4, 4, 3'147'574}};
    for (const auto& [lc, lp, pb, cells] : cases) {
        const std::string stream = pack(
            kernel,
            {"-lc" + std::to_string(lc), "-lp" + std::to_string(lp), "-pb" + std::to_string(pb)});
        const Result result = decode(coded_data(stream), 150'000, lc, lp, pb);
        EXPECT_TRUE(result.ok);
        EXPECT_TRUE(result.output == kernel + dirt(8));

        const uint32_t end = board.image["prob_workspace"] + 4 * cells;
        // A cell in use is below 2048, while untouched dirt reads as 0xD5D5D5D5. So the last cell
        // was used and the word after it was not.
        EXPECT_LT(board.read_word(end - 4), 2048U);
        EXPECT_EQ(board.read(end, 4), dirt(4));
    }
}

}  // namespace
