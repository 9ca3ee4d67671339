#include "host/ModuleArchitecture.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// e_ident (16 bytes), e_type (2) and e_machine (2): enough to tell the
// architecture.
constexpr std::size_t kIdentAndMachine = 20;

// An unsigned field of `size` bytes in the file's byte order.
std::uint64_t Field(const unsigned char* bytes, std::size_t size, bool bigEndian)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = value << 8 | bytes[bigEndian ? i : size - 1 - i];
    return value;
}

std::optional<ModuleArchitecture> ArchitectureOf(const unsigned char* header)
{
    if (header[EI_MAG0] != ELFMAG0 || header[EI_MAG1] != ELFMAG1 || header[EI_MAG2] != ELFMAG2 ||
        header[EI_MAG3] != ELFMAG3)
        return std::nullopt;
    ModuleArchitecture found;
    found.elfClass = header[EI_CLASS];
    found.byteOrder = header[EI_DATA];
    if (found.byteOrder != ELFDATA2MSB && found.byteOrder != ELFDATA2LSB)
        return std::nullopt;
    found.machine = std::uint16_t(Field(header + 18, 2, found.byteOrder == ELFDATA2MSB));
    return found;
}

// Where the fields of the ELF records are in each class: the header, a
// program header and a section header.
struct ElfLayout {
    std::size_t headerSize, phoff, shoff, phentsize, addressSize;
    std::size_t phdrSize, pOffset, pFilesz;
    std::size_t shdrSize, shSize, shInfo;
};
constexpr ElfLayout kElf32 = {52, 28, 32, 42, 4, 32, 4, 16, 40, 20, 28};
constexpr ElfLayout kElf64 = {64, 32, 40, 54, 8, 56, 8, 32, 64, 32, 44};

const char* SegmentTypeName(std::uint32_t type)
{
    switch (type) {
    case PT_LOAD: return "LOAD";
    case PT_DYNAMIC: return "DYNAMIC";
    case PT_INTERP: return "INTERP";
    case PT_NOTE: return "NOTE";
    case PT_PHDR: return "PHDR";
    case PT_TLS: return "TLS";
    case PT_GNU_EH_FRAME: return "GNU_EH_FRAME";
    case PT_GNU_PROPERTY: return "GNU_PROPERTY";
    case PT_GNU_RELRO: return "GNU_RELRO";
    default: return nullptr;
    }
}

// "bytes A to B", B the first byte after the range.
std::string Range(std::uint64_t start, std::uint64_t end)
{
    return "bytes " + std::to_string(start) + " to " + std::to_string(end);
}

// The end of a table of `count` entries of `size` bytes at `offset`; false
// when it does not fit in 64 bits.
bool TableEnd(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t* end)
{
    unsigned __int128 last = (unsigned __int128)count * size + offset;
    if (last > UINT64_MAX)
        return false;
    *end = std::uint64_t(last);
    return true;
}

std::string PastTheEnd(const std::string& what, std::uint64_t start, std::uint64_t end,
                       std::uint64_t fileSize)
{
    return what + " (" + Range(start, end) + ") runs past the end of the file (" +
           std::to_string(fileSize) + " bytes)";
}

}  // namespace

std::optional<ModuleArchitecture> ReadModuleArchitecture(const std::filesystem::path& path)
{
    unsigned char header[kIdentAndMachine] = {};
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(header), sizeof header))
        return std::nullopt;
    return ArchitectureOf(header);
}

