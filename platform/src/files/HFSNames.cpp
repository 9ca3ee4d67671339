#include "files/HFSNames.h"

#include <platform/MacRoman.h>
#include <platform/Unicode.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace macsys::files {
namespace {

std::string swapSeparators(std::string_view name, char from, char to)
{
    std::string out(name);
    std::replace(out.begin(), out.end(), from, to);
    return out;
}

bool isUTF8(std::string_view text)
{
    for (size_t pos = 0; pos < text.size();)
        if (!DecodeUTF8(text, pos))
            return false;
    return true;
}

uint32_t fnv1a(std::string_view bytes)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::string HFSNameFromPosixName(std::string_view posixName)
{
    std::string swapped = swapSeparators(posixName, ':', '/');
    if (auto macRoman = UTF8ToMacRoman(swapped))
        return *macRoman;
    return swapped;  // carried as its UTF-8 bytes (or raw bytes, if not UTF-8)
}

std::vector<std::string> PosixNameCandidates(std::string_view hfsName)
{
    std::string raw = swapSeparators(hfsName, '/', ':');
    std::string macRoman = MacRomanToUTF8(raw);
    if (macRoman == raw)
        return {raw};  // ASCII: one reading
    bool utf8 = isUTF8(raw);
    if (utf8 && !UTF8ToMacRoman(raw))
        return {raw, macRoman};  // the form a Mac Roman-less name is carried in
    if (utf8)
        return {macRoman};   // UTF-8 of a Mac Roman name is never carried as UTF-8
    return {macRoman, raw};  // Mac Roman bytes, or a POSIX name that is not UTF-8
}

std::string ShortHFSName(std::string_view hfsName)
{
    if (hfsName.size() <= kStr63Max)
        return std::string(hfsName);
    char tag[10];
    std::snprintf(tag, sizeof tag, "#%08X", fnv1a(hfsName));
    std::string_view extension;
    size_t dot = hfsName.rfind('.');
    if (dot != std::string_view::npos && dot > 0 && hfsName.size() - dot <= 16)
        extension = hfsName.substr(dot);
    size_t keep = kStr63Max - std::strlen(tag) - extension.size();
    // Never split a UTF-8 sequence (Mac Roman characters are single bytes).
    if (isUTF8(hfsName))
        while (keep > 0 && (UInt8(hfsName[keep]) & 0xC0) == 0x80)
            --keep;
    return std::string(hfsName.substr(0, keep)) + tag + std::string(extension);
}

bool CouldBeShortName(std::string_view name)
{
    for (size_t hash = name.find('#'); hash != std::string_view::npos;
         hash = name.find('#', hash + 1)) {
        if (hash + 9 > name.size())
            return false;
        if (std::all_of(name.begin() + long(hash) + 1, name.begin() + long(hash) + 9, isHex))
            return true;
    }
    return false;
}

std::u16string UnicodeNameFromPosixName(std::string_view posixName)
{
    std::string swapped = swapSeparators(posixName, ':', '/');
    if (auto utf16 = UTF8ToUTF16(swapped))
        return *utf16;
    return MacRomanToUTF16(swapped);  // bytes that are not UTF-8, read as Mac Roman
}

std::string FromPascal(const unsigned char* pascal)
{
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

void ToStr63(std::string_view name, unsigned char* str63)
{
    size_t n = std::min(name.size(), kStr63Max);
    str63[0] = UInt8(n);
    std::memcpy(str63 + 1, name.data(), n);
}

}  // namespace macsys::files
