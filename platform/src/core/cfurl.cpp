// CFURL: see CFURL.h.
#include <CFURL.h>
#include <Files.h>

#include <platform/CFRuntime.h>
#include <platform/PosixFiles.h>

#include "desktop/glib_util.h"
#include "desktop/url_target.h"
#include "files/PosixCalls.h"

#include <cstddef>
#include <string>
#include <type_traits>

// The base must stay the first member: the runtime sees only a CFObject pointer, and AsURL and
// FinalizeURL cast it back to the whole URL.
struct __CFURL {
    macsys::CFObject base;
    std::string text;    // UTF-8, as given (only URI characters)
    CFStringRef string;  // the same text, for CFURLGetString
    CFURLRef baseURL;    // retained; NULL for an absolute URL
};
static_assert(std::is_standard_layout_v<__CFURL> && offsetof(__CFURL, base) == 0,
              "a CFURL must start with its object header");

namespace {

using macsys::CFObject;

const __CFURL* AsURL(const CFObject* object) { return reinterpret_cast<const __CFURL*>(object); }

// Gives back the two references NewURL took, then frees the memory. Releasing the base may in turn
// finalize it.
void FinalizeURL(CFObject* object) noexcept
{
    auto* url = reinterpret_cast<__CFURL*>(object);
    CFRelease(url->string);
    if (url->baseURL)
        CFRelease(url->baseURL);
    delete url;
}

// Compares the texts as written, without resolving them, and then the bases through CFEqual, which
// comes back here for each further base. A relative URL is therefore not equal to its own absolute
// form.
bool EqualURLs(const CFObject* a, const CFObject* b) noexcept
{
    const __CFURL* x = AsURL(a);
    const __CFURL* y = AsURL(b);
    if (x->text != y->text || (x->baseURL == nullptr) != (y->baseURL == nullptr))
        return false;
    return x->baseURL == nullptr || CFEqual(x->baseURL, y->baseURL);
}

// The base is left out, so URLs that differ only in their base collide. Equal URLs still hash
// alike, because equality requires the same text.
CFHashCode HashURL(const CFObject* object) noexcept
{
    CFHashCode h = 1469598103934665603ull;  // FNV-1a over the text
    for (const char c : AsURL(object)->text)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

const macsys::CFRuntimeClass kURLClass = {"CFURL", &FinalizeURL, &EqualURLs, &HashURL};

// Null after a reported misuse, so callers need only test the result.
const __CFURL* Check(CFURLRef url, const char* call)
{
    return AsURL(macsys::CheckCFObject(url, CFURLGetTypeID(), call));
}

// The UTF-8 text of a string; false when it has none (NULL, or a lone
// surrogate).
bool Utf8Of(CFStringRef string, std::string* out)
{
    const CFIndex length = CFStringGetLength(string);
    // The extra byte is for the terminating NUL that CFStringGetCString writes. The size is a
    // worst case, so the buffer is cut to the real length afterwards.
    std::string buffer(size_t(CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8)) + 1,
                       '\0');
    if (!CFStringGetCString(string, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8))
        return false;
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    *out = std::move(buffer);
    return true;
}

CFStringRef StringOf(const std::string& utf8)
{
    return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(utf8.data()),
                                   CFIndex(utf8.size()), kCFStringEncodingUTF8, false);
}

// Returns a URL with one reference for the caller, or null when no CFString can be made from the
// text. The base is retained here and released in FinalizeURL.
CFURLRef NewURL(std::string text, CFURLRef baseURL)
{
    // Made before the text is moved into the new object, which leaves the parameter without its
    // contents.
    CFStringRef string = StringOf(text);
    if (!string)
        return nullptr;
    auto* url = new __CFURL{{}, std::move(text), string, baseURL};
    if (baseURL)
        CFRetain(baseURL);
    macsys::InitCFObject(url->base, CFURLGetTypeID());
    return url;
}

// The absolute text of a URL: resolved against its base when it has one.
std::string AbsoluteText(const __CFURL* url)
{
    if (!url->baseURL)
        return url->text;
    // The base may itself be relative, so it is made absolute first. With a base path of /a/b, the
    // text "c" resolves to /a/c.
    const std::string base = AbsoluteText(url->baseURL);
    return macsys::glib::TakeString(
        g_uri_resolve_relative(base.c_str(), url->text.c_str(), G_URI_FLAGS_ENCODED, nullptr));
}

CFURLRef FileURLOfPath(const std::string& path, bool isDirectory)
{
    std::string text = macsys::glib::TakeString(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    if (text.empty())
        return nullptr;
    // The final slash matters when the URL serves as a base: "b" resolves to /a/b against /a/, but
    // to /b against /a.
    if (isDirectory && text.back() != '/')
        text.push_back('/');
    return NewURL(std::move(text), nullptr);
}

}  // namespace

