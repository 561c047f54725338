/*
 * Calls read_payload_header by itself on 16 made-up bytes and checks its result and the words it
 * stores. The 13-byte header is a properties byte, four dictionary bytes and an eight-byte size;
 * three bytes of data follow.
 */
#include <gtest/gtest.h>

#include "tests/support/image.h"

namespace {

TEST(Header, GivesTheSizeAndSplitsAValidPropertiesByte) {
    // The byte is (pb * 5 + lp) * 9 + lc, so 0x6D = 109 = (2 * 5 + 2) * 9 + 1. Values from 225 on
    // are refused.
    const struct {
        uint8_t properties;
        bool valid;
        uint32_t lc, lp, pb;
    } cases[] = {
        {0, true, 0, 0, 0},   {8, true, 8, 0, 0},    {9, true, 0, 1, 0},
        {44, true, 8, 4, 0},  {45, true, 0, 0, 1},   {0x6D, true, 1, 2, 2},
        {224, true, 8, 4, 4}, {225, false, 7, 7, 7}, {255, false, 7, 7, 7},
    };
    RoutineBoard board;
    const uint32_t state = board.image["decoder_state"];
    for (const auto& [properties, valid, lc, lp, pb] : cases) {
        SCOPED_TRACE(int{properties});
        // The sevens must survive a refused byte, while size, cursor and remaining count are
        // stored either way.
        for (const uint32_t offset : {0U, 4U, 8U}) {
            board.write_word(state + offset, 7);
        }
        const uint32_t start =
            board.place(static_cast<char>(properties) + std::string("dict\x81\x82\x83\x84highxyz"));

        ASSERT_EQ(board.call("read_payload_header", {start, start + 16}), Ending::returned);
        EXPECT_EQ(board.result() != 0, valid);
        EXPECT_EQ(board.read_word(state), lc);
        EXPECT_EQ(board.read_word(state + 4), lp);
        EXPECT_EQ(board.read_word(state + 8), pb);
        EXPECT_EQ(board.read_word(board.image["kernel_size"]), 0x84838281);
        EXPECT_EQ(board.read_word(board.image["payload_cursor"]), start + 13);
        EXPECT_EQ(board.read_word(board.image["payload_remaining"]), 3U);
    }
}

}  // namespace
