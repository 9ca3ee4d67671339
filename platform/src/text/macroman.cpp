#include "platform/MacRoman.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/Unicode.h"

namespace macsys {
namespace {

// Code points of bytes 0x80-0xFF, eight to a line.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 0x80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 0x88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 0x90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 0x98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // 0xA0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // 0xA8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // 0xB0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // 0xB8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // 0xC0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // 0xC8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // 0xD0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  // 0xD8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // 0xE0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // 0xE8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // 0xF0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // 0xF8
};

// The high half inverted: (code point, byte) sorted by code point, built at
// compile time so the two directions cannot drift apart.
constexpr auto kReverse = [] {
    std::array<std::pair<char16_t, unsigned char>, 128> pairs{};
    for (std::size_t i = 0; i < kHighHalf.size(); ++i)
        pairs[i] = {kHighHalf[i], static_cast<unsigned char>(0x80 + i)};
    // UnicodeToMacRoman searches this array by halves, and the check below compares neighbours;
    // both need it sorted by code point.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}();

// With a duplicate, the lookup could return only one of the two bytes, and the other wouldn't
// survive a round trip.
static_assert(std::adjacent_find(kReverse.begin(), kReverse.end(),
                                 [](auto a, auto b) { return a.first == b.first; }) ==
                  kReverse.end(),
              "the Mac Roman table maps two bytes to one code point");

}  // namespace

char32_t MacRomanToUnicode(unsigned char byte) noexcept
{
    return byte < 0x80 ? char32_t(byte) : char32_t(kHighHalf[byte - 0x80]);
}

std::optional<unsigned char> UnicodeToMacRoman(char32_t codePoint) noexcept
{
    if (codePoint < 0x80)
        return static_cast<unsigned char>(codePoint);
    // Has to come before the narrowing below: U+100C4 would be cut to 0x00C4 and wrongly match
    // byte 0x80.
    if (codePoint > 0xFFFF)
        return std::nullopt;
    const auto key = static_cast<char16_t>(codePoint);
    const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), key,
                                     [](const auto& entry, char16_t k) { return entry.first < k; });
    // lower_bound gives the first entry not below the key, which may be a different character, so
    // equality is tested as well.
    if (it == kReverse.end() || it->first != key)
        return std::nullopt;
    return it->second;
}

std::string MacRomanToUTF8(std::string_view macRoman)
{
    std::string out;
    out.reserve(macRoman.size());
    for (const char b : macRoman)
        AppendUTF8(out, MacRomanToUnicode(static_cast<unsigned char>(b)));
    return out;
}

std::u16string MacRomanToUTF16(std::string_view macRoman)
{
    std::u16string out;
    out.reserve(macRoman.size());
    for (const char b : macRoman)
        out += static_cast<char16_t>(MacRomanToUnicode(static_cast<unsigned char>(b)));
    return out;
}

// True only if all the bytes are valid UTF-8 and at least one character has no Mac Roman byte.
// Valid UTF-8 alone isn't enough: C3 A9 could be "é", but it is also the Mac Roman text "√©", and
// it counts as Mac Roman. Pure ASCII gives false, which does no harm as both readings agree.
bool IsUTF8Fallback(std::string_view bytes)
{
    bool outsideMacRoman = false;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const auto c = DecodeUTF8(bytes, pos);
        if (!c)
            return false;
        if (!UnicodeToMacRoman(*c))
            outsideMacRoman = true;
    }
    return outsideMacRoman;
}

std::string PascalTextToUTF8(std::string_view bytes)
{
    // ASCII, as most texts are, is the same in Mac Roman and in UTF-8.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(bytes);
    return IsUTF8Fallback(bytes) ? std::string(bytes) : MacRomanToUTF8(bytes);
}

// Malformed UTF-8 and a character without a byte give the same nullopt, so callers can't tell them
// apart.
std::optional<std::string> UTF8ToMacRoman(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto c = DecodeUTF8(utf8, pos);
        if (!c)
            return std::nullopt;
        const auto byte = UnicodeToMacRoman(*c);
        if (!byte)
            return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

std::optional<std::string> UTF16ToMacRoman(std::u16string_view utf16)
{
    // Every Mac Roman character lies in the Basic Multilingual Plane, so a
    // surrogate (paired or not) is simply a character Mac Roman lacks.
    std::string out;
    out.reserve(utf16.size());
    for (const char16_t unit : utf16) {
        const auto byte = UnicodeToMacRoman(unit);
        if (!byte)
            return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

namespace {

unsigned char FoldOne(unsigned char byte) noexcept
{
    char32_t c = MacRomanToUnicode(byte);
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        c += 0x20;
    else if (c == 0x152)
        c = 0x153;
    else if (c == 0x178)
        c = 0xFF;
    return UnicodeToMacRoman(c).value_or(byte);
}

// Every byte's folded form, worked out once: string comparisons fold each
// byte of both strings, and a plug-in compares hundreds of strings a file.
struct FoldTable {
    unsigned char folded[256];
    FoldTable() noexcept
    {
        for (unsigned byte = 0; byte < 256; ++byte)
            folded[byte] = FoldOne(static_cast<unsigned char>(byte));
    }
};

}  // namespace

unsigned char MacRomanFoldCase(unsigned char byte) noexcept
{
    static const FoldTable table;
    return table.folded[byte];
}

// Longer text is cut to 255 bytes, so out needs room for the length byte and up to 255 more.
void SetStr255(std::string_view bytes, unsigned char* out) noexcept
{
    std::size_t length = std::min<std::size_t>(bytes.size(), 255);
    // Moves the cut back to the start of a character, so no UTF-8 sequence is split. Mac Roman
    // text must not get this treatment, since there 0x80 to 0xBF are characters in their own right
    // and would be dropped.
    if (length < bytes.size() && IsUTF8Fallback(bytes))
        while (length > 0 && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
            --length;
    // memmove allows bytes to overlap out, and the length byte is written last so that it can't
    // overwrite text still to be moved.
    std::memmove(out + 1, bytes.data(), length);
    out[0] = static_cast<unsigned char>(length);
}

}  // namespace macsys
