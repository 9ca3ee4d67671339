#include "host/HostImages.h"

#include <cairo.h>

#include <algorithm>

#include "host/PictureImport.h"

namespace xthost {

cairo_surface_t* PreviewSurface(const Preview& preview)
{
    std::shared_ptr<const PreviewPixels> pixels = preview.pixels();
    if (pixels == nullptr)
        return nullptr;
    auto* data =
        const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(pixels->argb.data()));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        data, CAIRO_FORMAT_ARGB32, int(pixels->width), int(pixels->height), int(pixels->width * 4));
    static cairo_user_data_key_t pixelsKey;
    auto* keep = new std::shared_ptr<const PreviewPixels>(std::move(pixels));
    cairo_surface_set_user_data(surface, &pixelsKey, keep, [](void* kept) {
        delete static_cast<std::shared_ptr<const PreviewPixels>*>(kept);
    });
    return surface;
}

std::optional<std::string> PreviewPNG(const Preview& preview, int maxSide)
{
    cairo_surface_t* source = PreviewSurface(preview);
    if (source == nullptr)
        return std::nullopt;
    const int width = cairo_image_surface_get_width(source);
    const int height = cairo_image_surface_get_height(source);
    const double scale =
        std::min(1.0, double(std::max(maxSide, 1)) / double(std::max({width, height, 1})));
    const int toWidth = std::max(1, int(width * scale + 0.5));
    const int toHeight = std::max(1, int(height * scale + 0.5));
    cairo_surface_t* reduced = cairo_image_surface_create(CAIRO_FORMAT_RGB24, toWidth, toHeight);
    cairo_t* cr = cairo_create(reduced);
    cairo_scale(cr, double(toWidth) / width, double(toHeight) / height);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(source);
    std::string png;
    cairo_status_t status = cairo_surface_write_to_png_stream(
        reduced,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(reduced);
    if (status != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    return png;
}

ScaledCopies::~ScaledCopies()
{
    if (surface_ != nullptr)
        cairo_surface_destroy(surface_);
}

cairo_surface_t* ScaledCopies::copy(cairo_surface_t* image,
                                    const std::shared_ptr<const void>& pixels, int width,
                                    int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    if (pixels != nullptr && surface_ != nullptr && pixels_.lock() == pixels && width_ == width &&
        height_ == height)
        return cairo_surface_reference(surface_);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    cairo_t* cr = cairo_create(copy);
    cairo_scale(cr, double(width) / cairo_image_surface_get_width(image),
                double(height) / cairo_image_surface_get_height(image));
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    if (pixels == nullptr)
        return copy;
    if (surface_ != nullptr)
        cairo_surface_destroy(surface_);
    pixels_ = pixels;
    width_ = width;
    height_ = height;
    surface_ = cairo_surface_reference(copy);
    return copy;
}

HostImages::~HostImages()
{
    for (auto& [key, image] : images_)
        if (image->surface != nullptr)
            cairo_surface_destroy(image->surface);
}

XTImageRef HostImages::make(cairo_surface_t* surface, std::shared_ptr<const void> pixels)
{
    auto image = std::make_unique<XTImage>();
    image->surface = cairo_surface_reference(surface);
    image->pixels = std::move(pixels);
    XTImage* ref = image.get();
    images_[ref] = std::move(image);
    return ref;
}

XTImageRef HostImages::make(std::shared_ptr<const Preview> preview)
{
    auto image = std::make_unique<XTImage>();
    image->pixels = preview;
    image->preview = std::move(preview);
    XTImage* ref = image.get();
    images_[ref] = std::move(image);
    return ref;
}

XTImage* HostImages::find(XTImageRef image)
{
    auto it = images_.find(image);
    return it == images_.end() ? nullptr : it->second.get();
}

bool HostImages::release(XTImageRef image)
{
    auto it = images_.find(image);
    if (it == images_.end())
        return false;
    if (it->second->surface != nullptr)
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
