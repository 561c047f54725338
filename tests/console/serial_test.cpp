/*
 * Runs the loader's two serial output routines on the emulated board and compares what reaches the
 * line. The first sends one byte; the second sends a counted buffer, adds CR after LF, and drops a
 * lone NUL.
 */
#include <gtest/gtest.h>

#include "tests/support/image.h"

using namespace std::string_literals;

namespace {

// The board's UART starts busy and ends the run at a store while it is, which shows the first wait.
TEST(Serial, PutByteWaitsBeforeAndAfterItsStore) {
    RoutineBoard board;
    ASSERT_EQ(board.call("uart_put_byte", {0x1241}), Ending::returned);
    EXPECT_EQ(board.uart.line, "A");
    // An empty UART on return shows the second wait. The byte sent is the low one of 0x1241.
    EXPECT_TRUE(board.uart.empty());
}

TEST(Serial, WriterAddsCrAfterLfAndChangesNothingElse) {
    // Two NULs do go out, since a NUL counts as the end marker only when the length is 1.
    const struct {
        std::string buffer;
        uint32_t length;
        std::string line;
    } cases[] = {
        {"A", 1, "A"},
        {"\x80", 1, "\x80"},
        {"\n", 1, "\n\r"},
        {"\0\0"s, 2, "\0\0"s},
        {"A\0B"s, 3, "A\0B"s},
        {"...\n\n", 5, "...\n\r\n\r"},
        {"\r\n", 2, "\r\n\r"},
        {"\n\r", 2, "\n\r\r"},
        {"\x8A\n\xFF", 3, "\x8A\n\r\xFF"},
        {"abc", 2, "ab"},
        {std::string(300, 'x'), 300, std::string(300, 'x')},
    };
    RoutineBoard board;
    for (const auto& [buffer, length, line] : cases) {
        board.uart.line.clear();
        ASSERT_EQ(board.call("console_write_buffer", {0xBAD, board.place(buffer), length}),
                  Ending::returned);
        EXPECT_EQ(board.uart.line, line);
    }
}

TEST(Serial, EndMarkerAndEmptyWritesLeaveTheUartAlone) {
    RoutineBoard board;
    EXPECT_EQ(board.call("console_write_buffer", {0, board.place("\0A"s), 1}), Ending::returned);

    // A load from address 0 faults, so a normal return shows that nothing was read. Lengths with
    // the top bit set count as negative.
    constexpr uint32_t unreadable = 0;
    for (const uint32_t length : {0U, 0xFFFFFFFFU, 0x80000000U}) {
        EXPECT_EQ(board.call("console_write_buffer", {0, unreadable, length}), Ending::returned);
    }
    EXPECT_EQ(board.uart.accesses, 0U);
}

}  // namespace
