#include "Q8_Library_CommonFunctions.h"
#include "XTBuildSwitches.h"

#include <LaunchServices.h>
#include <Resources.h>
#include <TextUtils.h>

#include <algorithm>
#include <cstring>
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
