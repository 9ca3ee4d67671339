#include "Q8_Library_CommonFunctions.h"

#include <LaunchServices.h>
#include <TextUtils.h>

#include "core/Registration.h"

static const unsigned char kEmptyPString[1] = {0};

void GETSTRING(unsigned char* buffer, long index, long)
{
    XTCopyPString(kEmptyPString, buffer);
    QXStringRef string = nullptr;
    if (XTGetResourceString(kZorvaneStringList, static_cast<SInt32>(index), G_ResSpecRef,
                            &string) != 0 ||
        string == nullptr)
        return;
    GetLocalStringFromQXStringRef(string, reinterpret_cast<char*>(buffer), 1, -1);
    XTDisposeString(string);
}

void GetLocalStringFromQXStringRef(QXStringRef text, char* buffer, unsigned long, long)
{
    auto* pascal = reinterpret_cast<unsigned char*>(buffer);
    pascal[0] = 0;
    if (text == nullptr)
        return;
#if HOST_GENERATION == 8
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
    if (!CFStringGetPascalString(cf, pascal, 255, kCFStringEncodingMacRoman))
        CFStringGetPascalString(cf, pascal, 255, kCFStringEncodingUTF8);
    CFRelease(cf);
#endif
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
    CFStringGetPascalString(display, name, 255, kCFStringEncodingMacRoman);
    CFRelease(display);
}

Boolean StringsAreEqual(ConstStr255Param a, ConstStr255Param b)
{
#if HOST_GENERATION >= 9
    return XTComparePString(a, b) == 0;
#else
    return CompareString(a, b, nullptr) == 0;
#endif
}

void Enable1Control(long item) { XTSetItemState(static_cast<SInt32>(item), kItemEnabled); }
void Disable1Control(long item) { XTSetItemState(static_cast<SInt32>(item), kItemDisabled); }
void Hide1Control(long item) { XTSetItemState(static_cast<SInt32>(item), kItemHidden); }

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

void LaunchWebPageURL(SInt16 selector)
{
    const long entry = WebPageEntry(selector);
    if (entry == 0)
        return;
    Str255 address;
    GETSTRING(address, entry, 0);
    if (address[0] == 0)
        return;
    CFStringRef text = CFStringCreateWithPascalString(kCFAllocatorDefault, address,
                                                      kCFStringEncodingMacRoman);
    if (text == nullptr)
        return;
    CFURLRef url = CFURLCreateWithString(nullptr, text, nullptr);
    CFRelease(text);
    if (url == nullptr)
        return;
    LSOpenCFURLRef(url, nullptr);
    CFRelease(url);
}
