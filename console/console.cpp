#include "console/console.h"

#include <stdarg.h>

#include "console/format.h"

void console_printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // In the o32 ABI a va_list is the address of the arguments, laid out as consecutive words.
    lp_Print(format, static_cast<const uint32_t*>(arguments));
    va_end(arguments);
}
