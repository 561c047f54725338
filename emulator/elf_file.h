// What a boot monitor or a debugger reads from an ELF file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ElfFile {
    struct Segment {
        uint32_t address;
        std::string bytes;
    };

    // Throws unless the file is a 32-bit little-endian MIPS executable.
    explicit ElfFile(const std::string& path);

    // Throws if there is none of that name.
    uint32_t symbol(const std::string& name) const;

    uint32_t entry;
    std::vector<Segment> segments;  // the loadable ones
    std::map<std::string, uint32_t> symbols;
};
