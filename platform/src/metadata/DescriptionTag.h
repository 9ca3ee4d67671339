// Decoding the text of a profile's 'desc' tag from its raw bytes, in the
// three types the tag may have: multiLocalizedUnicodeType ('mluc', v4),
// textDescriptionType ('desc', v2) and textType ('text').
//
// Decoded here rather than through cmsGetProfileInfo because lcms2 2.14's
// wide-character path gets two things wrong: for an 'mluc' text with a
// character outside the Basic Multilingual Plane it joins the surrogate
// pair but keeps the UTF-16 length, so the text it hands back ends in
// uninitialised memory; and it widens the 8-bit text of 'desc' from signed
// char, sign-extending every byte above 0x7F.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace macsys::icc {

// The description in UTF-8: for 'mluc' the "en"/"US" record, else the first
// "en" one, else the first (the choice lcms2 makes); for 'desc' its ASCII
// text, or its Unicode text when the ASCII one is empty. 8-bit text that is
// not UTF-8 is taken as Latin-1; UTF-16 that is not well formed has U+FFFD
// in place of each bad unit. Text ends at its first NUL. Nothing for an
// unknown type, a damaged tag or an empty text.
std::optional<std::string> DecodeDescriptionTag(const uint8_t* tag, size_t size);

}  // namespace macsys::icc
