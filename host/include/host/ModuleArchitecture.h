// The architecture a plug-in module was built for, read from its ELF header,
// and the choice of the module of the host's own architecture among those a
// bundle holds side by side (ZorvanePro40 and ZorvanePro40.ppc).
#pragma once

#include <cstdint>
#include <filesystem>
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
