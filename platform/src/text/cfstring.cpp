/*
 * Implements Core Foundation strings as objects that hold UTF-16 code units behind a common object
 * header. Creation calls bring their input to UTF-16 and end in NewString, while calls that hand
 * bytes out go through Encode. String arguments pass through Check or CheckMutable, and a null
 * from there makes the call return early with a neutral result. Conversion is all or nothing: text
 * that doesn't fit an encoding gives null or false, not a partial string. The table of constant
 * strings is shared by all callers and guarded by a mutex.
 */
#include <glib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "CFString.h"
#include "platform/CFRuntime.h"
#include "platform/MacRoman.h"
#include "platform/Unicode.h"

// The text is kept as UTF-16 code units whatever encoding it came from, so lengths, indexes and
// maxLength all count units. A character beyond U+FFFF takes two.
struct __CFString {
    macsys::CFObject base;
    bool isMutable;
    CFIndex maxLength;  // mutable strings only; 0 is unlimited
    std::u16string text;
};
static_assert(std::is_standard_layout_v<__CFString> && offsetof(__CFString, base) == 0,
              "a CFString must start with its object header");

namespace {

using macsys::CFObject;

// The cast relies on the header being the first member of a standard-layout struct, which the
// assertion above enforces.
const __CFString* AsString(const CFObject* object)
{
    return reinterpret_cast<const __CFString*>(object);
}

// Deletes through the full type so that the text buffer goes too; it pairs with the new in
// NewString.
void FinalizeString(CFObject* object) noexcept { delete reinterpret_cast<__CFString*>(object); }

// Compares unit by unit, so a composed and a decomposed form of one word are unequal here,
// although CFStringCompare can match them with kCFCompareNonliteral. Mutability and maximum length
// don't count.
bool EqualStrings(const CFObject* a, const CFObject* b) noexcept
{
    return AsString(a)->text == AsString(b)->text;
}

// Must agree with EqualStrings: equal units give equal hashes because nothing but the units goes
// in. Appending to a mutable string therefore changes its hash.
CFHashCode HashString(const CFObject* object) noexcept
{
    CFHashCode h = 1469598103934665603ull;  // FNV-1a over the code units
    for (const char16_t unit : AsString(object)->text)
        h = (h ^ unit) * 1099511628211ull;
    return h;
}

const macsys::CFRuntimeClass kStringClass = {"CFString", &FinalizeString, &EqualStrings,
                                             &HashString};

// The single place where string objects are built. The header starts out zeroed and is then
// initialised with the string type, whose first use here also registers the class.
__CFString* NewString(std::u16string text, bool isMutable = false, CFIndex maxLength = 0)
{
    auto* s = new __CFString{{}, isMutable, maxLength, std::move(text)};
    macsys::InitCFObject(s->base, CFStringGetTypeID());
    return s;
}

const __CFString* Check(CFStringRef s, const char* call)
{
    return AsString(macsys::CheckCFObject(s, CFStringGetTypeID(), call));
}

// Returns the caller's own pointer because Check gives back a const one. An immutable string is
// reported and yields null, so callers need test only for null.
__CFString* CheckMutable(CFMutableStringRef s, const char* call)
{
    const __CFString* checked = Check(s, call);
    if (checked == nullptr)
        return nullptr;
    if (!checked->isMutable) {
        macsys::ReportCFMisuse(call, "string is immutable");
        return nullptr;
    }
    return s;
}

bool IsUTF16(CFStringEncoding e)
{
    return e == kCFStringEncodingUTF16 || e == kCFStringEncodingUTF16BE ||
           e == kCFStringEncodingUTF16LE;
}

// The bytes FE FF style of order matters here: 20 AC gives 0x20AC when bigEndian is set and 0xAC20
// when not. The loop would drop an odd last byte, so Decode refuses odd counts before calling.
std::u16string UTF16FromBytes(const UInt8* bytes, std::size_t count, bool bigEndian)
{
    std::u16string out;
    out.reserve(count / 2);
    for (std::size_t i = 0; i + 1 < count; i += 2)
        out += bigEndian ? char16_t(bytes[i] << 8 | bytes[i + 1])
                         : char16_t(bytes[i + 1] << 8 | bytes[i]);
    return out;
}

// Gives nullopt for bytes the encoding doesn't allow and for an encoding not listed. The external
// flag matters only for kCFStringEncodingUTF16 without a byte order mark. UTF-16 input isn't
// checked for unpaired surrogates, so these can end up in a string.
std::optional<std::u16string> Decode(const UInt8* bytes, std::size_t count,
                                     CFStringEncoding encoding, bool external)
{
    const std::string_view view(reinterpret_cast<const char*>(bytes), count);
    switch (encoding) {
    case kCFStringEncodingMacRoman: return macsys::MacRomanToUTF16(view);
    case kCFStringEncodingASCII:
    case kCFStringEncodingISOLatin1: {
        // ASCII refuses bytes from 0x80 up; the Latin-1 limit of 0x100 lets every byte through. In
        // both, the byte value is the code unit.
        const unsigned limit = encoding == kCFStringEncodingASCII ? 0x80 : 0x100;
        std::u16string out;
        for (std::size_t i = 0; i < count; ++i) {
            if (bytes[i] >= limit)
                return std::nullopt;
            out += char16_t(bytes[i]);
        }
        return out;
    }
    case kCFStringEncodingUTF8: return macsys::UTF8ToUTF16(view);
    // With the order fixed by the encoding, a leading byte order mark is kept as an ordinary
    // character, unlike in the case below.
    case kCFStringEncodingUTF16BE:
    case kCFStringEncodingUTF16LE:
        if (count % 2 != 0)
            return std::nullopt;
        return UTF16FromBytes(bytes, count, encoding == kCFStringEncodingUTF16BE);
    case kCFStringEncodingUTF16: {
        if (count % 2 != 0)
            return std::nullopt;
        bool bigEndian = external;  // an external representation without a mark is big-endian
        // A mark overrides the default order and is dropped from the text: FE FF 00 41 becomes the
        // single unit 0x0041. Without one, data that isn't external is read in the machine's own
        // order.
        if (count >= 2 &&
            ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE))) {
            bigEndian = bytes[0] == 0xFE;
            bytes += 2, count -= 2;
        } else if (!external) {
            bigEndian = std::endian::native == std::endian::big;
        }
        return UTF16FromBytes(bytes, count, bigEndian);
    }
    default: return std::nullopt;
    }
}

