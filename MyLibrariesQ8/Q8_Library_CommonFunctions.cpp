#include "Q8_Library_CommonFunctions.h"
#include "XTBuildSwitches.h"

#include <LaunchServices.h>
#include <Resources.h>
#include <TextUtils.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#if XT_BUNDLE_RESOURCES
static const unsigned char kEmptyPString[1] = {0};

void GetListString(unsigned char* buffer, SInt32 list, XTResSpecRef resources, long index)
{
    XTCopyPString(kEmptyPString, buffer);
    QXStringRef string = nullptr;
    if (XTGetResourceString(list, static_cast<SInt32>(index), resources, &string) != 0 ||
        string == nullptr)
        return;
    GetLocalStringFromQXStringRef(string, reinterpret_cast<char*>(buffer), 1, -1);
    XTDisposeString(string);
}
#else
// Generation 7's host has no string lookup: the list is a 'STR#' resource of
// the plug-in's own resource file.
void GetListString(unsigned char* buffer, SInt32 list, XTResSpecRef, long index)
{
    GetIndString(buffer, static_cast<SInt16>(list), static_cast<SInt16>(index));
}
#endif

void GetLocalStringFromQXStringRef(QXStringRef text, char* buffer, unsigned long, long)
{
    auto* pascal = reinterpret_cast<unsigned char*>(buffer);
    pascal[0] = 0;
    if (text == nullptr)
        return;
#if XT_ERROR_FRAMES
    // The host's Unicode helper writes the text in the local encoding, cut
    // to what a length-prefixed string holds; a failure of any of the calls
    // is raised in the frame and leaves the empty string.
    xterrorframe frame = {sizeof frame, 0};
    if (XTPushErrorFrame(&frame) != 0)
        return;
    char local[256] = {0};
    UInt32 length = 0;
    const UniChar* units = nullptr;
    if (XTGetStringLength(text, &length) == 0 && XTGetUniCharBuffer(text, &units) == 0)
        XTUniCharsToLocalText(units, length, local, sizeof local, nullptr);
    if (XTPopErrorFrame(&frame) == 0)
        CopyCStringToPascal(local, pascal);
#else
    CFStringRef cf = nullptr;
    if (XTCopyCFString(text, &cf) != 0 || cf == nullptr)
        return;
    CFStringToPString(cf, pascal, 255);
    CFRelease(cf);
#endif
}

// The path's names joined by colons into `pascal` when the whole path fits
// in `maxBytes`; else the names from the volume down that fit, each with its
// colon, the last name (the item itself) never among them, and false.
static Boolean JoinPathNames(const std::vector<std::string>& names, unsigned char* pascal,
                             long maxBytes)
{
    std::string path;
    for (size_t i = 0; i < names.size(); ++i)
        path += (i == 0 ? "" : ":") + names[i];
    const bool whole = long(path.size()) <= maxBytes;
    if (!whole) {
        path.clear();
        for (size_t i = 0; i + 1 < names.size(); ++i) {
            if (long(path.size() + names[i].size() + 1) > maxBytes)
                break;
            path += names[i] + ":";
        }
    }
    std::memcpy(pascal + 1, path.data(), path.size());
    pascal[0] = static_cast<unsigned char>(path.size());
    return whole;
}

// Each name of a path in UTF-16, split at its colons, as `encode` writes it.
template <class Encode>
static std::vector<std::string> EncodePathNames(const UniChar* units, size_t length, Encode encode)
{
    std::vector<std::string> names;
    size_t begin = 0;
    for (size_t i = 0; i <= length; ++i) {
        if (i == length || units[i] == ':') {
            names.push_back(encode(units + begin, i - begin));
            begin = i + 1;
        }
    }
    return names;
}

#if XT_ERROR_FRAMES
Boolean GetLocalPathFromQXStringRef(QXStringRef path, unsigned char* pascal, long maxBytes)
{
    pascal[0] = 0;
    maxBytes = std::clamp(maxBytes, 0L, 255L);
    if (path == nullptr)
        return true;
    // The host's Unicode helper writes each name in the local encoding on its
    // own; a failure of any of the calls is raised in the frame and leaves
    // the empty string.
    xterrorframe frame = {sizeof frame, 0};
    if (XTPushErrorFrame(&frame) != 0)
        return true;
    std::vector<std::string> names;
    UInt32 length = 0;
    const UniChar* units = nullptr;
    if (XTGetStringLength(path, &length) == 0 && XTGetUniCharBuffer(path, &units) == 0)
        names = EncodePathNames(units, length, [](const UniChar* name, size_t count) {
            char local[256] = {0};
            XTUniCharsToLocalText(name, UInt32(count), local, sizeof local, nullptr);
            return std::string(local);
        });
    if (XTPopErrorFrame(&frame) != 0)
        return true;
    return JoinPathNames(names, pascal, maxBytes);
}
#else
// A name in Mac Roman when it can be spelt so, else in UTF-8.
static std::string EncodeName(const UniChar* name, size_t count)
{
    CFStringRef text = CFStringCreateWithCharacters(kCFAllocatorDefault, name, CFIndex(count));
    if (text == nullptr)
        return {};
    std::vector<char> bytes(
        size_t(CFStringGetMaximumSizeForEncoding(CFIndex(count), kCFStringEncodingUTF8)) + 1);
    std::string encoded;
    if (CFStringGetCString(text, bytes.data(), CFIndex(bytes.size()), kCFStringEncodingMacRoman) ||
        CFStringGetCString(text, bytes.data(), CFIndex(bytes.size()), kCFStringEncodingUTF8))
        encoded = bytes.data();
    CFRelease(text);
    return encoded;
}

