#include "desktop/url_target.h"

#include "desktop/glib_util.h"

namespace macsys {
namespace {

// ASCII classes without GLib's table of them (GLib is loaded at the first
// call of one of its functions, which a table is not).
bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// GLib's parser lets some of these characters through inside the host, so
// they are refused here before any URL reaches a handler.
bool HasOnlyUriCharacters(std::string_view url)
{
    static const std::string allowed = "-._~:/?#[]@!$&'()*+,;=";
    for (size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        if (c == '%') {
            if (i + 2 >= url.size() || !IsHexDigit(url[i + 1]) || !IsHexDigit(url[i + 2]))
                return false;
        } else if (!IsAsciiAlnum(c) && allowed.find(c) == std::string::npos) {
            return false;
        }
    }
    return true;
}

DesktopResult<UrlTarget> ClassifyUrl(const std::string& url)
{
    // Absolute URLs only (a scheme, then a well-formed rest), so whatever is
    // handed on is one well-formed URL and never a relative path or option.
    if (url.empty() || !HasOnlyUriCharacters(url) ||
        !g_uri_is_valid(url.c_str(), G_URI_FLAGS_ENCODED, nullptr))
        return {DesktopError::badArgument, {}};
    const std::string scheme = glib::TakeString(g_uri_parse_scheme(url.c_str()));
    if (scheme.empty())
        return {DesktopError::badArgument, {}};
    UrlTarget target;
    if (g_ascii_strcasecmp(scheme.c_str(), "file") == 0) {
        // A file: URL names a local file only without a host or with localhost.
        gchar* host = nullptr;
        target.isFile = true;
        target.path = glib::TakeString(g_filename_from_uri(url.c_str(), &host, nullptr));
        const std::string hostName = glib::TakeString(host);
        if (target.path.empty() || (!hostName.empty() && hostName != "localhost"))
            return {DesktopError::badArgument, {}};
        return {DesktopError::none, std::move(target)};
    }
    target.handlerType =
        "x-scheme-handler/" + glib::TakeString(g_ascii_strdown(scheme.c_str(), -1));
    return {DesktopError::none, std::move(target)};
}

}  // namespace macsys
