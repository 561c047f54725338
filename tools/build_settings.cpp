/*
 * Turns the settings in the environment into checked numbers, and those into the header for code
 * and linker scripts. read_settings() passes one rule per setting to read_setting(), which parses
 * the text, then tests the range, then the alignment, and throws a Refusal at the first fault.
 * Only after that are the kernel's and the loader's addresses compared with each other.
 */
#include "tools/build_settings.h"

#include <charconv>
#include <cstdlib>

#include "boot/cache.h"
#include "tools/refusal.h"

namespace {

// Both bounds are inclusive. lowest must be a multiple of alignment, or the value suggested for a
// misaligned setting could fall below it.
struct Rule {
    const char* name;
    uint32_t alignment;
    uint32_t lowest;
    uint32_t highest;
    const char* range;  // what lowest and highest stand for
};

constexpr uint32_t instruction_size = 4;
constexpr uint32_t uart_register_size = 4;
constexpr uint32_t uart_line_status = 0x14;

// The segment lies one page into the ELF file, and its address must agree with that offset.
constexpr uint32_t elf_page_size = 0x1000;

constexpr uint32_t kseg0_last = kseg0 + segment_size - 1;
constexpr uint32_t kseg1_last = kseg1 + segment_size - 1;

uint32_t read_setting(const Rule& rule) {
    const std::string text = setting_text(rule.name);
    const bool is_hex = text.starts_with("0x") || text.starts_with("0X");
    const char* const end = text.data() + text.size();
    uint32_t value = 0;
    const auto [stop, error] =
        std::from_chars(text.data() + (is_hex ? 2 : 0), end, value, is_hex ? 16 : 10);
    // from_chars accepts neither blanks nor a sign here and stops at the first character it cannot
    // use: 8K stops at K, and 0x182000000 overflows 32 bits. An empty text is an error too.
    if (error != std::errc{} || stop != end) {
        throw Refusal(as_given(rule.name), "not a number from 0 to 0xFFFFFFFF",
                      "write it in decimal, or in hexadecimal after 0x");
    }

    // Addresses are shown in hexadecimal, and STACK_SIZE, whose lowest is 1024, in bytes.
    const auto show = rule.lowest >= kseg0 ? hex : bytes;
    if (value < rule.lowest || value > rule.highest) {
        // The upper bound is offered rounded down to the alignment: UART_BASE may go to
        // 0xBFFFFFEB, so the text says 0xBFFFFFE8.
        throw Refusal(as_given(rule.name), std::string("outside ") + rule.range,
                      "choose a value from " + show(rule.lowest) + " to " +
                          show(rule.highest - rule.highest % rule.alignment));
    }
    // With an alignment of 32, 8200 leaves 8 over, so 8192 is suggested.
    if (value % rule.alignment != 0) {
        throw Refusal(as_given(rule.name), "not a multiple of " + std::to_string(rule.alignment),
                      "choose one that is, such as " + show(value - value % rule.alignment));
    }
    return value;
}

}  // namespace

std::string setting_text(const char* name) {
    const char* text = std::getenv(name);
    return text != nullptr ? text : "";
}

std::string as_given(const char* name) {
    return name + ("=" + setting_text(name));
}

Settings read_settings() {
    // Cache operations are defined on cached addresses only, and device registers must bypass the
    // cache. The start-up merely reads the loaded image, so that may lie in either segment.
    const char* const cached = "the cached unmapped segment (kseg0)";
    Settings settings{};
    settings.load_address = read_setting(
        {"LOAD_ADDRESS", elf_page_size, kseg0, kseg1_last, "the unmapped segments (kseg0, kseg1)"});
    settings.link_address =
        read_setting({"LINK_ADDRESS", CACHE_LINE_SIZE, kseg0, kseg0_last, cached});
    settings.kernel_load_address =
        read_setting({"KERNEL_LOAD_ADDRESS", instruction_size, kseg0, kseg0_last, cached});
    settings.uart_base =
        read_setting({"UART_BASE", uart_register_size, kseg1, kseg1_last - uart_line_status,
                      "the uncached unmapped segment (kseg1)"});
    settings.stack_size = read_setting({"STACK_SIZE", CACHE_LINE_SIZE, min_stack_size, segment_size,
                                        "what the loader needs and kseg0 can hold"});

    // Refusing equal addresses too keeps kernel_room(), an unsigned difference, from being 0 or
    // wrapping round.
    if (settings.kernel_load_address >= settings.link_address) {
        throw Refusal(as_given("KERNEL_LOAD_ADDRESS"),
                      "leaves the kernel no room below " + as_given("LINK_ADDRESS"),
                      "lower it, or raise LINK_ADDRESS");
    }
    return settings;
}

// KERNEL_ROOM is derived here, so the code sees the same limit as the checks: 0x82000000 -
// 0x80001000 gives 0x1FFF000.
std::string settings_header(const Settings& settings) {
    const auto define = [](const char* name, uint32_t value) {
        return std::string("#define ") + name + " " + hex(value) + "\n";
    };
    return "/* Written by the build from its settings. */\n" +
           define("LOAD_ADDRESS", settings.load_address) +
           define("LINK_ADDRESS", settings.link_address) +
           define("KERNEL_LOAD_ADDRESS", settings.kernel_load_address) +
           define("KERNEL_ROOM", settings.kernel_room()) + define("UART_BASE", settings.uart_base) +
           define("STACK_SIZE", settings.stack_size);
}
