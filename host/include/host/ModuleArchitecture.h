// The architecture a plug-in module was built for, read from its ELF header,
// and the choice of the module of the host's own architecture among those a
// bundle holds side by side (ZorvanePro40 and ZorvanePro40.ppc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace xthost {

struct ModuleArchitecture {
    std::uint8_t elfClass = 0;   // 1: 32-bit, 2: 64-bit
    std::uint8_t byteOrder = 0;  // 1: little-endian, 2: big-endian
    std::uint16_t machine = 0;   // e_machine: 62 x86-64, 20 PowerPC, 22 s390, ...

    bool operator==(const ModuleArchitecture&) const = default;
};

// Reads `size` bytes at `offset` of a file into `out`: false when they are
// not all there.
using ModuleBytes = std::function<bool(std::uint64_t offset, void* out, std::size_t size)>;

// Why an ELF module of `fileSize` bytes cannot be loaded whole, empty when it
// can: the ELF header must be complete, its program header table and section
// header table must lie within the file, and so must the bytes every segment
// takes from the file (p_offset + p_filesz), which the loader maps, so
// that touching a page past the end would kill the process. 32- and 64-bit,
// either byte order. Reads only the headers, through `read`, each read
// bounded by the file's size.
std::string WhyModuleIsCutShort(const ModuleBytes& read, std::uint64_t fileSize);
// The same for the file at `path`; the answer names what is short.
std::string WhyModuleIsCutShort(const std::filesystem::path& path);

// The architecture this host runs as.
ModuleArchitecture HostArchitecture();
// The architecture of the ELF file at `path`; none when it is not one.
std::optional<ModuleArchitecture> ReadModuleArchitecture(const std::filesystem::path& path);
// "PowerPC (32-bit, big-endian)", "x86-64 (64-bit, little-endian)", ...
std::string DescribeArchitecture(const ModuleArchitecture& architecture);

// The modules of one plug-in in its bundle: the file at `path` and the files
// beside it named after it with an architecture's suffix, in name order;
// only those that exist.
std::vector<std::filesystem::path> ModuleCandidates(const std::filesystem::path& path);

// The module of the host's own architecture among ModuleCandidates(path).
// None with `error` naming the bundle, the host's architecture and each
// module found with its architecture, when none is the host's.
std::optional<std::filesystem::path> SelectModuleForHost(const std::filesystem::path& path,
                                                         std::string* error);

}  // namespace xthost
