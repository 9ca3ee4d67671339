// Picture files with an embedded ICC profile whose description a test
// chooses, made with lcms2.
#pragma once

#include <string>

namespace zptest {

// The bytes of an sRGB profile whose description ('desc', a multi-localized
// Unicode tag) is `description` (UTF-8).
std::string ProfileWithDescription(const std::string& description);

// A small EPS file that embeds `profile` as a hex %%BeginICCProfile section.
std::string EpsWithProfile(const std::string& profile);

}  // namespace zptest
