// The generic icons built into the library (resources/icons/, embedded at
// build time), for items whose icon the desktop's theme does not have.
#pragma once

#include <string_view>

namespace macsys {

extern const std::string_view kGenericApplicationIcon;  // SVG text
extern const std::string_view kGenericDocumentIcon;     // SVG text

}  // namespace macsys
