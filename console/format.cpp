#include "console/format.h"

#include "console/console.h"
#include "console/number.h"
#include "console/serial.h"

namespace {

IMAGE_STRING end_marker[] = "";
IMAGE_STRING fatal_message[] = "fatal error in lp_Print!";

// The most bytes in one literal run or one field.
constexpr int32_t piece_limit = 256;

using FieldBuffer = char[piece_limit];

struct Directive {
    bool left_justify;
    char pad_char;
    int32_t width;
};

void send(const char* bytes, int32_t length) {
    console_write_buffer(0, bytes, length);
}

void stop_if_too_long(int32_t length) {
    if (length > piece_limit) {
        send(fatal_message, sizeof fatal_message - 1);
        for (;;) {
            asm volatile("");  // C++ lets the compiler drop an endless loop that does nothing
        }
    }
}

// The number of bytes before the first `stop` or NUL.
int32_t length_before(char stop, const char* text) {
    int32_t length = 0;
    while (text[length] != stop && text[length] != '\0') {
        ++length;
    }
    return length;
}

bool skip(const char*& cursor, char expected) {
    if (*cursor != expected) {
        return false;
    }
    ++cursor;
    return true;
}

// Wraps modulo 2^32, so a long string of digits can come out negative.
int32_t read_decimal(const char*& cursor) {
    uint32_t value = 0;
    for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
        value = value * 10 + static_cast<uint32_t>(*cursor - '0');
    }
    return static_cast<int32_t>(value);
}

// Moves `cursor` from just after the '%' to the conversion character.
Directive read_directive(const char*& cursor) {
    skip(cursor, 'l');
    const bool left_justify = skip(cursor, '-');
    const char pad_char = skip(cursor, '0') ? '0' : ' ';
    const int32_t width = read_decimal(cursor);
    if (skip(cursor, '.')) {
        read_decimal(cursor);
    }
    return {left_justify, pad_char, width};
}

// 0 for a conversion that is not numeric.
uint32_t base_of(char conversion) {
    switch (conversion) {
    case 'b':
        return 2;
    case 'o':
    case 'O':
        return 8;
    case 'd':
    case 'D':
    case 'u':
    case 'U':
        return 10;
    case 'x':
    case 'X':
        return 16;
    default:
        return 0;
    }
}

void send_number(FieldBuffer& field, const Directive& directive, char conversion, uint32_t word) {
    // A number has at most 32 characters, so only its width can overrun the buffer.
    stop_if_too_long(directive.width);
    const bool is_signed = conversion == 'd' || conversion == 'D';
    const bool negative = is_signed && static_cast<int32_t>(word) < 0;
    send(field, format_number(field, negative ? -word : word, base_of(conversion), negative,
                              directive.width, directive.left_justify,
                              static_cast<uint8_t>(directive.pad_char), conversion == 'X'));
}

// Text is padded with spaces whatever the pad character, and never cut.
void send_text(FieldBuffer& field, const Directive& directive, const char* text, int32_t length) {
    const int32_t field_length = directive.width > length ? directive.width : length;
    stop_if_too_long(field_length);
    const int32_t start = directive.left_justify ? 0 : field_length - length;
    for (int32_t i = 0; i < field_length; ++i) {
        field[i] = i >= start && i < start + length ? text[i - start] : ' ';
    }
    send(field, field_length);
}

}  // namespace

void lp_Print(const char* format, const uint32_t* words) {
    FieldBuffer field;

    for (;;) {
        const int32_t run_length = length_before('%', format);
        stop_if_too_long(run_length);
        send(format, run_length);
        format += run_length;
        if (!skip(format, '%')) {
            break;
        }

        const Directive directive = read_directive(format);
        const char conversion = *format;
        if (conversion == '\0') {
            continue;  // the directive is dropped, and an empty run ends the format
        }
        if (base_of(conversion) != 0) {
            send_number(field, directive, conversion, *words++);
        } else if (conversion == 'c') {
            const auto character = static_cast<char>(*words++);
            if (directive.width >= 0) {
                send_text(field, directive, &character, 1);
            }
        } else if (conversion == 's') {
            const auto* string = reinterpret_cast<const char*>(*words++);
            send_text(field, directive, string, length_before('\0', string));
        } else {
            send(format, 1);
        }
        ++format;
    }
    send(end_marker, 1);
}
