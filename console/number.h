// A 32-bit number as text.
#pragma once

#include <stdint.h>

// Builds the field for the magnitude `value` in `buffer`, without a terminator, and returns its
// length: `width` or the length of the number, whichever is greater. Nothing else is stored, and
// the caller sees to it that the field fits.
//
// `base` is 2, 8, 10 or 16. `negative`, `left_justify` and `upper_case` are tested for zero. The
// low byte of `pad_char` fills a right-justified field: '0' goes between the sign and the digits,
// any other byte before the sign. A left-justified field is always filled with spaces.
extern "C" int32_t format_number(char* buffer, uint32_t value, uint32_t base, uint32_t negative,
                                 int32_t width, uint32_t left_justify, uint32_t pad_char,
                                 uint32_t upper_case);
