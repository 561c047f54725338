// The limits that only show once the loader is linked around its stream.
#pragma once

#include <cstdint>
#include <string>

#include "tools/build_settings.h"

// The addresses that loader.ld derives.
struct Layout {
    uint32_t payload_start;
    uint32_t relocation_end;
    uint32_t zeroed_end;
    uint32_t prob_workspace;
};

// `symbols` is what nm prints for the linked loader.
Layout read_layout(const std::string& symbols);

// Refuses a layout that cannot boot. Returns how far RAM must reach, as a physical address.
uint32_t check_layout(const Layout& layout, uint32_t workspace_size, const Settings& settings);
