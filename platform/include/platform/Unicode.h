// Strict UTF-8 <-> UTF-16 conversion for the system-services layer.
// Core Foundation strings hold UTF-16; files, paths and the host's texts are
// UTF-8. Both directions refuse malformed input instead of replacing it, so a
// caller can tell "not convertible" from "converted": overlong forms,
// surrogate code points written in UTF-8, values past U+10FFFF, truncated
// sequences and unpaired UTF-16 surrogates all give std::nullopt.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace macsys {

// Decodes one code point at `text[pos]` and advances `pos` past it; nullopt
// (and `pos` unchanged) when the bytes there are not well-formed UTF-8.
std::optional<char32_t> DecodeUTF8(std::string_view text, std::size_t& pos) noexcept;
void AppendUTF8(std::string& out, char32_t codePoint);
void AppendUTF16(std::u16string& out, char32_t codePoint);

std::optional<std::u16string> UTF8ToUTF16(std::string_view utf8);
std::optional<std::string> UTF16ToUTF8(std::u16string_view utf16);

}  // namespace macsys
