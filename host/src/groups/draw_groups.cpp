// The image-drawing and image-container service groups: drawing a host
// image into a window's port.
#include <cairo.h>

#include <platform/WindowPorts.h>

#include <cmath>
#include <cstdio>

#include "groups/GroupTables.h"
#include "host/Host.h"

namespace xthost {

namespace {

// Logs the misuse under the operation's name and gives paramErr, so an entry point can refuse in
// one return statement. `host` must not be null: the entry points test Host::current() before they
// come here.
XTError Refuse(Host* host, const char* operation, const char* why)
{
    host->log().misuse(operation, why);
    return paramErr;
}

XTError NewPortContext(CGrafPtr port, XTDrawContextRef* out)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTDrawNewPortContext");
    if (out == nullptr)
        return Refuse(host, "XTDrawNewPortContext", "null output");
    *out = nullptr;
    // The output is already null at this point, so a refused port leaves the plug-in with a null
    // context and not with whatever the variable held before.
    if (GetWindowFromPort(port) == nullptr)
        return Refuse(host, "XTDrawNewPortContext", "not the port of a live window");
    *out = host->images().newContext(port);
    return noErr;
}

XTError NewDrawer(XTDrawContextRef context, XTDrawerRef* out)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTDrawNewDrawer");
    if (out == nullptr)
        return Refuse(host, "XTDrawNewDrawer", "null output");
    *out = nullptr;
    // The drawer is made from the pointer found here and not from the reference as passed, so a
    // reference the image store does not know goes no further than this lookup.
    XTDrawContext* live = host->images().findContext(context);
    if (live == nullptr)
        return Refuse(host, "XTDrawNewDrawer", "not a live drawing context");
    *out = host->images().newDrawer(live);
    return noErr;
}

// Stretches the whole image over the destination, each axis by its own factor, so the proportions
// are not kept. Null or dead arguments and a closed window are refused with paramErr; an empty
// rectangle or image draws nothing and still gives noErr.
XTError DrawImageInRect(XTDrawerRef drawer, const xtdrawrect* destination, XTImageRef image)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    const char* name = "XTDrawImageInRect";
    XTDrawer* liveDrawer = host->images().findDrawer(drawer);
    XTImage* liveImage = host->images().find(image);
    // This must come before the snprintf below, which reads the four edges. The drawer and image
    // are judged only after the record, so a call with a dead reference still leaves its rectangle
    // in the log.
    if (destination == nullptr)
        return Refuse(host, name, "null destination");
    char detail[96];
    std::snprintf(detail, sizeof detail, "%g %g %g %g", destination->left, destination->top,
                  destination->right, destination->bottom);
    host->log().record(name, detail);
    // A drawer that is found may still have no context, so both are tested before the context's
    // port is read.
    if (liveDrawer == nullptr || liveDrawer->context == nullptr)
        return Refuse(host, name, "not a live drawer of a live context");
    if (liveImage == nullptr)
        return Refuse(host, name, "not a live image");
    // The surface is asked for again at each draw, because the window may have closed since the
    // context was made.
    cairo_surface_t* port = macsys::PortSurface(liveDrawer->context->port);
    if (port == nullptr)
        return Refuse(host, name, "the context's window has closed");
    // The edges are absolute positions: 10 20 110 70 gives a width of 100 and a height of 50.
    double width = destination->right - destination->left;
    double height = destination->bottom - destination->top;
    int imageWidth = cairo_image_surface_get_width(liveImage->surface);
    int imageHeight = cairo_image_surface_get_height(liveImage->surface);
    // The image's sizes are divisors further down, so zero must not get past this line. A
    // rectangle with its right edge left of its left edge has a negative width and is skipped, not
    // drawn mirrored.
    if (width <= 0 || height <= 0 || imageWidth <= 0 || imageHeight <= 0)
        return noErr;
    // On whole pixels the image is scaled into a copy of the destination's
    // size and the copy drawn: an image drawn again at that size is drawn
    // from the copy kept of it, the same pixels.
    auto whole = [](double value) { return value == std::floor(value) && std::abs(value) < 32768; };
    // Stays null when a position or size is fractional, as with a left edge of 10.5; the image is
    // then scaled while it is painted. The bound in `whole` also keeps the conversions to int in
    // range.
    cairo_surface_t* copy = nullptr;
    if (whole(destination->left) && whole(destination->top) && whole(width) && whole(height))
        copy = host->images().scaledCopy(*liveImage, int(width), int(height));
    // The clip confines the paint to the destination. Without it cairo_paint would cover the whole
    // port, and the padded pattern below would spread the image's edge pixels over it.
    cairo_t* cr = cairo_create(port);
    cairo_rectangle(cr, destination->left, destination->top, width, height);
    cairo_clip(cr);
    if (copy != nullptr) {
        cairo_set_source_surface(cr, copy, destination->left, destination->top);
        cairo_surface_destroy(copy);  // the pattern holds it
    } else {
        // The translation comes first so that it counts in port units. A 200 by 100 image in the
        // rectangle 10 20 110 70 is scaled by 0.5, and its far corner lands at 200 * 0.5 + 10 =
        // 110 and 100 * 0.5 + 20 = 70.
        cairo_translate(cr, destination->left, destination->top);
        cairo_scale(cr, width / imageWidth, height / imageHeight);
        cairo_set_source_surface(cr, liveImage->surface, 0, 0);
        // Filter and extend belong to the source pattern, so they can be set only once
        // cairo_set_source_surface has made it.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // The edge pixels are the image's own, as in the copy.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    }
    cairo_paint(cr);
    cairo_destroy(cr);
    // Completes any pending drawing, so that code reading the surface's pixels directly finds the
    // image there.
    cairo_surface_flush(port);
    return noErr;
}

XTError ReleaseContext(XTDrawContextRef context)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTDrawReleaseContext");
    return host->images().releaseContext(context)
               ? XTError(noErr)
               : Refuse(host, "XTDrawReleaseContext", "not a live drawing context");
}

XTError ReleaseDrawer(XTDrawerRef drawer)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTDrawReleaseDrawer");
    return host->images().releaseDrawer(drawer)
               ? XTError(noErr)
               : Refuse(host, "XTDrawReleaseDrawer", "not a live drawer");
}

XTError ImageRelease(XTImageRef image)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTImageRelease");
    return host->images().release(image) ? XTError(noErr)
                                         : Refuse(host, "XTImageRelease", "not a live image");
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
