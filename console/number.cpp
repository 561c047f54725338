#include "console/number.h"

namespace {

char digit_character(uint32_t digit, bool upper_case) {
    if (digit < 10) {
        return static_cast<char>('0' + digit);
    }
    return static_cast<char>((upper_case ? 'A' : 'a') + (digit - 10));
}

void fill(char* first, const char* end, char byte) {
    while (first < end) {
        *first++ = byte;
    }
}

void reverse(char* first, char* end) {
    for (char* last = end - 1; first < last; ++first, --last) {
        const char byte = *first;
        *first = *last;
        *last = byte;
    }
}

}  // namespace

int32_t format_number(char* buffer, uint32_t value, uint32_t base, uint32_t negative, int32_t width,
                      uint32_t left_justify, uint32_t pad_char, uint32_t upper_case) {
    // Division yields the last digit first, so the field is built backwards and then turned round.
    int32_t length = 0;
    do {
        buffer[length++] = digit_character(value % base, upper_case != 0);
        value /= base;
    } while (value != 0);
    if (negative != 0) {
        buffer[length++] = '-';
    }

    const int32_t field_length = width > length ? width : length;
    char* const number_end = buffer + length;
    char* const field_end = buffer + field_length;
    const auto pad = static_cast<char>(pad_char);

    if (left_justify != 0) {
        fill(number_end, field_end, ' ');
        reverse(buffer, number_end);
    } else if (negative != 0 && pad == '0') {
        fill(number_end - 1, field_end - 1, '0');
        field_end[-1] = '-';
        reverse(buffer, field_end);
    } else {
        fill(number_end, field_end, pad);
        reverse(buffer, field_end);
    }
    return field_length;
}
