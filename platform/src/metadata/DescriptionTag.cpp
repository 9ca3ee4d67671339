/*
 * Turns the raw bytes of a description tag into UTF-8. DecodeDescriptionTag picks a decoder by the
 * four-byte type signature; each checks its counts and offsets against the tag's size before
 * reading, then hands the text to the 8-bit or UTF-16 converter. All numbers in the tag are
 * big-endian, and no state is kept between calls.
 */
#include "metadata/DescriptionTag.h"

#include <cstring>
#include <string_view>

#include "metadata/ByteSource.h"
#include "platform/Unicode.h"

namespace macsys::icc {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsValidUtf8(std::string_view text)
{
    // The loop has no step of its own: DecodeUTF8 moves pos past each character it accepts.
    for (size_t pos = 0; pos < text.size();) {
        if (!DecodeUTF8(text, pos))
            return false;
    }
    return true;
}

// 8-bit text up to its first NUL: kept when it is UTF-8, else Latin-1.
std::string EightBitText(const uint8_t* text, size_t size)
{
    const void* nul = std::memchr(text, 0, size);
    if (nul != nullptr)
        size = static_cast<size_t>(static_cast<const uint8_t*>(nul) - text);
    std::string_view bytes(reinterpret_cast<const char*>(text), size);
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    // The cast keeps byte 0xE9 as U+00E9; a signed char would be sign-extended into a huge value.
    for (char c : bytes)
        AppendUTF8(out, static_cast<uint8_t>(c));
    return out;
}

// UTF-16BE text of `units` code units up to its first NUL.
std::string Utf16BeText(const uint8_t* text, size_t units)
{
    std::string out;
    for (size_t i = 0; i < units; ++i) {
        char32_t unit = Get16(text + 2 * i, true);
        if (unit == 0)
            break;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            char32_t low = Get16(text + 2 * (i + 1), true);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                AppendUTF8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A surrogate here has no partner. Only this unit is replaced, so the one after it is
        // still decoded by itself.
        AppendUTF8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
    }
    return out;
}

std::optional<std::string> NonEmpty(std::string text)
{
    if (text.empty())
        return std::nullopt;
    return text;
}

// 'mluc': count, record size, then records of language, country, length
// and offset (from the tag's start) of UTF-16BE text.
std::optional<std::string> MultiLocalized(const uint8_t* tag, size_t size)
{
    constexpr size_t kRecordsAt = 16;
    constexpr size_t kRecordSize = 12;
    if (size < kRecordsAt)
        return std::nullopt;
    uint32_t count = Get32(tag + 8, true);
    uint32_t recordSize = Get32(tag + 12, true);
    // Dividing avoids an overflowing count * recordSize. A 40-byte tag with 12-byte records has
    // room for (40 - 16) / 12 = 2. Larger records are allowed, and their extra bytes skipped.
    if (count == 0 || recordSize < kRecordSize || count > (size - kRecordsAt) / recordSize)
        return std::nullopt;
    auto record = [&](uint32_t i) { return tag + kRecordsAt + size_t{i} * recordSize; };
    uint32_t chosen = 0;
    bool english = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (std::memcmp(record(i), "enUS", 4) == 0) {
            chosen = i;
            break;
        }
        // Keeps the first "en" record but goes on looking: with frFR, enGB, enUS the choice moves
        // from 0 to 1 to 2.
        if (!english && std::memcmp(record(i), "en", 2) == 0)
            chosen = i, english = true;
    }
    uint32_t length = Get32(record(chosen) + 4, true);
    uint32_t offset = Get32(record(chosen) + 8, true);
    // Compared by subtraction, as offset + length could wrap in 32 bits.
    if (offset > size || length > size - offset)
        return std::nullopt;
    return NonEmpty(Utf16BeText(tag + offset, length / 2));
}

// 'desc': ASCII count and text, Unicode language, count and text, then the
// ScriptCode part, which no reader uses.
std::optional<std::string> TextDescription(const uint8_t* tag, size_t size)
{
    constexpr size_t kAsciiAt = 12;
    if (size < kAsciiAt)
        return std::nullopt;
    uint32_t asciiCount = Get32(tag + 8, true);
    if (asciiCount > size - kAsciiAt)
        return std::nullopt;
    std::string ascii = EightBitText(tag + kAsciiAt, asciiCount);
    if (!ascii.empty())
        return ascii;
    // The 8 bytes are the language code and the unit count, which sits in the last 4. With an
    // ASCII count of 1, the count is at 17 and the text at 21.
    size_t unicodeAt = kAsciiAt + asciiCount + 8;
    if (unicodeAt > size)
        return std::nullopt;
    uint32_t units = Get32(tag + unicodeAt - 4, true);
    // The count is in two-byte units, hence the halved remainder.
    if (units > (size - unicodeAt) / 2)
        return std::nullopt;
    return NonEmpty(Utf16BeText(tag + unicodeAt, units));
}

}  // namespace

std::optional<std::string> DecodeDescriptionTag(const uint8_t* tag, size_t size)
{
    if (size < 8)
        return std::nullopt;  // type signature and reserved bytes
    if (std::memcmp(tag, "mluc", 4) == 0)
        return MultiLocalized(tag, size);
    if (std::memcmp(tag, "desc", 4) == 0)
        return TextDescription(tag, size);
    if (std::memcmp(tag, "text", 4) == 0)
        return NonEmpty(EightBitText(tag + 8, size - 8));
    return std::nullopt;
}

}  // namespace macsys::icc
