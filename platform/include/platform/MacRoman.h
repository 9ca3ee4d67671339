// The Mac OS Roman character set, in the modern Apple mapping (Mac OS 8.5 and
// later): 0xDB is the euro sign U+20AC, 0xF0 the Apple logo U+F8FF (private
// use), 0xBD U+03A9 and 0xC6 U+2206. Bytes 0x00-0x7F are ASCII.
//
// Every byte maps to exactly one code point and back, so the reverse
// direction is the exact inverse of the table: a code point outside it
// (including compatibility look-alikes such as U+2126 OHM SIGN) is not
// representable and gives std::nullopt; nothing is approximated.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace macsys {

char32_t MacRomanToUnicode(unsigned char byte) noexcept;
std::optional<unsigned char> UnicodeToMacRoman(char32_t codePoint) noexcept;

std::string MacRomanToUTF8(std::string_view macRoman);
std::u16string MacRomanToUTF16(std::string_view macRoman);

// nullopt when the input is not well-formed (see Unicode.h) or holds a
// character that Mac Roman lacks.
std::optional<std::string> UTF8ToMacRoman(std::string_view utf8);
std::optional<std::string> UTF16ToMacRoman(std::u16string_view utf16);

// The small letter of a Mac Roman capital (accented capitals included, through
// Unicode), the byte itself otherwise.
unsigned char MacRomanFoldCase(unsigned char byte) noexcept;

// The text of a length-prefixed string's bytes, as UTF-8. Such a string
// holds Mac Roman, or, for a text with a character Mac Roman lacks, that
// text's UTF-8 (the fallback of the host-text conversion, which takes Mac
// Roman whenever it can). So bytes that are well-formed UTF-8 and do not
// all decode to characters of Mac Roman are the fallback and read as UTF-8;
// all others read as Mac Roman. (A Mac Roman text whose bytes happen to form
// such UTF-8, as "\xC9\x8E" for "…é", would be misread; no fallback text is.)
std::string PascalTextToUTF8(std::string_view bytes);
bool IsUTF8Fallback(std::string_view bytes);

// Writes `bytes` as a length-prefixed string into the 256 bytes of `out`,
// cut after 255 bytes: 255 Mac Roman characters, or, for the UTF-8 fallback
// (IsUTF8Fallback), the whole characters that fit. `bytes` may lie in `out`
// itself.
void SetStr255(std::string_view bytes, unsigned char* out) noexcept;

}  // namespace macsys