// One unit becomes one byte, and a single unit without a byte fails the whole text. Encode relies
// on that failure to decide whether to try again with composed text.
std::optional<std::string> EncodeLatin(std::u16string_view text, CFStringEncoding encoding)
{
    if (encoding == kCFStringEncodingMacRoman)
        return macsys::UTF16ToMacRoman(text);
    const char16_t limit = encoding == kCFStringEncodingASCII ? 0x80 : 0x100;
    std::string out;
    for (const char16_t unit : text) {
        if (unit >= limit)
            return std::nullopt;
        out += char(unit);
    }
    return out;
}

// Canonical composition or decomposition through GLib; nullopt for text
// that is not well-formed UTF-16.
std::optional<std::u16string> Normalize(std::u16string_view text, GNormalizeMode mode)
{
    const auto utf8 = macsys::UTF16ToUTF8(text);
    if (!utf8)
        return std::nullopt;
    // GLib allocates the result, so it has to be released with g_free rather than delete. A null
    // result means that GLib found the UTF-8 invalid.
    std::unique_ptr<gchar, decltype(&g_free)> normalized(
        g_utf8_normalize(utf8->data(), gssize(utf8->size()), mode), &g_free);
    if (!normalized)
        return std::nullopt;
    return macsys::UTF8ToUTF16(normalized.get());
}

std::optional<std::string> Encode(std::u16string_view text, CFStringEncoding encoding)
{
    switch (encoding) {
    case kCFStringEncodingMacRoman:
    case kCFStringEncodingASCII:
    case kCFStringEncodingISOLatin1: {
        // The text is tried as it stands first, so normalisation costs nothing in the usual case.
        // For example, "e" followed by U+0301 fails here, composes to U+00E9 and then encodes as
        // Mac Roman byte 0x8E. For ASCII the second attempt fails too, as 0xE9 is over its limit.
        if (auto direct = EncodeLatin(text, encoding))
            return direct;
        // Decomposed text (as HFS+ names are stored) may still have a
        // byte for each composed character.
        const auto composed = Normalize(text, G_NORMALIZE_NFC);
        // If composing changed nothing, a second attempt would fail just like the first.
        if (!composed || *composed == text)
            return std::nullopt;
        return EncodeLatin(*composed, encoding);
    }
    case kCFStringEncodingUTF8: return macsys::UTF16ToUTF8(text);
    case kCFStringEncodingUTF16:
    case kCFStringEncodingUTF16BE:
    case kCFStringEncodingUTF16LE: {
        // Plain UTF-16 is written in the machine's own order and without a byte order mark, which
        // matches how Decode reads unmarked data that isn't external.
        const bool bigEndian =
            encoding == kCFStringEncodingUTF16BE ||
            (encoding == kCFStringEncodingUTF16 && std::endian::native == std::endian::big);
        std::string out;
        for (const char16_t unit : text) {
            const char hi = char(unit >> 8), lo = char(unit & 0xFF);
            out += bigEndian ? hi : lo;
            out += bigEndian ? lo : hi;
        }
        return out;
    }
    default: return std::nullopt;
    }
}

