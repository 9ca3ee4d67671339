// libtiff over the import's own file: libtiff reads a byte range of the
// FileBytes the import opened and checked (never the path again, never a
// memory map), so the picture's information and its preview come from one
// open of the file and, for a small file, from the one read of it.
#pragma once

#include <tiffio.h>

#include <cstdint>

#include "document/import/FileBytes.h"

namespace xthost::import {

// Where libtiff reads: `size` bytes of `file` from `start` (the whole file,
// or the TIFF preview inside a DOS binary EPS file). Lives as long as the
// TIFF opened on it.
struct TIFFByteRange {
    const FileBytes* file;
    std::uint64_t start;
    std::uint64_t size;
    std::uint64_t position = 0;
};

// Opens the range for reading with libtiff's open options (its message
// handlers); null when libtiff refuses it. The caller closes it with
// TIFFClose.
TIFF* OpenTIFFRange(TIFFByteRange* range, const char* name, TIFFOpenOptions* options);

}  // namespace xthost::import
