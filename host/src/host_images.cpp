#include "host/HostImages.h"

#include <cairo.h>

namespace xthost {

HostImages::~HostImages()
{
    for (auto& [key, image] : images_)
        cairo_surface_destroy(image->surface);
}

XTImageRef HostImages::make(cairo_surface_t* surface)
{
    auto image = std::make_unique<XTImage>();
    image->surface = cairo_surface_reference(surface);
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
