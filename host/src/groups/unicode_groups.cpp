// The Unicode conversion service group: UTF-16 text to the system's local
// text encoding, which on this host is Mac Roman with UTF-8 for the texts
// Mac Roman cannot hold (as the Resource Manager stores its strings).
#include <platform/MacRoman.h>
#include <platform/Unicode.h>

#include <cstring>
#include <string>

#include "groups/GroupTables.h"

namespace xthost {

namespace {

// The longest start of `text` of at most `room` bytes that ends at a
// character boundary (`text` is Mac Roman, one byte a character, or UTF-8).
size_t CutAtCharacter(const std::string& text, size_t room, bool utf8)
{
    if (text.size() <= room)
        return text.size();
    size_t cut = room;
    // A UTF-8 continuation byte (10xxxxxx) would start a character in two.
    while (utf8 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

XTError UniCharsToLocalText(Call& call, const UniChar* text, UInt32 count, char* out,
                            UInt32 outSize, UInt32* written)
{
    auto refuse = [&](const char* why) {
        if (out != nullptr && outSize > 0)
            out[0] = 0;
        if (written != nullptr)
            *written = 0;
        call.misuse(why);
        call.services().raiseInErrorFrame(paramErr);
        return paramErr;
    };
    if (out == nullptr || outSize == 0 || (text == nullptr && count > 0))
        return refuse("needs the text and room for the result");
    std::u16string_view units(reinterpret_cast<const char16_t*>(text), count);
    std::optional<std::string> utf8 = macsys::UTF16ToUTF8(units);
    if (!utf8)
        return refuse("the text is not well-formed UTF-16");
    std::optional<std::string> macRoman = macsys::UTF16ToMacRoman(units);
    const std::string& local = macRoman ? *macRoman : *utf8;
    size_t length = CutAtCharacter(local, outSize - 1, !macRoman);
    std::memcpy(out, local.data(), length);
    out[length] = 0;
    if (written != nullptr)
        *written = UInt32(length);
    call.record(std::to_string(count) + " -> " + std::to_string(length));
    return 0;
}

}  // namespace

const xtunicodeconv_group k_gXUnicodeConvFuncGrpH_table = {
    .header = {sizeof(xtunicodeconv_group), 1},
    .uniCharsToLocalText = XT_ENTRY(UniCharsToLocalText),
};

}  // namespace xthost
