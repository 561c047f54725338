#include "boot/cache.h"

namespace {

constexpr uint32_t line_of(uint32_t address) {
    return address & ~uint32_t{CACHE_LINE_SIZE - 1};
}

template <int operation>
void cache(uint32_t line) {
    asm volatile("cache %0, 0(%1)" : : "n"(operation), "r"(line) : "memory");
}

}  // namespace

void writeback_caches(uint32_t address, uint32_t size) {
    const uint32_t last_line = line_of(address + size - 1);
    for (uint32_t line = line_of(address);; line += CACHE_LINE_SIZE) {
        cache<HIT_WRITEBACK_INV_D>(line);
        cache<HIT_INVALIDATE_I>(line);
        if (line == last_line) {
            break;
        }
    }
}
