// The ICC profile embedded in a picture file and its description, as the
// Metadata item's kMDItemProfileName gives it. Linux-only entry points of
// the system-services layer, for the Metadata calls, tools and the fuzzer.
//
// Formats: TIFF and BigTIFF (tag 34675 of the first directory, either byte
// order), JPEG (APP2 "ICC_PROFILE" chunks), PNG (iCCP), Photoshop PSD and
// PSB (image resource 1039), EPS (the "%%BeginICCProfile:" hex section, plain or
// behind the DOS-binary header). A damaged container or profile yields
// nothing, never a partial profile; no input reads past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace macsys {

// The profile's description ('desc' tag, the "en"/"US" entry or else the
// first), in UTF-8, read through lcms2. Nothing when the bytes are not a
// profile lcms2 accepts, it has no description, or the description is
// empty. lcms2's own error messages are silenced.
std::optional<std::string> IccProfileDescription(const uint8_t* profile, size_t size);

// The profile embedded in a picture file held in memory, byte for byte.
std::optional<std::vector<uint8_t>> EmbeddedIccProfile(const uint8_t* file, size_t size);
// The same for a file on disk; only the parts that lead to the profile are
// read. Nothing when the path is not a readable regular file.
std::optional<std::vector<uint8_t>> EmbeddedIccProfileOfFile(const std::string& path);

// The description of the embedded profile: EmbeddedIccProfile followed by
// IccProfileDescription.
std::optional<std::string> IccDescriptionFromBytes(const uint8_t* file, size_t size);
// A file's description is kept for the process while the file's identity,
// size and times stay as they were when it was read.
std::optional<std::string> IccDescriptionFromFile(const std::string& path);
// How many times IccDescriptionFromFile read a file (for tests).
std::size_t IccProfileFileReadCount();

}  // namespace macsys