// Joins surrogate pairs so that comparison works on whole characters. Comparing units instead
// would sort U+10000 and above, whose units start at 0xD800, before U+E000 to U+FFFF.
std::u32string CodePoints(std::u16string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra increment skips the low half just used.
            out += char32_t(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out += char32_t(unit);  // an unpaired surrogate stands for itself
        }
    }
    return out;
}

// Simple case folding: upper then lower maps every case variant of a letter
// (final sigma included) to one value.
char32_t Fold(char32_t c) { return char32_t(g_unichar_tolower(g_unichar_toupper(gunichar(c)))); }

// Guards the constant table in __CFStringMakeConstantString for both lookup and insertion, so two
// threads can't create the same literal twice.
std::mutex gConstantsLock;

}  // namespace

// The class is registered on the first call. Initialisation of a local static is thread-safe, so
// concurrent first calls register it once and get the same id.
CFTypeID CFStringGetTypeID()
{
    static const CFTypeID id = macsys::RegisterCFClass(kStringClass);
    return id;
}

// A bad range is reported, but bytes that don't decode just give null. A null pointer with a count
// of zero is allowed and makes an empty string.
CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation)
{
    if (numBytes < 0 || (bytes == nullptr && numBytes > 0)) {
        macsys::ReportCFMisuse("CFStringCreateWithBytes", "bad byte range");
        return nullptr;
    }
    auto text = Decode(bytes, std::size_t(numBytes), encoding, isExternalRepresentation);
    return text ? NewString(std::move(*text)) : nullptr;
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr,
                                      CFStringEncoding encoding)
{
    if (cStr == nullptr) {
        macsys::ReportCFMisuse("CFStringCreateWithCString", "NULL string");
        return nullptr;
    }
    // strlen stops at the first zero byte, so the terminator isn't part of the text and nothing
    // after an embedded zero is read.
    return CFStringCreateWithBytes(alloc, reinterpret_cast<const UInt8*>(cStr),
                                   CFIndex(std::strlen(cStr)), encoding, false);
}

CFStringRef CFStringCreateWithPascalString(CFAllocatorRef alloc, ConstStr255Param pStr,
                                           CFStringEncoding encoding)
{
    if (pStr == nullptr) {
        macsys::ReportCFMisuse("CFStringCreateWithPascalString", "NULL string");
        return nullptr;
    }
    // The first byte is the length, 0 to 255, and the text starts right after it.
    return CFStringCreateWithBytes(alloc, pStr + 1, pStr[0], encoding, false);
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex numChars)
{
    if (numChars < 0 || (chars == nullptr && numChars > 0)) {
        macsys::ReportCFMisuse("CFStringCreateWithCharacters", "bad character range");
        return nullptr;
    }
    return NewString(
        std::u16string(reinterpret_cast<const char16_t*>(chars), std::size_t(numChars)));
}

CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef theString)
{
    const __CFString* s = Check(theString, "CFStringCreateCopy");
    if (s == nullptr)
        return nullptr;
    // An immutable string can't change, so sharing it with one more retain serves as a copy. A
    // mutable one needs its own text, or later appends would show through in the copy.
    if (!s->isMutable)
        return static_cast<CFStringRef>(CFRetain(s));
    return NewString(s->text);
}

// The same literal gives the same object each time, so constants can be compared by pointer. A
// null argument is treated as the empty string.
CFStringRef __CFStringMakeConstantString(const char* cStr)
{
    // Never destroyed: constants outlive every static destructor that may
    // still use them.
    static auto& constants = *new std::map<std::string, __CFString*, std::less<>>;
    const std::string_view key(cStr ? cStr : "");
    std::lock_guard lock(gConstantsLock);
    if (const auto it = constants.find(key); it != constants.end())
        return it->second;
    auto text = macsys::UTF8ToUTF16(key);
    // Mac Roman gives a character to every byte, so this fallback can't fail and text is set from
    // here on.
    if (!text) {
        macsys::ReportCFMisuse("CFSTR", "literal is not UTF-8; read as Mac Roman");
        text = macsys::MacRomanToUTF16(key);
    }
    __CFString* s = NewString(std::move(*text));
    // Made immortal before it enters the table, since the table hands out the same pointer again
    // and again without retaining it.
    macsys::MakeCFObjectImmortal(s->base);
    constants.emplace(std::string(key), s);
    return s;
}

