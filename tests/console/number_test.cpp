/*
 * Calls format_number by itself and checks the returned length, the field and the bytes around it.
 * The routine takes a magnitude and a separate sign flag, and pads to the width with the given
 * character.
 */
#include <gtest/gtest.h>

#include "tests/support/image.h"

namespace {

TEST(Number, BuildsTheFieldAndStoresNothingElse) {
    // With '0' as padding the sign comes first, "-0042"; otherwise it follows the padding,
    // "***-42". The low byte of the pad word decides, so 0x130 acts as '0'. A left-justified field
    // fills with spaces even when the pad character is '0', and a negative width pads nothing.
    const struct {
        uint32_t value, base, negative;
        int32_t width;
        uint32_t left_justify, pad_char, upper_case;
        std::string field;
    } cases[] = {
        {0, 10, 0, 0, 0, ' ', 0, "0"},
        {0, 10, 1, 0, 0, ' ', 0, "-0"},
        {42, 10, 0, 5, 0, ' ', 0, "   42"},
        {42, 10, 0, 5, 0, '0', 0, "00042"},
        {42, 10, 0, 5, 1, '0', 0, "42   "},
        {42, 10, 1, 5, 0, ' ', 0, "  -42"},
        {42, 10, 1, 5, 0, '0', 0, "-0042"},
        {42, 10, 1, 4, 0, '0', 0, "-042"},
        {42, 10, 1, 3, 0, '0', 0, "-42"},
        {42, 10, 1, 2, 0, '0', 0, "-42"},
        {42, 10, 1, 5, 1, '0', 0, "-42  "},
        {42, 10, 1, 6, 0, '*', 0, "***-42"},
        {42, 10, 1, 5, 0, 0x130, 0, "-0042"},
        {42, 10, 1, 4, 0, 0xB0, 0, "\xB0-42"},
        {42, 10, 0, 256, 0, ' ', 0, std::string(254, ' ') + "42"},
        {7, 10, 0, -1, 0, '0', 0, "7"},
        {7, 10, 0, INT32_MIN, 0, '0', 0, "7"},
        {0xFFFFFFFF, 2, 0, 0, 0, ' ', 0, std::string(32, '1')},
        {0xFFFFFFFF, 8, 0, 0, 0, ' ', 1, "37777777777"},
        {0xFFFFFFFF, 10, 0, 0, 0, ' ', 0, "4294967295"},
        {0x80000000, 10, 1, 12, 0, '0', 0, "-02147483648"},
        {0x9ABCDEF0, 16, 0, 0, 0, ' ', 0, "9abcdef0"},
        {0x9ABCDEF0, 16, 0, 10, 0, '0', 1, "009ABCDEF0"},
        {0x1F, 16, 0x100, 5, 0x100, '0', 0x100, "-1F  "},  // flags are whole words
    };
    RoutineBoard board;
    for (const auto& c : cases) {
        // The buffer is exactly as long as the field, so a terminating NUL would land in the dirt
        // behind it and fail the comparison below.
        const uint32_t buffer = board.place(dirt(c.field.size()));
        ASSERT_EQ(board.call("format_number",
                             {buffer, c.value, c.base, c.negative, static_cast<uint32_t>(c.width),
                              c.left_justify, c.pad_char, c.upper_case}),
                  Ending::returned);
        EXPECT_EQ(board.result(), c.field.size()) << c.field;
        EXPECT_EQ(board.read(buffer - 8, c.field.size() + 16), dirt(8) + c.field + dirt(8));
    }
}

}  // namespace
