// Images the host hands a plug-in (a picture's preview), and the drawing
// contexts and drawers the plug-in makes over window ports to draw them.
#pragma once

#include <cstddef>
#include <map>
#include <memory>

#include "XTDrawOps.h"

typedef struct _cairo_surface cairo_surface_t;

struct XTImage {
    cairo_surface_t* surface = nullptr;  // one reference, the image's
    // What the surface shows, when that stays unchanged while it lives (a
    // picture's preview); null otherwise.
    std::shared_ptr<const void> pixels;
};
struct XTDrawContext {
    CGrafPtr port = nullptr;
};
struct XTDrawer {
    XTDrawContext* context = nullptr;  // null once the context is released
};

namespace xthost {

class HostImages {
public:
    HostImages() = default;
    ~HostImages();
    HostImages(const HostImages&) = delete;
    HostImages& operator=(const HostImages&) = delete;

    // An image of the surface's pixels (the image keeps its own reference).
    // `pixels`, when given, is what the surface shows and stays unchanged.
    XTImageRef make(cairo_surface_t* surface, std::shared_ptr<const void> pixels = {});
    XTImage* find(XTImageRef image);
    bool release(XTImageRef image);
    std::size_t live() const { return images_.size(); }

    XTDrawContextRef newContext(CGrafPtr port);
    XTDrawContext* findContext(XTDrawContextRef context);
    // Releasing a context leaves its drawers unable to draw.
    bool releaseContext(XTDrawContextRef context);
    XTDrawerRef newDrawer(XTDrawContext* context);
    XTDrawer* findDrawer(XTDrawerRef drawer);
    bool releaseDrawer(XTDrawerRef drawer);
    // Contexts and drawers not yet released.
    std::size_t liveDrawing() const { return contexts_.size() + drawers_.size(); }

    // The image scaled to `width` x `height` opaque pixels (its edge pixels
    // padded outwards), a reference of the caller's; null when it cannot be
    // made. The copy of an image with unchanged pixels is kept for the next
    // drawing of them at that size: a window shows the same preview at the
    // same size again and again, and scaling it is most of what drawing it
    // costs.
    cairo_surface_t* scaledCopy(const XTImage& image, int width, int height);

private:
    struct ScaledCopy {
        std::weak_ptr<const void> pixels;
        int width = 0;
        int height = 0;
        cairo_surface_t* surface = nullptr;
    };
    ScaledCopy scaled_;
    std::map<const XTImage*, std::unique_ptr<XTImage>> images_;
    std::map<const XTDrawContext*, std::unique_ptr<XTDrawContext>> contexts_;
    std::map<const XTDrawer*, std::unique_ptr<XTDrawer>> drawers_;
};

}  // namespace xthost
