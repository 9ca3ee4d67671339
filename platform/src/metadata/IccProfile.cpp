// Choosing the container reader by the file's leading bytes, and reading a
// profile's description with lcms2.
#include "platform/IccProfile.h"

#include <cstring>
#include <cwchar>
#include <lcms2.h>
#include <memory>

#include "metadata/EmbeddedProfile.h"

namespace macsys {
namespace icc {

std::optional<ProfileBytes> FindEmbeddedProfile(ByteSource& src) {
    uint8_t magic[4] = {};
    if (!src.Read(0, 4, magic)) return std::nullopt;  // nothing shorter holds a profile
    if (std::memcmp(magic, "II*\0", 4) == 0 || std::memcmp(magic, "MM\0*", 4) == 0)
        return FindTiffProfile(src);
    if (magic[0] == 0xFF && magic[1] == 0xD8) return FindJpegProfile(src);
    if (std::memcmp(magic, "\x89PNG", 4) == 0) return FindPngProfile(src);
    if (std::memcmp(magic, "8BPS", 4) == 0) return FindPsdProfile(src);
    if (std::memcmp(magic, "%!PS", 4) == 0 || std::memcmp(magic, "\xC5\xD0\xD3\xC6", 4) == 0)
        return FindEpsProfile(src);
    return std::nullopt;
}

namespace {

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Whether `s` is well-formed UTF-8: shortest forms only, no surrogates,
// nothing past U+10FFFF.
bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        auto lead = static_cast<uint8_t>(s[i]);
        size_t extra;
        uint32_t cp;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07;
        } else {
            return false;
        }
        if (s.size() - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<uint8_t>(s[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = cp << 6 | (next & 0x3F);
        }
        static constexpr uint32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kShortest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// lcms2 hands a description over as wchar_t, filled in one of two ways.
// From a v4 'mluc' tag each element is one UTF-16 code unit, so surrogate
// pairs arrive as two elements. From a v2 'desc' tag each element is one
// byte of its (nominally 7-bit) ASCII text, widened from a signed char, so
// bytes 0x80 to 0xFF arrive sign-extended. Such bytes are taken as UTF-8
// when they form it, and otherwise as Latin-1.
std::string WideToUtf8(const std::vector<wchar_t>& wide) {
    bool narrow = false;
    for (wchar_t w : wide) narrow = narrow || (w < 0 && w >= -128);
    std::string out;
    if (narrow) {
        std::string bytes;
        for (wchar_t w : wide) bytes += static_cast<char>(static_cast<uint8_t>(w));
        if (IsValidUtf8(bytes)) return bytes;
        for (char c : bytes) AppendUtf8(out, static_cast<uint8_t>(c));
        return out;
    }
    constexpr uint32_t kReplacement = 0xFFFD;
    for (size_t i = 0; i < wide.size(); ++i) {
        auto unit = static_cast<uint32_t>(wide[i]);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size()) {
            auto low = static_cast<uint32_t>(wide[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        bool valid = unit <= 0x10FFFF && !(unit >= 0xD800 && unit <= 0xDFFF);
        AppendUtf8(out, valid ? unit : kReplacement);
    }
    return out;
}

void IgnoreLcmsError(cmsContext, cmsUInt32Number, const char*) {}

struct ContextDeleter {
    void operator()(cmsContext context) const { cmsDeleteContext(context); }
};
struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};

}  // namespace
}  // namespace icc

std::optional<std::string> IccProfileDescription(const uint8_t* profile, size_t size) {
    if (profile == nullptr || size == 0 || size > icc::kMaxProfileSize) return std::nullopt;
    // A context of our own keeps the silenced error handler away from every
    // other user of lcms2 in the process (cairo, the host).
    std::unique_ptr<_cmsContext_struct, icc::ContextDeleter> context(cmsCreateContext(nullptr, nullptr));
    if (!context) return std::nullopt;
    cmsSetLogErrorHandlerTHR(context.get(), icc::IgnoreLcmsError);
    std::unique_ptr<void, icc::ProfileCloser> handle(
        cmsOpenProfileFromMemTHR(context.get(), profile, static_cast<cmsUInt32Number>(size)));
    if (!handle) return std::nullopt;

    cmsUInt32Number bytes = cmsGetProfileInfo(handle.get(), cmsInfoDescription, "en", "US", nullptr, 0);
    if (bytes < 2 * sizeof(wchar_t)) return std::nullopt;  // none, or only the terminator
    std::vector<wchar_t> wide(bytes / sizeof(wchar_t));
    cmsGetProfileInfo(handle.get(), cmsInfoDescription, "en", "US", wide.data(), bytes);
    wide.resize(std::wcslen(wide.data()));  // up to the first NUL, as the tag intends
    if (wide.empty()) return std::nullopt;
    return icc::WideToUtf8(wide);
}

std::optional<std::vector<uint8_t>> EmbeddedIccProfile(const uint8_t* file, size_t size) {
    if (file == nullptr) return std::nullopt;
    icc::MemorySource src(file, size);
    return icc::FindEmbeddedProfile(src);
}

std::optional<std::vector<uint8_t>> EmbeddedIccProfileOfFile(const std::string& path) {
    icc::FileSource src(path);
    if (!src.Ok()) return std::nullopt;
    return icc::FindEmbeddedProfile(src);
}

namespace {

std::optional<std::string> DescriptionOf(const std::optional<std::vector<uint8_t>>& profile) {
    if (!profile) return std::nullopt;
    return IccProfileDescription(profile->data(), profile->size());
}

}  // namespace

std::optional<std::string> IccDescriptionFromBytes(const uint8_t* file, size_t size) {
    return DescriptionOf(EmbeddedIccProfile(file, size));
}

std::optional<std::string> IccDescriptionFromFile(const std::string& path) {
    return DescriptionOf(EmbeddedIccProfileOfFile(path));
}

}  // namespace macsys
