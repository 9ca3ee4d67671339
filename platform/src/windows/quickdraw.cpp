// QuickDraw over a window's cairo surface: the current port, its colours,
// rectangles and coordinates. Drawing is deferred until the pixels are read
// (port_drawing.cpp).
#include <QuickDraw.h>

#include "windows/WindowObjects.h"

namespace {

// Points into a window and does not own it. SetPort and SetPortWindowPort store only ports found
// live, and DisposeWindow calls ForgetPort before it frees the window, so the pointer does not
// outlive its target.
OpaqueGrafPtr* gCurrentPort = nullptr;

double Component(UInt16 value) { return value / 65535.0; }

// Fills (or outlines) `r`, in local coordinates, with `colour` once the
// port's pixels are read; everything it draws with is kept by value.
void FillRect(OpaqueGrafPtr* port, const Rect& r, const RGBColor& colour, bool frameOnly)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    const Point origin = port->origin;
    macsys::PortDrawing drawing;
    // An outline is kept within `r`; the margin of a pixel around it costs
    // nothing and leaves no doubt about where its corners end.
    const int margin = frameOnly ? 1 : 0;
    drawing.touched =
        macsys::TouchedPixels(r.left - origin.h - margin, r.top - origin.v - margin,
                              r.right - origin.h + margin, r.bottom - origin.v + margin);
    // Whole pixels filled with an opaque colour show it whatever was below.
    drawing.covers = !frameOnly;
    drawing.draw = [r, colour, frameOnly, origin](cairo_surface_t* surface) {
        cairo_t* cr = cairo_create(surface);
        cairo_translate(cr, -origin.h, -origin.v);
        cairo_set_source_rgb(cr, Component(colour.red), Component(colour.green),
                             Component(colour.blue));
        double width = r.right - r.left;
        double height = r.bottom - r.top;
        if (frameOnly) {
            // QuickDraw's pen hangs below and right of the line: the outline
            // lies on the rectangle's outermost pixels.
            cairo_set_line_width(cr, 1);
            cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, width - 1, height - 1);
            cairo_stroke(cr);
        } else {
            cairo_rectangle(cr, r.left, r.top, width, height);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
    };
    macsys::DeferDrawing(port, std::move(drawing));
}

}  // namespace

namespace macsys {

OpaqueGrafPtr* CurrentPort(const char* call)
{
    if (gCurrentPort == nullptr)
        ReportWindowMisuse(call, "no current port");
    return gCurrentPort;
}

// Called by DisposeWindow while the port still exists; another window's port stays current.
void ForgetPort(OpaqueGrafPtr* port)
{
    if (gCurrentPort == port)
        gCurrentPort = nullptr;
}

}  // namespace macsys

void GetPort(GrafPtr* port)
{
    if (port != nullptr)
        *port = gCurrentPort;
}

void SetPort(GrafPtr port)
{
    // Null clears the current port and is not reported as misuse.
    if (port == nullptr) {
        gCurrentPort = nullptr;
        return;
    }
    if (OpaqueGrafPtr* live = macsys::CheckPort(port, "SetPort"))
        gCurrentPort = live;
}

void SetPortWindowPort(WindowRef window)
{
    // A window that is not live is reported and leaves the current port unchanged.
    if (OpaqueWindowPtr* live = macsys::CheckWindow(window, "SetPortWindowPort"))
        gCurrentPort = &live->port;
}

Rect* GetPortBounds(CGrafPtr port, Rect* rect)
{
    if (rect == nullptr)
        return rect;
    *rect = {0, 0, 0, 0};
    if (OpaqueGrafPtr* live = macsys::CheckPort(port, "GetPortBounds")) {
        rect->top = live->origin.v;
        rect->left = live->origin.h;
        rect->bottom = short(live->origin.v + live->height);
        rect->right = short(live->origin.h + live->width);
    }
    return rect;
}

void GetForeColor(RGBColor* color)
{
    // A missing port is reported, but a null color is passed over silently.
    if (OpaqueGrafPtr* port = macsys::CurrentPort("GetForeColor"); port && color)
        *color = port->fore;
}

void RGBForeColor(const RGBColor* color)
{
    if (OpaqueGrafPtr* port = macsys::CurrentPort("RGBForeColor"); port && color)
        port->fore = *color;
}

void GetBackColor(RGBColor* color)
{
    if (OpaqueGrafPtr* port = macsys::CurrentPort("GetBackColor"); port && color)
        *color = port->back;
}

void RGBBackColor(const RGBColor* color)
{
    if (OpaqueGrafPtr* port = macsys::CurrentPort("RGBBackColor"); port && color)
        port->back = *color;
}

void PaintRect(const Rect* r)
{
    if (OpaqueGrafPtr* port = macsys::CurrentPort("PaintRect"); port && r)
        FillRect(port, *r, port->fore, false);
}

void EraseRect(const Rect* r)
{
    if (OpaqueGrafPtr* port = macsys::CurrentPort("EraseRect"); port && r)
        FillRect(port, *r, port->back, false);
}

void FrameRect(const Rect* r)
{
    if (OpaqueGrafPtr* port = macsys::CurrentPort("FrameRect"); port && r)
        FillRect(port, *r, port->fore, true);
}

void SetRect(Rect* r, short left, short top, short right, short bottom)
{
    // Rect stores top before left, so the arguments are reordered here.
    if (r != nullptr)
        *r = {top, left, bottom, right};
}

void OffsetRect(Rect* r, short dh, short dv)
{
    if (r == nullptr)
        return;
    r->left = short(r->left + dh);
    r->right = short(r->right + dh);
    r->top = short(r->top + dv);
    r->bottom = short(r->bottom + dv);
}

void InsetRect(Rect* r, short dh, short dv)
{
    if (r == nullptr)
        return;
    r->left = short(r->left + dh);
    r->right = short(r->right - dh);
    r->top = short(r->top + dv);
    r->bottom = short(r->bottom - dv);
    // Mac OS empties a rectangle that an inset turns inside out.
    if (r->right <= r->left || r->bottom <= r->top)
        *r = {0, 0, 0, 0};
}

Boolean EmptyRect(const Rect* r)
{
    return r == nullptr || r->right <= r->left || r->bottom <= r->top;
}

Boolean PtInRect(Point pt, const Rect* r)
{
    // Right and bottom are exclusive, so two rectangles that meet at an edge do not both claim a
    // point on it.
    return r != nullptr && pt.h >= r->left && pt.h < r->right && pt.v >= r->top && pt.v < r->bottom;
}

void SetOrigin(short h, short v)
{
    // Only renumbers the coordinates: pixels already drawn stay where they are, and later drawing
    // through FillRect uses the new origin.
    if (OpaqueGrafPtr* port = macsys::CurrentPort("SetOrigin"))
        port->origin = {v, h};
}

void GlobalToLocal(Point* pt)
{
    OpaqueGrafPtr* port = macsys::CurrentPort("GlobalToLocal");
    if (port == nullptr || pt == nullptr)
        return;
    // With content.left = 470 and origin.h = 0, global h = 500 becomes local 30; LocalToGlobal
    // applies the reverse.
    pt->h = short(pt->h - port->window->content.left + port->origin.h);
    pt->v = short(pt->v - port->window->content.top + port->origin.v);
}

void LocalToGlobal(Point* pt)
{
    OpaqueGrafPtr* port = macsys::CurrentPort("LocalToGlobal");
    if (port == nullptr || pt == nullptr)
        return;
    pt->h = short(pt->h + port->window->content.left - port->origin.h);
    pt->v = short(pt->v + port->window->content.top - port->origin.v);
}
