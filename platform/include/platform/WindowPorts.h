// What the host needs of windows beyond the Window Manager: the pixels of a
// port, the title as UTF-8, and counts for tests.
#pragma once

#include <cstddef>
#include <string>

#include <MacWindows.h>

typedef struct _cairo_surface cairo_surface_t;

namespace macsys {

// The pixels of the port: a cairo ARGB32 image surface as large as the
// window's content, in local coordinates [owned by the port, valid until
// the window is disposed]. Null for a port that is not live.
cairo_surface_t* PortSurface(CGrafPtr port);

// The window's title in UTF-8; empty for a window that is not live.
std::string WindowTitleUTF8(WindowRef window);
// Sets the title from UTF-8 text; false for a window that is not live.
bool SetWindowTitleUTF8(WindowRef window, const std::string& title);

// Windows not yet disposed.
std::size_t LiveWindowCount();
// Icons of Icon Services not yet released.
std::size_t LiveIconRefCount();
// How many times an icon's image file was decoded: each file is decoded once
// while it stays unchanged (for tests).
std::size_t IconFileDecodeCount();
// Calls given a window or port that is not live, or drawing without a
// current port.
long QuickDrawMisuseCount();

}  // namespace macsys