std::string WhyModuleIsCutShort(const ModuleBytes& read, std::uint64_t fileSize)
{
    // Every read is checked against the file's size first, so `read` is
    // never asked for bytes that are not there.
    auto readAt = [&](std::uint64_t offset, void* out, std::size_t size) {
        return offset <= fileSize && size <= fileSize - offset && read(offset, out, size);
    };
    unsigned char header[64] = {};
    if (!readAt(0, header, kIdentAndMachine))
        return "its ELF header is cut short (" + std::to_string(fileSize) + " bytes)";
    const std::optional<ModuleArchitecture> architecture = ArchitectureOf(header);
    if (!architecture)
        return "it is not an ELF file";
    if (architecture->elfClass != ELFCLASS32 && architecture->elfClass != ELFCLASS64)
        return "its ELF class " + std::to_string(architecture->elfClass) +
               " is neither 32- nor 64-bit";
    const ElfLayout& at = architecture->elfClass == ELFCLASS64 ? kElf64 : kElf32;
    const bool big = architecture->byteOrder == ELFDATA2MSB;
    if (!readAt(0, header, at.headerSize))
        return "its ELF header is cut short (" + std::to_string(fileSize) + " of " +
               std::to_string(at.headerSize) + " bytes)";
    const std::uint64_t phoff = Field(header + at.phoff, at.addressSize, big);
    const std::uint64_t shoff = Field(header + at.shoff, at.addressSize, big);
    const std::uint64_t phentsize = Field(header + at.phentsize, 2, big);
    std::uint64_t phnum = Field(header + at.phentsize + 2, 2, big);
    const std::uint64_t shentsize = Field(header + at.phentsize + 4, 2, big);
    std::uint64_t shnum = Field(header + at.phentsize + 6, 2, big);

    // Counts past 0xfeff live in the first section header: sh_info for the
    // program headers, sh_size for the sections.
    unsigned char first[64] = {};
    if (shoff != 0 && shentsize < at.shdrSize)
        return "its section headers are " + std::to_string(shentsize) +
               " bytes each, less than an ELF section header (" + std::to_string(at.shdrSize) + ")";
    const bool extended = phnum == PN_XNUM || (shoff != 0 && shnum == 0);
    if (extended) {
        if (shoff == 0 || !readAt(shoff, first, at.shdrSize))
            return "its first section header (" + Range(shoff, shoff + at.shdrSize) +
                   "), which holds its header counts, is not in the file (" +
                   std::to_string(fileSize) + " bytes)";
        if (phnum == PN_XNUM)
            phnum = Field(first + at.shInfo, 4, big);
        if (shnum == 0)
            shnum = Field(first + at.shSize, at.addressSize, big);
    }

    // The segments first: a cut through one of them is what the loader
    // would not survive.
    if (phnum != 0) {
        if (phentsize < at.phdrSize)
            return "its program headers are " + std::to_string(phentsize) +
                   " bytes each, less than an ELF program header (" + std::to_string(at.phdrSize) +
                   ")";
        std::uint64_t tableEnd = 0;
        if (!TableEnd(phoff, phnum, phentsize, &tableEnd) || tableEnd > fileSize)
            return "its program header table (" + std::to_string(phnum) + " headers from byte " +
                   std::to_string(phoff) + ") runs past the end of the file (" +
                   std::to_string(fileSize) + " bytes)";
        for (std::uint64_t i = 0; i < phnum; ++i) {
            unsigned char segment[56] = {};
            if (!readAt(phoff + i * phentsize, segment, at.phdrSize))
                return "its program header " + std::to_string(i) + " cannot be read";
            const auto type = std::uint32_t(Field(segment, 4, big));
            const std::uint64_t offset = Field(segment + at.pOffset, at.addressSize, big);
            const std::uint64_t filesz = Field(segment + at.pFilesz, at.addressSize, big);
            std::uint64_t end = 0;
            if (filesz == 0 || (TableEnd(offset, 1, filesz, &end) && end <= fileSize))
                continue;
            const char* name = SegmentTypeName(type);
            return PastTheEnd("its segment " + std::to_string(i) + " (" +
                                  (name != nullptr ? name : "type " + std::to_string(type)) + ")",
                              offset, end != 0 ? end : UINT64_MAX, fileSize);
        }
    }

    if (shoff != 0 && shnum != 0) {
        std::uint64_t end = 0;
        if (!TableEnd(shoff, shnum, shentsize, &end) || end > fileSize)
            return "its section header table (" + std::to_string(shnum) + " headers from byte " +
                   std::to_string(shoff) + ") runs past the end of the file (" +
                   std::to_string(fileSize) + " bytes)";
    }
    return {};
}

std::string WhyModuleIsCutShort(const std::filesystem::path& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};  // the loader's own message names what is wrong
    struct stat info {};
    std::string why;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        why = WhyModuleIsCutShort(
            [fd](std::uint64_t offset, void* out, std::size_t size) {
                return pread(fd, out, size, off_t(offset)) == ssize_t(size);
            },
            std::uint64_t(info.st_size));
    }
    close(fd);
    return why;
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
