/*
 * Owns the images, drawing contexts and drawers handed out as references, and keeps the latest
 * scaled image copy for reuse. Each object is stored in a map under its own address, so a
 * reference is looked up before it is used and an unknown one gives null or false. Surfaces are
 * shared by cairo's reference counts, while contexts and drawers are linked by plain pointers that
 * must be cleared on release.
 */
#include "host/HostImages.h"

#include <cairo.h>

namespace xthost {

HostImages::~HostImages()
{
    for (auto& [key, image] : images_)
        cairo_surface_destroy(image->surface);
    if (scaled_.surface != nullptr)
        cairo_surface_destroy(scaled_.surface);
}

// Takes its own reference to the surface, so the caller still has to destroy theirs. `pixels` is
// held with the image to keep the memory behind the surface alive.
XTImageRef HostImages::make(cairo_surface_t* surface, std::shared_ptr<const void> pixels)
{
    auto image = std::make_unique<XTImage>();
    image->surface = cairo_surface_reference(surface);
    image->pixels = std::move(pixels);
    XTImage* ref = image.get();
    images_[ref] = std::move(image);
    return ref;
}

// The caller owns the returned surface and must destroy it, whether it is new or the kept copy. A
// size of zero or less, or a failed surface, gives null.
cairo_surface_t* HostImages::scaledCopy(const XTImage& image, int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    // The weak reference tells the same pixels from others made where they were.
    if (image.pixels != nullptr && scaled_.surface != nullptr &&
        scaled_.pixels.lock() == image.pixels && scaled_.width == width && scaled_.height == height)
        return cairo_surface_reference(scaled_.surface);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    cairo_t* cr = cairo_create(copy);
    // The scale maps the whole source onto the copy: 200 by 100 into 50 by 50 gives factors of
    // 0.25 and 0.5.
    cairo_scale(cr, double(width) / cairo_image_surface_get_width(image.surface),
                double(height) / cairo_image_surface_get_height(image.surface));
    cairo_set_source_surface(cr, image.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Repeats the edge pixels outward, so filtering at the border does not mix in transparent
    // black.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    // Without `pixels` there is nothing to recognise the image by later, so the copy is not kept
    // and the previous one stays.
    if (image.pixels == nullptr)
        return copy;
    if (scaled_.surface != nullptr)
        cairo_surface_destroy(scaled_.surface);
    // The extra reference is the cache's own; the original one goes to the caller.
    scaled_ = {image.pixels, width, height, cairo_surface_reference(copy)};
    return copy;
}

XTImage* HostImages::find(XTImageRef image)
{
    auto it = images_.find(image);
    return it == images_.end() ? nullptr : it->second.get();
}

// Gives up only this image's reference, so a surface also held elsewhere survives. A second
// release of the same image returns false.
bool HostImages::release(XTImageRef image)
{
    auto it = images_.find(image);
    if (it == images_.end())
        return false;
    cairo_surface_destroy(it->second->surface);
    images_.erase(it);
    return true;
}

XTDrawContextRef HostImages::newContext(CGrafPtr port)
{
    auto context = std::make_unique<XTDrawContext>();
    context->port = port;
    XTDrawContext* ref = context.get();
    contexts_[ref] = std::move(context);
    return ref;
}

XTDrawContext* HostImages::findContext(XTDrawContextRef context)
{
    auto it = contexts_.find(context);
    return it == contexts_.end() ? nullptr : it->second.get();
}

bool HostImages::releaseContext(XTDrawContextRef context)
{
    auto it = contexts_.find(context);
    if (it == contexts_.end())
        return false;
    // Drawers outlive their context, so their pointers to it are cleared before it is freed. Users
    // of a drawer must expect a null context.
    for (auto& [key, drawer] : drawers_)
        if (drawer->context == context)
            drawer->context = nullptr;
    contexts_.erase(it);
    return true;
}

XTDrawerRef HostImages::newDrawer(XTDrawContext* context)
{
    auto drawer = std::make_unique<XTDrawer>();
    drawer->context = context;
    XTDrawer* ref = drawer.get();
    drawers_[ref] = std::move(drawer);
    return ref;
}

XTDrawer* HostImages::findDrawer(XTDrawerRef drawer)
{
    auto it = drawers_.find(drawer);
    return it == drawers_.end() ? nullptr : it->second.get();
}

bool HostImages::releaseDrawer(XTDrawerRef drawer) { return drawers_.erase(drawer) != 0; }

}  // namespace xthost
