// What opening a URL means, decided the same way by every backend.
#pragma once

#include <platform/DesktopBackend.h>

#include <string>
#include <string_view>

namespace macsys {

struct UrlTarget {
    bool isFile = false;
    std::string path;         // for a file: URL, the local path it names
    std::string handlerType;  // otherwise "x-scheme-handler/SCHEME", scheme in lower case
};

// True when `text` holds only the characters RFC 3986 lets a URI hold, with
// '%' only as the start of a two-digit escape: no spaces, quotes, control or
// non-ASCII bytes.
bool HasOnlyUriCharacters(std::string_view text);

// badArgument for anything that is not an absolute URL by RFC 3986, or a
// file: URL that names no local path.
DesktopResult<UrlTarget> ClassifyUrl(const std::string& url);

}  // namespace macsys
