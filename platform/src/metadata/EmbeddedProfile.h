// Finding the ICC profile embedded in a picture file, one reader per
// container format. Each reader returns the profile's bytes exactly as
// stored, or nothing when the file holds no profile or the structure that
// would hold it is broken (a reader never guesses at a damaged profile).
// Whether the bytes are a usable profile is for lcms2 to say.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "metadata/ByteSource.h"

namespace macsys::icc {

using ProfileBytes = std::vector<uint8_t>;

// TIFF tag 34675 (InterColorProfile) of the first image directory.
std::optional<ProfileBytes> FindTiffProfile(ByteSource& src);
// The APP2 "ICC_PROFILE" chunks before the first scan, in sequence order.
std::optional<ProfileBytes> FindJpegProfile(ByteSource& src);
// The iCCP chunk before the image data, inflated.
std::optional<ProfileBytes> FindPngProfile(ByteSource& src);
// Photoshop image resource 1039 (PSD and PSB).
std::optional<ProfileBytes> FindPsdProfile(ByteSource& src);
// The hex "%%BeginICCProfile:" section of an EPS file, plain or with the
// DOS-binary header.
std::optional<ProfileBytes> FindEpsProfile(ByteSource& src);

// Picks the reader by the file's leading bytes; nothing for other formats.
std::optional<ProfileBytes> FindEmbeddedProfile(ByteSource& src);

}  // namespace macsys::icc
