// The names a shared object defines in its dynamic symbol table, read from
// the ELF file itself.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zptest {

// Defined global and weak symbols of the .dynsym table; nullopt when the
// file is not a 64-bit ELF object.
std::optional<std::vector<std::string>> DefinedDynamicSymbols(const std::filesystem::path& file);

}  // namespace zptest
