#include "host/ModuleArchitecture.h"

#include <elf.h>

#include <algorithm>
#include <fstream>

namespace xthost {

ModuleArchitecture HostArchitecture()
{
    ModuleArchitecture own;
    own.elfClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    own.byteOrder = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? ELFDATA2MSB : ELFDATA2LSB;
#if defined(__x86_64__)
    own.machine = EM_X86_64;
#elif defined(__i386__)
    own.machine = EM_386;
#elif defined(__aarch64__)
    own.machine = EM_AARCH64;
#elif defined(__arm__)
    own.machine = EM_ARM;
#elif defined(__powerpc64__)
    own.machine = EM_PPC64;
#elif defined(__powerpc__)
    own.machine = EM_PPC;
#elif defined(__s390__)
    own.machine = EM_S390;
#elif defined(__riscv)
    own.machine = EM_RISCV;
#else
#error "the ELF machine of this architecture is not named here"
#endif
    return own;
}

std::optional<ModuleArchitecture> ReadModuleArchitecture(const std::filesystem::path& path)
{
    // e_ident (16 bytes), e_type (2), e_machine (2, in the file's byte order).
    unsigned char header[20] = {};
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(header), sizeof header))
        return std::nullopt;
    if (header[EI_MAG0] != ELFMAG0 || header[EI_MAG1] != ELFMAG1 || header[EI_MAG2] != ELFMAG2 ||
        header[EI_MAG3] != ELFMAG3)
        return std::nullopt;
    ModuleArchitecture found;
    found.elfClass = header[EI_CLASS];
    found.byteOrder = header[EI_DATA];
    if (found.byteOrder == ELFDATA2MSB)
        found.machine = std::uint16_t(header[18] << 8 | header[19]);
    else if (found.byteOrder == ELFDATA2LSB)
        found.machine = std::uint16_t(header[19] << 8 | header[18]);
    else
        return std::nullopt;
    return found;
}

std::string DescribeArchitecture(const ModuleArchitecture& architecture)
{
    std::string name;
    switch (architecture.machine) {
    case EM_X86_64: name = "x86-64"; break;
    case EM_386: name = "Intel 386"; break;
    case EM_AARCH64: name = "AArch64"; break;
    case EM_ARM: name = "ARM"; break;
    case EM_PPC: name = "PowerPC"; break;
    case EM_PPC64: name = "PowerPC 64"; break;
    case EM_S390: name = "IBM S/390"; break;
    case EM_RISCV: name = "RISC-V"; break;
    default: name = "machine " + std::to_string(architecture.machine); break;
    }
    name += architecture.elfClass == ELFCLASS64 ? " (64-bit, " : " (32-bit, ";
    name += architecture.byteOrder == ELFDATA2MSB ? "big-endian)" : "little-endian)";
    return name;
}

std::vector<std::filesystem::path> ModuleCandidates(const std::filesystem::path& path)
{
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec))
        found.push_back(path);
    const std::string prefix = path.filename().string() + ".";
    std::vector<std::filesystem::path> others;
    std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            it->is_regular_file(ec))
            others.push_back(it->path());
    }
    std::sort(others.begin(), others.end());
    found.insert(found.end(), others.begin(), others.end());
    return found;
}

std::optional<std::filesystem::path> SelectModuleForHost(const std::filesystem::path& path,
                                                         std::string* error)
{
    const ModuleArchitecture own = HostArchitecture();
    std::vector<std::filesystem::path> candidates = ModuleCandidates(path);
    std::string seen;
    for (const std::filesystem::path& candidate : candidates) {
        std::optional<ModuleArchitecture> architecture = ReadModuleArchitecture(candidate);
        if (architecture && *architecture == own)
            return candidate;
        seen += seen.empty() ? "" : ", ";
        seen += candidate.filename().string() + " (" +
                (architecture ? DescribeArchitecture(*architecture) : "not a module") + ")";
    }
    // Nothing there at all: dlopen's own message names the missing file.
    if (candidates.empty())
        return path;
    *error = path.string() + ": no module for this host's architecture, " +
             DescribeArchitecture(own) + "; the bundle holds " + seen;
    return std::nullopt;
}

}  // namespace xthost
