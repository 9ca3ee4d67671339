#include "support/IccFixtures.h"

#include <platform/Unicode.h>

#include <lcms2.h>

namespace zptest {

std::string ProfileWithDescription(const std::string& description)
{
    // lcms2 writes each wchar_t as one UTF-16 unit of the tag, so the text
    // goes in as UTF-16 units, a character past U+FFFF as its surrogates.
    std::optional<std::u16string> utf16 = macsys::UTF8ToUTF16(description);
    if (!utf16)
        return {};
    std::wstring wide(utf16->begin(), utf16->end());
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsSetProfileVersion(profile, 4.3);
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetWide(mlu, "en", "US", wide.c_str());
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

std::string EpsWithProfile(const std::string& profile)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string digitsOfProfile;
    for (unsigned char b : profile) {
        digitsOfProfile += digits[b >> 4];
        digitsOfProfile += digits[b & 15];
    }
    std::string hex;  // "% "-led lines of 64 digits
    for (std::size_t at = 0; at < digitsOfProfile.size(); at += 64)
        hex += "% " + digitsOfProfile.substr(at, 64) + "\n";
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 72\n%%EndComments\n"
           "%%BeginICCProfile: (Test) -1 Hex\n" +
           hex + "%%EndICCProfile\nshowpage\n%%EOF\n";
}

}  // namespace zptest