CFIndex CFStringGetLength(CFStringRef theString)
{
    const __CFString* s = Check(theString, "CFStringGetLength");
    return s ? CFIndex(s->text.size()) : 0;
}

UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx)
{
    const __CFString* s = Check(theString, "CFStringGetCharacterAtIndex");
    if (s == nullptr)
        return 0;
    if (idx < 0 || std::size_t(idx) >= s->text.size()) {
        macsys::ReportCFMisuse("CFStringGetCharacterAtIndex", "index out of range");
        return 0;
    }
    return s->text[std::size_t(idx)];
}

void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer)
{
    const __CFString* s = Check(theString, "CFStringGetCharacters");
    if (s == nullptr)
        return;
    const auto size = CFIndex(s->text.size());
    // The order of the tests matters: once location is known to lie within 0 to size, size -
    // location can't overflow, whereas location + length could. With size 5 and location 3, a
    // length of up to 2 passes. An empty range at the very end is valid.
    if (range.location < 0 || range.length < 0 || range.location > size ||
        range.length > size - range.location || (buffer == nullptr && range.length > 0)) {
        macsys::ReportCFMisuse("CFStringGetCharacters", "range out of bounds");
        return;
    }
    std::copy_n(s->text.data() + range.location, range.length, buffer);
}

// Returns null for every string and encoding, because the text is held as UTF-16 and there is no
// byte buffer to point at. Callers have to fall back to CFStringGetCString.
const char* CFStringGetCStringPtr(CFStringRef theString, CFStringEncoding)
{
    Check(theString, "CFStringGetCStringPtr");
    return nullptr;
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding)
{
    if (length < 0)
        return kCFNotFound;
    // A unit needs at most three bytes in UTF-8; a surrogate pair needs four for its two units,
    // well under six. The result leaves out the terminator, so for 10 units CFStringGetCString
    // needs 31 bytes to be sure of success.
    if (encoding == kCFStringEncodingUTF8)
        return length * 3;
    if (IsUTF16(encoding))
        return length * 2;
    return length;
}

Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding)
{
    if (buffer == nullptr || bufferSize <= 0) {
        macsys::ReportCFMisuse("CFStringGetCString", "no buffer");
        return false;
    }
    // Cleared before anything else can fail, so the buffer holds an empty string whenever false is
    // returned from here on.
    buffer[0] = '\0';
    const __CFString* s = Check(theString, "CFStringGetCString");
    if (s == nullptr)
        return false;
    const auto bytes = Encode(s->text, encoding);
    // Equality fails as well, because the terminator needs a byte: five bytes of text need a
    // bufferSize of 6. Text that is too long is refused, not cut.
    if (!bytes || CFIndex(bytes->size()) >= bufferSize)
        return false;
    std::memcpy(buffer, bytes->data(), bytes->size());
    buffer[bytes->size()] = '\0';
    return true;
}

Boolean CFStringGetPascalString(CFStringRef theString, StringPtr buffer, CFIndex bufferSize,
                                CFStringEncoding encoding)
{
    if (buffer == nullptr || bufferSize <= 0) {
        macsys::ReportCFMisuse("CFStringGetPascalString", "no buffer");
        return false;
    }
    buffer[0] = 0;
    const __CFString* s = Check(theString, "CFStringGetPascalString");
    if (s == nullptr)
        return false;
    const auto bytes = Encode(s->text, encoding);
    // One byte goes to the length, and that byte can count no further than 255. A bufferSize of
    // 256 or more gives 255, and a bufferSize of 1 has room only for the empty string.
    const CFIndex room = std::min<CFIndex>(bufferSize - 1, 255);
    if (!bytes || CFIndex(bytes->size()) > room)
        return false;
    std::memcpy(buffer + 1, bytes->data(), bytes->size());
    buffer[0] = UInt8(bytes->size());
    return true;
}

CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2,
                                   CFStringCompareFlags compareOptions)
{
    const __CFString* a = Check(theString1, "CFStringCompare");
    const __CFString* b = Check(theString2, "CFStringCompare");
    // The result type has no value for an error, so a bad argument reads as "less than".
    if (a == nullptr || b == nullptr)
        return kCFCompareLessThan;
    if (compareOptions & (kCFCompareLocalized | kCFCompareNumerically))
        macsys::ReportCFMisuse("CFStringCompare",
                               "localized and numeric comparison are not provided; ignored");

    std::u16string_view left = a->text, right = b->text;
    std::optional<std::u16string> leftNFD, rightNFD;
    if (compareOptions & kCFCompareNonliteral) {
        leftNFD = Normalize(left, G_NORMALIZE_NFD);
        rightNFD = Normalize(right, G_NORMALIZE_NFD);
        // Both sides switch together or not at all; comparing a decomposed text with an untouched
        // one would make equal text differ. The views point into the two optionals, which must
        // therefore outlive the comparison.
        if (leftNFD && rightNFD)
            left = *leftNFD, right = *rightNFD;
    }
    std::u32string x = CodePoints(left), y = CodePoints(right);
    // Folding maps one code point to one code point, so lengths stay the same and "ß" doesn't
    // match "ss".
    if (compareOptions & kCFCompareCaseInsensitive) {
        std::transform(x.begin(), x.end(), x.begin(), Fold);
        std::transform(y.begin(), y.end(), y.begin(), Fold);
    }
    // Compares by code point value, not by dictionary order, and a prefix sorts first: "abc" is
    // less than "abcd".
    const int order = x.compare(y);
    return order < 0 ? kCFCompareLessThan : order > 0 ? kCFCompareGreaterThan : kCFCompareEqualTo;
}

CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex maxLength)
{
    if (maxLength < 0) {
        macsys::ReportCFMisuse("CFStringCreateMutable", "negative maximum length");
        return nullptr;
    }
    return NewString(std::u16string(), true, maxLength);
}

CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef, CFIndex maxLength,
                                             CFStringRef theString)
{
    const __CFString* s = Check(theString, "CFStringCreateMutableCopy");
    if (s == nullptr)
        return nullptr;
    // A copy may fill the limit exactly; a longer source is refused rather than cut.
    if (maxLength < 0 || (maxLength > 0 && CFIndex(s->text.size()) > maxLength)) {
        macsys::ReportCFMisuse("CFStringCreateMutableCopy", "string longer than maximum length");
        return nullptr;
    }
    return NewString(s->text, true, maxLength);
}

namespace {

// Shared end of the append calls. With a limit of 5 and 3 units present, 2 more fit, while 3 more
// are reported and leave the string as it was.
void Append(CFMutableStringRef theString, std::u16string_view more, const char* call)
{
    __CFString* s = CheckMutable(theString, call);
    if (s == nullptr)
        return;
    if (s->maxLength > 0 && CFIndex(s->text.size() + more.size()) > s->maxLength) {
        macsys::ReportCFMisuse(call, "result longer than maximum length");
        return;
    }
    s->text += more;
}

}  // namespace

void CFStringAppend(CFMutableStringRef theString, CFStringRef appendedString)
{
    const __CFString* more = Check(appendedString, "CFStringAppend");
    if (more == nullptr)
        return;
    const std::u16string copy = more->text;  // appending a string to itself
    Append(theString, copy, "CFStringAppend");
}

void CFStringAppendCharacters(CFMutableStringRef theString, const UniChar* chars, CFIndex numChars)
{
    if (numChars < 0 || (chars == nullptr && numChars > 0)) {
        macsys::ReportCFMisuse("CFStringAppendCharacters", "bad character range");
        return;
    }
    Append(theString,
           std::u16string_view(reinterpret_cast<const char16_t*>(chars), std::size_t(numChars)),
           "CFStringAppendCharacters");
}

void CFStringAppendCString(CFMutableStringRef theString, const char* cStr,
                           CFStringEncoding encoding)
{
    if (cStr == nullptr) {
        macsys::ReportCFMisuse("CFStringAppendCString", "NULL string");
        return;
    }
    // Decoded in full before the target is touched, so invalid bytes leave the string unchanged.
    const auto text =
        Decode(reinterpret_cast<const UInt8*>(cStr), std::strlen(cStr), encoding, false);
    if (!text) {
        macsys::ReportCFMisuse("CFStringAppendCString", "bytes not valid in the encoding");
        return;
    }
    Append(theString, *text, "CFStringAppendCString");
}
