#include "Q8_Library_CommonFunctions.h"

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
    CFStringRef cf = nullptr;
    if (XTCopyCFString(text, &cf) != 0 || cf == nullptr)
        return;
    if (!CFStringGetPascalString(cf, pascal, 255, kCFStringEncodingMacRoman))
        CFStringGetPascalString(cf, pascal, 255, kCFStringEncodingUTF8);
    CFRelease(cf);
}

Boolean StringsAreEqual(ConstStr255Param a, ConstStr255Param b)
{
    return XTComparePString(a, b) == 0;
}
