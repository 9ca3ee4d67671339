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
    XTImageRef make(cairo_surface_t* surface);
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

private:
    std::map<const XTImage*, std::unique_ptr<XTImage>> images_;
    std::map<const XTDrawContext*, std::unique_ptr<XTDrawContext>> contexts_;
    std::map<const XTDrawer*, std::unique_ptr<XTDrawer>> drawers_;
};

}  // namespace xthost
