// The image-drawing and image-container service groups: drawing a host
// image into a window's port, once the port's pixels are read.
#include <cairo.h>

#include <platform/WindowPorts.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "groups/GroupTables.h"
#include "host/PictureImport.h"

namespace xthost {

namespace {

XTError NewPortContext(Call& call, CGrafPtr port, XTDrawContextRef* out)
{
    call.record();
    if (out == nullptr)
        return call.misuse("null output");
    *out = nullptr;
    if (GetWindowFromPort(port) == nullptr)
        return call.misuse("not the port of a live window");
    *out = call.services().images().newContext(port);
    return noErr;
}

XTError NewDrawer(Call& call, XTDrawContextRef context, XTDrawerRef* out)
{
    call.record();
    if (out == nullptr)
        return call.misuse("null output");
    *out = nullptr;
    XTDrawContext* live = call.services().images().findContext(context);
    if (live == nullptr)
        return call.misuse("not a live drawing context");
    *out = call.services().images().newDrawer(live);
    return noErr;
}

// Drawing an image into a port, run when the port's pixels are read; it
// holds the image's surface (or the preview it is made from) and pixels by
// reference, so the plug-in may release the image before then. A preview
// whose pixels cannot be decoded after all draws nothing: the port keeps
// what was under it, as when there was no preview to draw.
struct ImageDrawing {
    std::shared_ptr<cairo_surface_t> image;  // null for a preview's
    std::shared_ptr<const Preview> preview;
    std::shared_ptr<const void> pixels;
    std::shared_ptr<ScaledCopies> copies;
    xtdrawrect destination;

    void operator()(cairo_surface_t* port) const
    {
        if (image == nullptr) {
            std::shared_ptr<cairo_surface_t> made(PreviewSurface(*preview), cairo_surface_destroy);
            if (made != nullptr)
                draw(port, made.get());
            return;
        }
        draw(port, image.get());
    }

    void draw(cairo_surface_t* port, cairo_surface_t* shown) const
    {
        const xtdrawrect& d = destination;
        double width = d.right - d.left;
        double height = d.bottom - d.top;
        // On whole pixels the image is scaled into a copy of the
        // destination's size and the copy drawn: an image drawn again at
        // that size is drawn from the copy kept of it, the same pixels.
        auto whole = [](double value) {
            return value == std::floor(value) && std::abs(value) < 32768;
        };
        cairo_surface_t* copy = nullptr;
        if (whole(d.left) && whole(d.top) && whole(width) && whole(height))
            copy = copies->copy(shown, pixels, int(width), int(height));
        cairo_t* cr = cairo_create(port);
        cairo_rectangle(cr, d.left, d.top, width, height);
        cairo_clip(cr);
        if (copy != nullptr) {
            cairo_set_source_surface(cr, copy, d.left, d.top);
            cairo_surface_destroy(copy);  // the pattern holds it
        } else {
            cairo_translate(cr, d.left, d.top);
            cairo_scale(cr, width / cairo_image_surface_get_width(shown),
                        height / cairo_image_surface_get_height(shown));
            cairo_set_source_surface(cr, shown, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            // The edge pixels are the image's own, as in the copy.
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        }
        cairo_paint(cr);
        cairo_destroy(cr);
    }
};

XTError DrawImageInRect(Call& call, XTDrawerRef drawer, const xtdrawrect* destination,
                        XTImageRef image)
{
    XTDrawer* liveDrawer = call.services().images().findDrawer(drawer);
    XTImage* liveImage = call.services().images().find(image);
    if (destination == nullptr)
        return call.misuse("null destination");
    char detail[96];
    std::snprintf(detail, sizeof detail, "%g %g %g %g", destination->left, destination->top,
                  destination->right, destination->bottom);
    call.record(detail);
    if (liveDrawer == nullptr || liveDrawer->context == nullptr)
        return call.misuse("not a live drawer of a live context");
    if (liveImage == nullptr)
        return call.misuse("not a live image");
    CGrafPtr port = liveDrawer->context->port;
    if (GetWindowFromPort(port) == nullptr)
        return call.misuse("the context's window has closed");
    const xtdrawrect d = *destination;
    cairo_surface_t* surface = liveImage->surface;
    const Preview* preview = liveImage->preview.get();
    int imageWidth = preview ? int(preview->width()) : cairo_image_surface_get_width(surface);
    int imageHeight = preview ? int(preview->height()) : cairo_image_surface_get_height(surface);
    if (!(d.right - d.left > 0) || !(d.bottom - d.top > 0) || imageWidth <= 0 || imageHeight <= 0)
        return noErr;
    std::shared_ptr<cairo_surface_t> held;
    if (preview == nullptr)
        held.reset(cairo_surface_reference(surface), cairo_surface_destroy);
    ImageDrawing draw{std::move(held), liveImage->preview, liveImage->pixels,
                      call.services().images().scaledCopies(), d};
    if (liveImage->pixels == nullptr) {
        // An image whose pixels may still change is drawn as it is now,
        // after what was drawn before it.
        if (cairo_surface_t* pixels = macsys::PortSurface(port)) {
            draw(pixels);
            cairo_surface_flush(pixels);
        }
        return noErr;
    }
    macsys::PortDrawing drawing;
    drawing.touched = macsys::TouchedPixels(d.left, d.top, d.right, d.bottom);
    // A preview's surface has rows of 4 bytes a pixel, as it will be made.
    std::size_t stride = preview ? std::size_t(imageWidth) * 4
                                 : std::size_t(cairo_image_surface_get_stride(surface));
    drawing.held = stride * std::size_t(imageHeight);
    drawing.draw = std::move(draw);
    macsys::DeferPortDrawing(port, std::move(drawing), call.name());
    return noErr;
}

XTError ReleaseContext(Call& call, XTDrawContextRef context)
{
    call.record();
    return call.services().images().releaseContext(context)
               ? XTError(noErr)
               : call.misuse("not a live drawing context");
}

XTError ReleaseDrawer(Call& call, XTDrawerRef drawer)
{
    call.record();
    return call.services().images().releaseDrawer(drawer) ? XTError(noErr)
                                                          : call.misuse("not a live drawer");
}

XTError ImageRelease(Call& call, XTImageRef image)
{
    call.record();
    return call.services().images().release(image) ? XTError(noErr)
                                                   : call.misuse("not a live image");
}

}  // namespace

// The header carries the size of the full table. Offered() writes a smaller size into the copies
// it cuts, so a new slot here also has to be matched by the sizes xtgroupsize gives.
const gxidraw_group k_gXGXIDrawFuncGrpH_table = {
    .header = {sizeof(gxidraw_group), 1},
    .newPortContext = XT_ENTRY(NewPortContext),
    .newDrawer = XT_ENTRY(NewDrawer),
    .drawImageInRect = XT_ENTRY(DrawImageInRect),
    .releaseContext = XT_ENTRY(ReleaseContext),
    .releaseDrawer = XT_ENTRY(ReleaseDrawer),
};

const gxiimagecontainer_group k_gXGXIImageContainerFuncGrpH_table = {
    .header = {sizeof(gxiimagecontainer_group), 1},
    .release = XT_ENTRY(ImageRelease),
};

}  // namespace xthost
