// What the host needs of windows beyond the Window Manager: the pixels of a
// port, drawing into them, the title as UTF-8, and counts for tests.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <MacWindows.h>

typedef struct _cairo_surface cairo_surface_t;

namespace macsys {

// The pixels of the port: a cairo ARGB32 image surface as large as the
// window's content, in local coordinates [owned by the port, valid until
// the window is disposed]. Null for a port that is not live.
//
// Drawing into a port is deferred: each drawing call keeps what it needs
// and is run, in call order, when the pixels are read through this call, so
// a window closed unread never draws, nor gets its pixels. Read the pixels
// through this call each time: a surface kept from an earlier call does
// not show later drawing.
cairo_surface_t* PortSurface(CGrafPtr port);

// One drawing into a port's pixels, run later on the port's surface.
struct PortDrawing {
    // The pixels it may change, in the surface's coordinates (the port's
    // origin already applied).
    Rect touched = {};
    // It sets every pixel of `touched` whatever was there before (an opaque
    // fill): drawings pending wholly inside it are dropped.
    bool covers = false;
    // The bytes it keeps alive until it runs (images it holds).
    std::size_t held = 0;
    // Draws into the surface [called once, at most; owns by value or by
    // reference count everything it draws].
    std::function<void(cairo_surface_t*)> draw;
};
// The pixels a drawing within [left, right) x [top, bottom) may change, for
// PortDrawing::touched: whole pixels, partly covered ones included.
Rect TouchedPixels(double left, double top, double right, double bottom);
// Appends `drawing` to the port's pending ones; a drawing touching no pixel
// of the port is dropped. False, the misuse reported under `call`, for a
// port that is not live. The pending drawings are run when they pass a
// bound (in number or bytes held), so a port never read stays small.
bool DeferPortDrawing(CGrafPtr port, PortDrawing drawing, const char* call);
// Drawings pending on a live port; 0 for one that is not.
std::size_t PendingPortDrawings(CGrafPtr port);
// Ports that were given pixels, and drawings run, since the process started.
long PortPixelsMade();
long PortDrawingsRun();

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
