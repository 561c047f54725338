/*
 * Parses an ELF file from memory with libelf and copies out the entry address, the loadable
 * segments and the symbols. The checks share one lambda that throws with the path, so a caller
 * never gets a half-filled object. Nothing of libelf's is kept: its handle and the buffer under it
 * end with the constructor.
 */
#include "emulator/elf_file.h"

#include <libelf.h>

#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <stdexcept>

ElfFile::ElfFile(const std::string& path) {
    const auto require = [&](bool holds) {
        if (!holds) {
            throw std::runtime_error(path + ": not a readable little-endian MIPS32 executable");
        }
    };

    // A file that cannot be opened leaves this string empty, and the header check then throws.
    std::ostringstream stream;
    stream << std::ifstream(path, std::ios::binary).rdbuf();
    std::string file = std::move(stream).str();

    elf_version(EV_CURRENT);
    const std::unique_ptr<Elf, int (*)(Elf*)> elf(elf_memory(file.data(), file.size()), elf_end);
    const Elf32_Ehdr* const header = elf32_getehdr(elf.get());
    require(header != nullptr && header->e_ident[EI_DATA] == ELFDATA2LSB &&
            header->e_machine == EM_MIPS && header->e_type == ET_EXEC);
    entry = header->e_entry;

    const Elf32_Phdr* const program_headers = elf32_getphdr(elf.get());
    require(program_headers != nullptr);
    for (const Elf32_Phdr& segment : std::span(program_headers, header->e_phnum)) {
        if (segment.p_type == PT_LOAD) {
            // Widened first, so on a 64-bit host the sum cannot wrap: offset 0xFFFFFFF0 plus 0x20
            // bytes would come to 0x10 in 32 bits and pass.
            require(size_t{segment.p_offset} + segment.p_filesz <= file.size());
            // Holds only the bytes in the file, at the physical address; a zero-filled tail in
            // memory is left out.
            segments.push_back({segment.p_paddr, file.substr(segment.p_offset, segment.p_filesz)});
        }
    }

    for (Elf_Scn* section = nullptr; (section = elf_nextscn(elf.get(), section)) != nullptr;) {
        const Elf32_Shdr* const table = elf32_getshdr(section);
        if (table == nullptr || table->sh_type != SHT_SYMTAB) {
            continue;
        }
        const Elf_Data* const data = elf_getdata(section, nullptr);
        require(data != nullptr);
        for (const Elf32_Sym& symbol : std::span(static_cast<const Elf32_Sym*>(data->d_buf),
                                                 data->d_size / sizeof(Elf32_Sym))) {
            if (const char* name = elf_strptr(elf.get(), table->sh_link, symbol.st_name)) {
                // Of symbols that share a name, the last in the table wins.
                symbols[name] = symbol.st_value;
            }
        }
    }
}

uint32_t ElfFile::symbol(const std::string& name) const {
    const auto found = symbols.find(name);
    if (found == symbols.end()) {
        throw std::runtime_error("no symbol " + name);
    }
    return found->second;
}
