// The format engine behind console_printf.
#pragma once

#include <stdint.h>

// Prints `format`, taking one of `words` for each directive that converts something.
//
// A directive is  %[l][-][0][width][.precision]conversion,  in this order. '-' justifies left and
// '0' pads a right-justified number with zeros; 'l' and the precision change nothing.
//
//     d D   signed decimal      o O   octal          c   the word's low byte
//     u U   unsigned decimal    x X   hexadecimal    s   the string that the word points to
//     b     binary
//
// Any other conversion character is printed as it is and takes no word; a NUL ends the format.
//
// A literal run or a field of more than 256 bytes is fatal: the engine says so and never returns.
extern "C" void lp_Print(const char* format, const uint32_t* words);
