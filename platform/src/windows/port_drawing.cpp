// A port's pixels and the drawing pending on them: drawing calls append
// what they will draw, and the pixels are made and drawn only when someone
// reads them, so a window nobody looks at costs no pixels at all.
#include <platform/WindowPorts.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "windows/WindowObjects.h"

namespace {

// Past these the pending drawings are run: a port drawn into for ever and
// never read keeps a bounded list and the images it holds.
constexpr std::size_t kMaxPendingDrawings = 256;
constexpr std::size_t kMaxPendingHeld = std::size_t(32) << 20;

long gPixelsMade = 0;
long gDrawingsRun = 0;

// cairo_format_stride_for_width for ARGB32, worked out here: a port is sized
// (CreateNewWindow checks that its pixels fit) long before it is drawn, and
// cairo is loaded at its first call (cmake/LazyLibraries.cmake).
int Argb32Stride(int width)
{
    constexpr unsigned kBitsPerPixel = 32;
    if (unsigned(width) >= (unsigned(INT32_MAX) - 7) / kBitsPerPixel)
        return -1;
    return int(((kBitsPerPixel * unsigned(width) + 7) / 8 + 3) & ~3u);
}

std::size_t PixelBytes(int width, int height)
{
    const int stride = Argb32Stride(width);
    if (stride <= 0 || height <= 0 || std::size_t(height) > SIZE_MAX / std::size_t(stride))
        return 0;
    return std::size_t(stride) * std::size_t(height);
}

// A new port's pixels are its background, white: opaque white is all bits
// set in cairo's premultiplied ARGB, so the pixels are set in one pass over
// memory of our own instead of cleared and then painted.
cairo_surface_t* NewWhiteSurface(int width, int height)
{
    static cairo_user_data_key_t pixelsKey;
    const std::size_t size = PixelBytes(width, height);
    if (size == 0)
        return nullptr;
    auto* pixels = static_cast<unsigned char*>(std::malloc(size));
    if (pixels == nullptr)
        return nullptr;
    std::memset(pixels, 0xFF, size);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        pixels, CAIRO_FORMAT_ARGB32, width, height,
        cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width));
    const bool owned =
        cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_set_user_data(surface, &pixelsKey, pixels, std::free) == CAIRO_STATUS_SUCCESS;
    if (!owned) {
        cairo_surface_destroy(surface);
        std::free(pixels);
        return nullptr;
    }
    return surface;
}

bool IsEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Within(const Rect& inner, const Rect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

Rect Intersection(const Rect& a, const Rect& b)
{
    return {std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
            std::min(a.right, b.right)};
}

short ClampedShort(double value) { return short(std::clamp(value, -32768.0, 32767.0)); }

// Runs the pending drawings in call order. The list is taken first, so the
// port is in order whatever a drawing does.
void RunPending(OpaqueGrafPtr* port)
{
    std::vector<macsys::PortDrawing> pending;
    pending.swap(port->pending);
    port->pendingHeld = 0;
    for (auto& drawing : pending) {
        drawing.draw(port->surface);
        ++gDrawingsRun;
    }
    if (!pending.empty())
        cairo_surface_flush(port->surface);
}

}  // namespace

namespace macsys {

Rect TouchedPixels(double left, double top, double right, double bottom)
{
    if (!(right > left) || !(bottom > top))
        return {0, 0, 0, 0};
    return {ClampedShort(std::floor(top)), ClampedShort(std::floor(left)),
            ClampedShort(std::ceil(bottom)), ClampedShort(std::ceil(right))};
}

bool PortSizeFits(int width, int height) { return PixelBytes(width, height) != 0; }

cairo_surface_t* PortPixels(OpaqueGrafPtr* port)
{
    if (port->surface == nullptr) {
        port->surface = NewWhiteSurface(port->width, port->height);
        if (port->surface == nullptr)
            return nullptr;
        ++gPixelsMade;
    }
    RunPending(port);
    return port->surface;
}

void DeferDrawing(OpaqueGrafPtr* port, PortDrawing drawing)
{
    const Rect all = {0, 0, short(std::min(port->height, 32767)),
                      short(std::min(port->width, 32767))};
    drawing.touched = Intersection(drawing.touched, all);
    if (IsEmpty(drawing.touched) || !drawing.draw)
        return;
    // What an opaque fill covers shows the fill whatever was drawn there
    // before: drawings wholly inside it need never run.
    if (drawing.covers)
        std::erase_if(port->pending, [&](const PortDrawing& earlier) {
            if (!Within(earlier.touched, drawing.touched))
                return false;
            port->pendingHeld -= earlier.held;
            return true;
        });
    port->pendingHeld += drawing.held;
    port->pending.push_back(std::move(drawing));
    if (port->pending.size() > kMaxPendingDrawings || port->pendingHeld > kMaxPendingHeld)
        PortPixels(port);
}

void DiscardPortPixels(OpaqueGrafPtr* port)
{
    port->pending.clear();
    port->pendingHeld = 0;
    if (port->surface != nullptr)
        cairo_surface_destroy(port->surface);
    port->surface = nullptr;
}

cairo_surface_t* PortSurface(CGrafPtr port)
{
    OpaqueGrafPtr* live = CheckPort(port, "PortSurface");
    return live != nullptr ? PortPixels(live) : nullptr;
}

bool DeferPortDrawing(CGrafPtr port, PortDrawing drawing, const char* call)
{
    OpaqueGrafPtr* live = CheckPort(port, call);
    if (live == nullptr)
        return false;
    DeferDrawing(live, std::move(drawing));
    return true;
}

std::size_t PendingPortDrawings(CGrafPtr port)
{
    OpaqueGrafPtr* live = CheckPort(port, "PendingPortDrawings");
    return live != nullptr ? live->pending.size() : 0;
}

long PortPixelsMade() { return gPixelsMade; }
long PortDrawingsRun() { return gDrawingsRun; }

}  // namespace macsys
