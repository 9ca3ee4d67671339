// The window objects behind WindowRef and CGrafPtr, shared by the Window
// Manager and QuickDraw units.
#pragma once

#include <cairo.h>

#include <MacWindows.h>

#include <string>
#include <string_view>

struct OpaqueGrafPtr {
    WindowRef window = nullptr;
    cairo_surface_t* surface = nullptr;  // ARGB32, local coordinates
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

void ReportWindowMisuse(const char* call, std::string_view problem);

}  // namespace macsys
