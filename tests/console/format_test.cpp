/*
 * Calls the image's console_printf on an emulated board and checks its output at two levels: the
 * bytes on the serial line, and the pieces handed to console_write_buffer, which a watch records
 * before LF becomes LF CR. The print helper places the format in RAM, puts its address before the
 * argument words and makes the call; expect runs a table of cases through it and compares ending
 * and line.
 */
#include <gtest/gtest.h>

#include "tests/support/image.h"

using namespace std::string_literals;

namespace {

// The suffix keeps the NUL; converted from a plain literal, this would be an empty string.
const std::string end_marker = "\0"s;
const std::string fatal = "fatal error in lp_Print!";

class Format : public testing::Test {
  protected:
    Format() {
        // The second and third argument registers hold the buffer's address and length. They are
        // read on entry, before the routine can change them.
        board.watch(board.image["console_write_buffer"], [this] {
            const BootArguments arguments = board.argument_registers();
            EXPECT_EQ(arguments[0], 0U);
            writes.push_back(board.read(arguments[1], arguments[2]));
        });
    }

    Ending print(const std::string& format, std::vector<uint32_t> words) {
        // One board serves all cases of a test, so what earlier cases recorded is dropped here.
        writes.clear();
        board.uart.line.clear();
        words.insert(words.begin(), board.place_string(format));
        return board.call("console_printf", words);
    }

    uint32_t string(const std::string& text) { return board.place_string(text); }

    struct Case {
        std::string format;
        std::vector<uint32_t> words;
        std::string line;
    };

    void expect(Ending ending, const std::vector<Case>& cases) {
        for (const auto& [format, words, line] : cases) {
            EXPECT_EQ(print(format, words), ending) << format;
            EXPECT_EQ(board.uart.line, line) << format;
        }
    }

    RoutineBoard board;
    Words writes;
};

TEST_F(Format, Conversions) {
    const uint32_t abc = string("abc");
    // %c takes the low byte, so 0x4142 prints B. Zero padding holds for numbers but not for %c and
    // %s, and '-' turns it off: %-05d of -42 gives "-42  ". The last row needs more words than the
    // four argument registers can hold.
    expect(Ending::returned,
           {
               {"%d %D %u %U", {-42U, -42U, -42U, -42U}, "-42 -42 4294967254 4294967254"},
               {"%d %d", {0x80000000, 0x7FFFFFFF}, "-2147483648 2147483647"},
               {"%o %O %b %x %X", {8, 9, 5, 0x80002A3F, 0x2A3F}, "10 11 101 80002a3f 2A3F"},
               {"[%5d|%-5d|%05d|%-05d]", {42, 42, -42U, -42U}, "[   42|42   |-0042|-42  ]"},
               {"[%c|%3c|%-3c|%03c]", {0x4142, 'A', 'A', 'A'}, "[B|  A|A  |  A]"},
               {"[%c|%2c]", {0, 0}, "[| \0]"s},  // a lone NUL is taken for the end marker
               {"[%s|%2s|%5s|%-5s|%05s]", {abc, abc, abc, abc, abc}, "[abc|abc|  abc|abc  |  abc]"},
               {"[%s|%s]", {string(""), string("%d\xE9\n")}, "[|%d\xE9\n\r]"},
               {"%d %d %d %d %d %d %d", {1, 2, 3, 4, 5, 6, 7, 8}, "1 2 3 4 5 6 7"},
           });
}

// Where a row ends in "%d", that shows which word is next.
TEST_F(Format, DirectiveGrammar) {
    // A directive reads an optional '-', then '0', then a width, with 'l' taken before the width
    // but not after it. One '.' with its digits is read and ignored. The first character that does
    // not fit is printed as it stands and takes no word, so %0-5d gives "-5d".
    expect(Ending::returned,
           {
               {"%% %5% %i %-] %\xE9 %\n%d", {1}, "% % i ] \xE9 \n\r1"},
               {"%l5d|%5ld|%lld|%d", {1, 2}, "    1|ld|ld|2"},
               {"%0-5d|%--d|%005d", {1}, "-5d|-d|00001"},
               {"%.5d|%4.d|%.1s|%.2.d", {7, 8, string("abc")}, "7|   8|abc|.d"},
               {"%-03d%d", {1, 2}, "1  2"},
               {"abc%-05.3", {}, "abc"},
               {"5d", {}, "5d"},
               {"[%4294967299d]", {42}, "[ 42]"},  // the width wraps to 3
               {"[%4294967295d|%4294967295s]", {42, string("abc")}, "[42|abc]"},  // and to -1
               {"[%4294967295c%-2147483648c]%d", {'A', 'B', 3}, "[]3"},
           });
}

TEST_F(Format, EachPieceIsOneWrite) {
    // The literal run before a directive is written even if it is empty, and so is the one after
    // the last: "%d%3d" makes five writes and then the end marker. A %c with a negative width
    // makes none.
    const struct {
        std::string format;
        Words writes;
    } cases[] = {
        {"", {"", end_marker}},
        {"a\nb", {"a\nb", end_marker}},
        {"%d%3d", {"", "1", "", "  2", "", end_marker}},
        {"[%5ld]", {"[", "l", "d]", end_marker}},
        {"abc%", {"abc", "", end_marker}},
        {"[%4294967295c]", {"[", "]", end_marker}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(print(c.format, {1, 2}), Ending::returned);
        EXPECT_EQ(writes, c.writes);
    }
}

TEST_F(Format, PiecesOf256BytesGoOut) {
    const std::string run(256, 'x');
    const std::string spaces(255, ' ');
    std::string line_ends;
    while (line_ends.size() < 512) {
        line_ends += "\n\r";
    }
    // The limit of 256 applies to a piece before CRs are added, so 256 LFs are accepted and become
    // 512 bytes. A width on %% pads nothing, so 257 is accepted there.
    expect(Ending::returned, {
                                 {run + "%d" + run, {1}, run + "1" + run},
                                 {"%256d%-256c", {5, 'A'}, spaces + "5A" + spaces},
                                 {"%s%256s", {string(run), string("A")}, run + spaces + "A"},
                                 {std::string(256, '\n'), {}, line_ends},
                                 {"%257%", {}, "%"},
                             });
}

TEST_F(Format, LongerPiecesAreFatalAndNotSent) {
    const std::string run(257, 'x');
    // Pieces before the oversized one have gone out by then. Padding counts as much as text: a 5
    // in a field of 257 is fatal.
    expect(Ending::halted, {
                               {run, {}, fatal},
                               {"ab%d" + run, {1}, "ab1" + fatal},
                               {"[%257d]", {5}, "[" + fatal},
                               {"[%-2147483647x]", {5}, "[" + fatal},
                               {"[%257c]", {'A'}, "[" + fatal},
                               {"[%257s]", {string("abc")}, "[" + fatal},
                               {"[%s]", {string(run)}, "[" + fatal},
                           });
}

}  // namespace
