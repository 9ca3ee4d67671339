// librsvg, loaded the first time an SVG image is decoded. The library
// brings some forty of its own (pango, harfbuzz, ICU, libxml2, ...), whose
// loading and relocation would cost every process a few milliseconds at
// start, while most processes never draw an SVG icon. Only the declarations
// of <librsvg/rsvg.h> are used; nothing links against it.
#pragma once

#include <librsvg/rsvg.h>

namespace macsys::svg {

// The calls Icon Services makes, bound once.
struct Library {
    decltype(&rsvg_handle_new_from_file) newFromFile;
    decltype(&rsvg_handle_new_from_data) newFromData;
    decltype(&rsvg_handle_get_intrinsic_size_in_pixels) intrinsicSizeInPixels;
    decltype(&rsvg_handle_render_document) renderDocument;
};

// The library, loaded on the first call; null when it cannot be loaded or
// lacks a call (said once on standard error: an installation without
// librsvg draws no SVG image).
const Library* Load();

}  // namespace macsys::svg