Boolean GetLocalPathFromQXStringRef(QXStringRef path, unsigned char* pascal, long maxBytes)
{
    pascal[0] = 0;
    maxBytes = std::clamp(maxBytes, 0L, 255L);
    CFStringRef cf = nullptr;
    if (path == nullptr || XTCopyCFString(path, &cf) != 0 || cf == nullptr)
        return true;
    std::vector<UniChar> units(size_t(CFStringGetLength(cf)));
    CFStringGetCharacters(cf, CFRangeMake(0, CFIndex(units.size())), units.data());
    CFRelease(cf);
    return JoinPathNames(EncodePathNames(units.data(), units.size(), EncodeName), pascal, maxBytes);
}
#endif

// The end of the last whole UTF-8 character within the first `limit` of
// `length` bytes: a cut never leaves the lead bytes of a character without
// their continuation bytes.
static long UTF8CharacterEnd(const unsigned char* bytes, long length, long limit)
{
    if (limit >= length)
        return length;
    long end = limit;
    while (end > 0 && (bytes[end] & 0xC0) == 0x80)
        --end;
    return end;
}

void CFStringToPString(CFStringRef text, unsigned char* pascal, long maxBytes)
{
    pascal[0] = 0;
    maxBytes = std::clamp(maxBytes, 0L, 255L);
    if (text == nullptr)
        return;
    if (CFStringGetPascalString(text, pascal, maxBytes + 1, kCFStringEncodingMacRoman))
        return;
    // Too long, or a character Mac Roman lacks: the whole text in Mac Roman
    // when it can be, else in UTF-8, then cut.
    CFIndex length = CFStringGetLength(text);
    std::vector<char> bytes(
        size_t(CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8)) + 1);
    long kept = 0;
    if (CFStringGetCString(text, bytes.data(), CFIndex(bytes.size()), kCFStringEncodingMacRoman)) {
        kept = std::min(long(std::strlen(bytes.data())), maxBytes);
    } else if (CFStringGetCString(text, bytes.data(), CFIndex(bytes.size()),
                                  kCFStringEncodingUTF8)) {
        const auto* utf8 = reinterpret_cast<const unsigned char*>(bytes.data());
        kept = UTF8CharacterEnd(utf8, long(std::strlen(bytes.data())), maxBytes);
    }
    std::memcpy(pascal + 1, bytes.data(), size_t(kept));
    pascal[0] = static_cast<unsigned char>(kept);
}

UInt8 PStringCutLength(ConstStr255Param text, long maxBytes)
{
    long length = text[0];
    if (length <= maxBytes)
        return static_cast<UInt8>(length);
    CFStringRef utf8 = CFStringCreateWithBytes(kCFAllocatorDefault, text + 1, length,
                                               kCFStringEncodingUTF8, false);
    if (utf8 == nullptr)
        return static_cast<UInt8>(std::max(maxBytes, 0L));  // Mac Roman: every byte a character
    CFRelease(utf8);
    return static_cast<UInt8>(UTF8CharacterEnd(text + 1, length, std::max(maxBytes, 0L)));
}

void GetFileNameFromFileFSSpec(FSSpec file, unsigned char* name)
{
    name[0] = 0;
    FSRef ref;
    if (FSpMakeFSRef(&file, &ref) != noErr)
        return;
    CFStringRef display = nullptr;
    if (LSCopyDisplayNameForRef(&ref, &display) != noErr || display == nullptr)
        return;
    CFStringToPString(display, name, 255);
    CFRelease(display);
}

Boolean StringsAreEqual(ConstStr255Param a, ConstStr255Param b)
{
#if XT_HOST_NAME_COMPARE
    return XTComparePString(a, b) == 0;
#else
    return CompareString(a, b, nullptr) == 0;
#endif
}

void Enable1Control(long item) { XTSetItemState(static_cast<SInt32>(item), kXDItemEnabled); }
void Disable1Control(long item) { XTSetItemState(static_cast<SInt32>(item), kXDItemDisabled); }
void Hide1Control(long item) { XTSetItemState(static_cast<SInt32>(item), kXDItemHidden); }

Boolean MyIsBtnChecked(long item)
{
    SInt32 value = 0;
    XTButtonGetValue(static_cast<SInt32>(item), &value);
    return value == 1;
}

Boolean IsADialogOpen()
{
    const xtmodaldialogstate* state = nullptr;
    if (XTGetModalDialogState(&state) != 0 || state == nullptr)
        return false;
    return state->openCount != 0;
}

Boolean IsXTensionRunning(UInt32 xtensionCode)
{
    SInt32 status = 0;
    XTGetXTensionStatus(xtensionCode, &status);
    return status != 0 && status != -1;
}

// The string-list entries of the web pages, by selector.
static long WebPageEntry(SInt16 selector)
{
    switch (selector) {
    case kMakerHomePage: return kMakerHomePageEntry;
    default: return 0;
    }
}

void LaunchWebPageURLOfList(SInt16 selector, SInt32 list, XTResSpecRef resources)
{
    const long entry = WebPageEntry(selector);
    if (entry == 0)
        return;
    Str255 address;
    GetListString(address, list, resources, entry);
    if (address[0] == 0)
        return;
    CFStringRef text =
        CFStringCreateWithPascalString(kCFAllocatorDefault, address, kCFStringEncodingMacRoman);
    if (text == nullptr)
        return;
    CFURLRef url = CFURLCreateWithString(nullptr, text, nullptr);
    CFRelease(text);
    if (url == nullptr)
        return;
    LSOpenCFURLRef(url, nullptr);
    CFRelease(url);
}
