#include "tools/layout_check.h"

#include <algorithm>

#include "tools/refusal.h"

namespace {

// nm prints "address type name", one symbol to a line.
uint32_t address_of(const std::string& name, const std::string& symbols) {
    const size_t found = symbols.find(" " + name + "\n");
    if (found == std::string::npos) {
        throw std::runtime_error("the linked loader has no symbol " + name);
    }
    const size_t line = symbols.rfind('\n', found) + 1;  // npos + 1 is the first line
    return static_cast<uint32_t>(std::stoull(symbols.substr(line, found - line), nullptr, 16));
}

std::string range(uint32_t start, uint32_t size) {
    return hex(start) + " to " + hex(uint64_t{start} + size);
}

}  // namespace

Layout read_layout(const std::string& symbols) {
    return {address_of("payload_start", symbols), address_of("relocation_end", symbols),
            address_of("zeroed_end", symbols), address_of("prob_workspace", symbols)};
}

uint32_t check_layout(const Layout& layout, uint32_t workspace_size, const Settings& settings) {
    const uint32_t workspace_end = layout.prob_workspace + workspace_size;
    if (workspace_end > kseg0 + segment_size) {
        throw Refusal(as_given("LINK_ADDRESS"),
                      "with " + as_given("STACK_SIZE") + " the workspace would end at " +
                          hex(workspace_end) + ", beyond the end of kseg0 at " +
                          hex(kseg0 + segment_size),
                      "lower one of the two");
    }
    if (settings.load_address == settings.link_address) {
        return workspace_end - kseg0;  // nothing is copied
    }

    // kseg0 and kseg1 show the same memory, so the copy is judged by physical addresses.
    const uint32_t copy_size = layout.relocation_end - settings.link_address;
    const uint32_t source = physical(settings.load_address);
    const uint32_t source_end = source + copy_size;
    const std::string copy = "the start-up would copy " + range(settings.load_address, copy_size);
    if (source_end > segment_size) {
        throw Refusal(as_given("LOAD_ADDRESS"),
                      copy + ", beyond the end of that segment at " +
                          hex(settings.load_address - source + segment_size),
                      "lower it");
    }
    if (source < physical(layout.zeroed_end) && source_end > physical(settings.link_address)) {
        throw Refusal(as_given("LOAD_ADDRESS"),
                      copy + ", which overlaps its destination, " +
                          range(settings.link_address, layout.zeroed_end - settings.link_address),
                      "move LOAD_ADDRESS and LINK_ADDRESS further apart, or make them equal");
    }
    return std::max(workspace_end - kseg0, source_end);
}
