/*
 * Reads a 64-bit ELF file into memory and lists the names of the dynamic symbols it defines. It
 * goes from the file header to the section table, then through the dynamic symbol tables and the
 * string tables they link to.
 */
#include "support/ElfSymbols.h"

#include <elf.h>

#include <cstring>

#include "support/TempDir.h"

namespace zptest {

std::optional<std::vector<std::string>> DefinedDynamicSymbols(const std::filesystem::path& file)
{
    std::string bytes = ReadFile(file);
    // Testing the offset first keeps the subtraction from going below zero, and subtracting avoids
    // a sum that could wrap. In a file of 100 bytes, offset 90 with size 10 fits and size 11 does
    // not.
    auto in = [&](size_t offset, size_t size) {
        return offset <= bytes.size() && size <= bytes.size() - offset;
    };
    Elf64_Ehdr header;
    if (!in(0, sizeof header))
        return std::nullopt;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return std::nullopt;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!in(header.e_shoff, sections.size() * sizeof(Elf64_Shdr)))
        return std::nullopt;
    std::memcpy(sections.data(), bytes.data() + header.e_shoff,
                sections.size() * sizeof(Elf64_Shdr));

    std::vector<std::string> names;
    for (const Elf64_Shdr& section : sections) {
        // For a dynamic symbol table, sh_link is the section index of the string table that holds
        // its names.
        if (section.sh_type != SHT_DYNSYM || section.sh_link >= sections.size())
            continue;
        const Elf64_Shdr& strings = sections[section.sh_link];
        if (!in(section.sh_offset, section.sh_size) || !in(strings.sh_offset, strings.sh_size))
            return std::nullopt;
        for (size_t at = 0; at + sizeof(Elf64_Sym) <= section.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, bytes.data() + section.sh_offset + at, sizeof symbol);
            int binding = ELF64_ST_BIND(symbol.st_info);
            // An undefined symbol is an import from elsewhere, and a local one cannot be linked to
            // from outside, so both are left out.
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK) ||
                symbol.st_name >= strings.sh_size)
                continue;
            names.emplace_back(bytes.data() + strings.sh_offset + symbol.st_name);
        }
    }
    return names;
}

}  // namespace zptest
