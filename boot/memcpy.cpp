#include <stddef.h>

// All that the LZMA SDK needs of a C library. It copies fewer than 20 bytes, at the end of a stream
// that was cut short.
extern "C" void* memcpy(void* destination, const void* source, size_t size) {
    auto* to = static_cast<char*>(destination);
    const auto* from = static_cast<const char*>(source);
    for (size_t i = 0; i < size; ++i) {
        to[i] = from[i];
    }
    return destination;
}
