// The build-time settings. Make hands them over in the environment, as the user wrote them.
#pragma once

#include <cstdint>
#include <string>

// The two unmapped segments are windows of this size on physical memory.
constexpr uint32_t segment_size = 0x20000000;
constexpr uint32_t kseg0 = 0x80000000;  // cached
constexpr uint32_t kseg1 = 0xA0000000;  // uncached

constexpr uint32_t physical(uint32_t address) {
    return address % segment_size;
}

// The loader's deepest use of its stack stays within this; a test holds it to that.
constexpr uint32_t min_stack_size = 1024;

struct Settings {
    uint32_t load_address;
    uint32_t link_address;
    uint32_t kernel_load_address;
    uint32_t uart_base;
    uint32_t stack_size;

    // The kernel must end at or below the running loader.
    uint32_t kernel_room() const { return link_address - kernel_load_address; }
};

// Empty if the setting is not given.
std::string setting_text(const char* name);

// "NAME=value", as the subject of a refusal.
std::string as_given(const char* name);

// Refuses settings that cannot work with any payload.
Settings read_settings();

// The header through which code and linker scripts see the settings.
std::string settings_header(const Settings& settings);
