// The window objects behind WindowRef and CGrafPtr, shared by the Window
// Manager and QuickDraw units.
#pragma once

#include <cairo.h>

#include <MacWindows.h>
#include <platform/WindowPorts.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct OpaqueGrafPtr {
    WindowRef window = nullptr;
    int width = 0;  // of the content, in pixels
    int height = 0;
    // ARGB32, local coordinates; made when the pixels are first read.
    cairo_surface_t* surface = nullptr;
    // Drawing not yet run on the surface, in call order.
    std::vector<macsys::PortDrawing> pending;
    std::size_t pendingHeld = 0;  // bytes the pending drawings keep alive
    RGBColor fore = {0, 0, 0};
    RGBColor back = {0xFFFF, 0xFFFF, 0xFFFF};
    Point origin = {0, 0};  // local coordinates of the surface's top-left pixel
};

struct OpaqueWindowPtr {
    WindowClass windowClass = kDocumentWindowClass;
    WindowAttributes attributes = 0;
    Rect content = {};  // global coordinates
    bool visible = false;
    std::string title;  // UTF-8
    OpaqueGrafPtr port;
};

namespace macsys {

// The live window behind `window`, or null (the misuse is reported under
// `call`).
OpaqueWindowPtr* CheckWindow(WindowRef window, const char* call);
// The live port behind `port`, or null (reported likewise).
OpaqueGrafPtr* CheckPort(CGrafPtr port, const char* call);
// The current port, or null when there is none (reported likewise).
OpaqueGrafPtr* CurrentPort(const char* call);
// Forgets the current port when it is `port` (its window is going away).
void ForgetPort(OpaqueGrafPtr* port);

// Whether a port of `width` x `height` pixels can be had at all.
bool PortSizeFits(int width, int height);
// The port's pixels with every pending drawing run; null when they cannot
// be made (out of memory).
cairo_surface_t* PortPixels(OpaqueGrafPtr* port);
// Appends a drawing to the port's pending ones (see DeferPortDrawing).
void DeferDrawing(OpaqueGrafPtr* port, PortDrawing drawing);
// Drops the port's pixels and pending drawings (its window is going away).
void DiscardPortPixels(OpaqueGrafPtr* port);

void ReportWindowMisuse(const char* call, std::string_view problem);

}  // namespace macsys