CFTypeID CFURLGetTypeID()
{
    // The static registers the class on the first call, once even when several threads arrive
    // together.
    static const CFTypeID id = macsys::RegisterCFClass(kURLClass);
    return id;
}

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef URLString, CFURLRef baseURL)
{
    std::string text;
    if (!macsys::CheckCFObject(URLString, CFStringGetTypeID(), "CFURLCreateWithString") ||
        !Utf8Of(URLString, &text))
        return nullptr;
    // No base is fine, and then a text without a scheme is kept as a relative URL. A base that is
    // not a CFURL fails the call.
    if (baseURL && !Check(baseURL, "CFURLCreateWithString"))
        return nullptr;
    if (!macsys::HasOnlyUriCharacters(text))
        return nullptr;
    // A string with a scheme is absolute: it must parse as a whole URL, and
    // it does not need the base.
    macsys::glib::CharPtr scheme(g_uri_parse_scheme(text.c_str()));
    if (scheme) {
        if (!g_uri_is_valid(text.c_str(), G_URI_FLAGS_ENCODED, nullptr))
            return nullptr;
        // Dropped before NewURL, so an absolute URL neither retains the base nor reports one from
        // CFURLGetBaseURL.
        baseURL = nullptr;
    }
    return NewURL(std::move(text), baseURL);
}

CFURLRef CFURLCreateFromFSRef(CFAllocatorRef, const FSRef* fsRef)
{
    if (!fsRef) {
        macsys::ReportCFMisuse("CFURLCreateFromFSRef", "NULL FSRef");
        return nullptr;
    }
    const auto path = macsys::PosixPathFromFSRef(*fsRef);
    macsys::files::FileStatus info;
    if (!path || macsys::files::sysStatPath(path->c_str(), &info) != 0)
        return nullptr;
    return FileURLOfPath(*path, info.isDirectory);
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory)
{
    std::string path;
    if (!macsys::CheckCFObject(filePath, CFStringGetTypeID(), "CFURLCreateWithFileSystemPath") ||
        !Utf8Of(filePath, &path))
        return nullptr;
    if (pathStyle != kCFURLPOSIXPathStyle) {
        macsys::ReportCFMisuse("CFURLCreateWithFileSystemPath",
                               "only the POSIX path style is provided");
        return nullptr;
    }
    if (!g_path_is_absolute(path.c_str()))
        return nullptr;
    // The caller's word on isDirectory is taken without looking at the disk, so the path need not
    // exist.
    return FileURLOfPath(path, isDirectory != 0);
}

CFStringRef CFURLGetString(CFURLRef anURL)
{
    const __CFURL* url = Check(anURL, "CFURLGetString");
    // Not retained for the caller: the string lives as long as the URL holds it.
    return url ? url->string : nullptr;
}

CFURLRef CFURLGetBaseURL(CFURLRef anURL)
{
    const __CFURL* url = Check(anURL, "CFURLGetBaseURL");
    return url ? url->baseURL : nullptr;
}

CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL)
{
    const __CFURL* url = Check(relativeURL, "CFURLCopyAbsoluteURL");
    if (!url)
        return nullptr;
    if (!url->baseURL) {
        // The caller must release the result in either case, so returning the same object needs a
        // reference of its own.
        CFRetain(relativeURL);
        return relativeURL;
    }
    std::string absolute = AbsoluteText(url);
    if (absolute.empty())
        return nullptr;
    return NewURL(std::move(absolute), nullptr);
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle)
{
    const __CFURL* url = Check(anURL, "CFURLCopyFileSystemPath");
    if (!url)
        return nullptr;
    if (pathStyle != kCFURLPOSIXPathStyle) {
        macsys::ReportCFMisuse("CFURLCopyFileSystemPath", "only the POSIX path style is provided");
        return nullptr;
    }
    const std::string absolute = AbsoluteText(url);
    // The encoded flag leaves the escapes in the path, so they are decoded just once below.
    // Decoding twice would turn "%2541" into "A" instead of "%41".
    GUri* parsed = g_uri_parse(absolute.c_str(), G_URI_FLAGS_ENCODED, nullptr);
    if (!parsed)
        return nullptr;
    std::string path =
        macsys::glib::TakeString(g_uri_unescape_string(g_uri_get_path(parsed), nullptr));
    g_uri_unref(parsed);
    if (path.empty())
        return nullptr;
    // A folder's URL ends in a slash but its path should not: "/a/b/" becomes "/a/b", while the
    // root "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return StringOf(path);  // NULL when the decoded bytes are not UTF-8
}

Boolean CFURLGetFSRef(CFURLRef url, FSRef* fsRef)
{
    const __CFURL* checked = Check(url, "CFURLGetFSRef");
    if (!checked || !fsRef)
        return false;
    gchar* host = nullptr;
    const std::string path = macsys::glib::TakeString(
        g_filename_from_uri(AbsoluteText(checked).c_str(), &host, nullptr));
    const std::string hostName = macsys::glib::TakeString(host);
    // A file URL may name a host; only an absent one or "localhost" means this machine.
    if (path.empty() || (!hostName.empty() && hostName != "localhost"))
        return false;
    // Filled in locally first, so the caller's FSRef stays untouched when the lookup fails.
    FSRef ref;
    if (macsys::FSRefFromPosixPath(path, &ref) != noErr)
        return false;
    *fsRef = ref;
    return true;
}
