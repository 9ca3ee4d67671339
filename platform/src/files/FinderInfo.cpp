#include "files/FinderInfo.h"

#include "files/ErrnoMap.h"
#include "files/Locations.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace macsys::files {
namespace {

constexpr char kAttribute[] = "user.macsys.FinderInfo";
constexpr size_t kAttributeSize = 32;
constexpr OSType kUnknown = FOUR_CHAR_CODE("????");

UInt16 be16(const UInt8* p) { return UInt16((p[0] << 8) | p[1]); }
UInt32 be32(const UInt8* p)
{
    // Each byte is widened before the shift, so a first byte of 0x80 or more does not run into the
    // sign bit of an int.
    return (UInt32(p[0]) << 24) | (UInt32(p[1]) << 16) | (UInt32(p[2]) << 8) | p[3];
}
void put16(UInt8* p, UInt16 v)
{
    p[0] = UInt8(v >> 8);
    p[1] = UInt8(v);
}
void put32(UInt8* p, UInt32 v)
{
    put16(p, UInt16(v >> 16));
    put16(p + 2, UInt16(v));
}

// The offsets here and in encodeInfo define the stored format. Changing one side alone would
// misread attributes already on disk.
void decode(const UInt8* bytes, FInfo* info, FXInfo* extended)
{
    info->fdType = be32(bytes);
    info->fdCreator = be32(bytes + 4);
    info->fdFlags = be16(bytes + 8);
    info->fdLocation.v = SInt16(be16(bytes + 10));
    info->fdLocation.h = SInt16(be16(bytes + 12));
    info->fdFldr = SInt16(be16(bytes + 14));
    const UInt8* x = bytes + 16;
    extended->fdIconID = SInt16(be16(x));
    for (int i = 0; i < 3; ++i)
        extended->fdReserved[i] = SInt16(be16(x + 2 + 2 * i));
    extended->fdScript = SInt8(x[8]);
    extended->fdXFlags = SInt8(x[9]);
    extended->fdComment = SInt16(be16(x + 10));
    extended->fdPutAway = SInt32(be32(x + 12));
}

void encodeInfo(const FInfo& info, UInt8* bytes)
{
    put32(bytes, info.fdType);
    put32(bytes + 4, info.fdCreator);
    put16(bytes + 8, info.fdFlags);
    put16(bytes + 10, UInt16(info.fdLocation.v));
    put16(bytes + 12, UInt16(info.fdLocation.h));
    put16(bytes + 14, UInt16(info.fdFldr));
}

// Photo.TIF gives tif, while .profile and names without a dot give an empty string. Only ASCII
// letters are folded, so the locale has no influence.
std::string lowerExtension(const std::string& name)
{
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    std::string ext = name.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return ext;
}

// The magic's length is passed in because some signatures contain a zero byte, where strlen would
// stop short. Checking the length first keeps memcmp within the bytes that were read.
bool startsWith(const unsigned char* head, size_t length, const char* magic, size_t magicLength)
{
    return length >= magicLength && std::memcmp(head, magic, magicLength) == 0;
}

OSType typeFromBytes(const unsigned char* head, size_t length)
{
    if (startsWith(head, length, "II*\0", 4) || startsWith(head, length, "MM\0*", 4))
        return FOUR_CHAR_CODE("TIFF");
    if (startsWith(head, length, "\xC5\xD0\xD3\xC6", 4))  // DOS EPS binary header
        return FOUR_CHAR_CODE("EPSF");
    if (startsWith(head, length, "%!PS-Adobe-", 11)) {
        // PostScript counts as EPSF only if its first line says so, as in %!PS-Adobe-3.0 EPSF-3.0.
        // Without a line break in the head, all of it is searched.
        std::string line(reinterpret_cast<const char*>(head), length);
        line = line.substr(0, line.find_first_of("\r\n"));
        if (line.find(" EPSF-") != std::string::npos)
            return FOUR_CHAR_CODE("EPSF");
    }
    if (startsWith(head, length, "\xFF\xD8\xFF", 3))
        return FOUR_CHAR_CODE("JPEG");
    if (startsWith(head, length, "8BPS", 4))
        return FOUR_CHAR_CODE("8BPS");
    if (startsWith(head, length, "\x89PNG\r\n\x1A\n", 8))
        return FOUR_CHAR_CODE("PNGf");
    if (startsWith(head, length, "GIF87a", 6) || startsWith(head, length, "GIF89a", 6))
        return FOUR_CHAR_CODE("GIFf");
    return 0;
}

// Extensions of the picture types, each type's usual one first.
struct ExtensionRow {
    const char* ext;
    OSType type;
};
constexpr ExtensionRow kExtensionRows[] = {
    {"tif", FOUR_CHAR_CODE("TIFF")}, {"tiff", FOUR_CHAR_CODE("TIFF")},
    {"eps", FOUR_CHAR_CODE("EPSF")}, {"epsf", FOUR_CHAR_CODE("EPSF")},
    {"jpg", FOUR_CHAR_CODE("JPEG")}, {"jpeg", FOUR_CHAR_CODE("JPEG")},
    {"psd", FOUR_CHAR_CODE("8BPS")}, {"png", FOUR_CHAR_CODE("PNGf")},
    {"gif", FOUR_CHAR_CODE("GIFf")},
};

OSType typeFromExtension(const std::string& ext)
{
    for (const ExtensionRow& row : kExtensionRows)
        if (ext == row.ext)
            return row.type;
    return 0;
}

// The first bytes of a file; an unreadable file has none.
size_t readHead(const std::string& path, unsigned char* head, size_t size)
{
    // O_NONBLOCK keeps the open from hanging if the path has become a FIFO since its status was
    // taken.
    int fd = sysOpen(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return 0;
    long n = sysPread(fd, head, size, 0);
    sysClose(fd);
    return n > 0 ? size_t(n) : 0;
}

}  // namespace

std::string ExtensionOfFileType(OSType type)
{
    // The first matching row wins, so TIFF gives tif and not tiff. A type without a row, such as
    // APPL, gives an empty string.
    for (const ExtensionRow& row : kExtensionRows)
        if (type == row.type)
            return row.ext;
    return {};
}

OSType DerivedFileType(const unsigned char* head, size_t length, const std::string& name,
                       bool executable)
{
    // Content outranks the name: PNG data in a file called a.jpg yields PNGf.
    if (OSType type = typeFromBytes(head, length))
        return type;
    std::string ext = lowerExtension(name);
    if (ext == "desktop")
        return FOUR_CHAR_CODE("APPL");
    // The execute bit alone is not enough; the content must also be ELF or start with #!. The
    // literal is split because E and F are hex digits and would otherwise be read as part of the
    // \x7F escape.
    if (executable && (startsWith(head, length,
                                  "\x7F"
                                  "ELF",
                                  4) ||
                       startsWith(head, length, "#!", 2)))
        return FOUR_CHAR_CODE("APPL");
    if (OSType type = typeFromExtension(ext))
        return type;
    return kUnknown;
}

OSErr FinderInfoOf(const std::string& path, const FileStatus& status, FInfo* info, FXInfo* extended)
{
    UInt8 stored[kAttributeSize];
    long n = sysGetXattr(path.c_str(), kAttribute, stored, sizeof stored);
    if (n == long(kAttributeSize)) {
        decode(stored, info, extended);
        return noErr;
    }
    // No attribute (or one of another size, which is not ours): derive.
    std::memset(info, 0, sizeof *info);
    std::memset(extended, 0, sizeof *extended);
    std::string name = LastComponentOf(path);
    unsigned char head[64];
    size_t length = 0;
    if (std::shared_ptr<const std::string> bytes = sysSmallFileInLook(path.c_str(), status)) {
        length = std::min(bytes->size(), sizeof head);
        std::memcpy(head, bytes->data(), length);
    } else if (status.isRegular) {
        length = readHead(path, head, sizeof head);
    }
    bool executable = (status.mode & 0111) != 0;
    info->fdType = DerivedFileType(head, length, name, executable);
    info->fdCreator = kUnknown;
    if (!name.empty() && name[0] == '.')
        info->fdFlags |= kIsInvisible;
    return noErr;
}

OSErr StoreFinderInfo(const std::string& path, const FInfo& info)
{
    UInt8 bytes[kAttributeSize] = {};
    // Keep the extended half when the file already has one.
    long n = sysGetXattr(path.c_str(), kAttribute, bytes, sizeof bytes);
    // A failed read or an attribute of another size may leave stray bytes in the buffer, which
    // would otherwise be saved as the extended half.
    if (n != long(kAttributeSize))
        std::memset(bytes, 0, sizeof bytes);
    // Overwrites only the first 16 bytes, leaving the extended half as read or zero.
    encodeInfo(info, bytes);
    if (int r = sysSetXattr(path.c_str(), kAttribute, bytes, sizeof bytes); r < 0)
        return OSErrFromErrno(-r);
    return noErr;
}

}  // namespace macsys::files
