// Images the host hands a plug-in (a picture's preview), and the drawing
// contexts and drawers the plug-in makes over window ports to draw them.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "XTDrawOps.h"

typedef struct _cairo_surface cairo_surface_t;

namespace xthost {
class Preview;
}

struct XTImage {
    // One reference, the image's; null for a picture's preview, whose
    // surface is made when it is drawn (previewSurface).
    cairo_surface_t* surface = nullptr;
    // What the surface shows, when that stays unchanged while it lives (a
    // picture's preview); null otherwise.
    std::shared_ptr<const void> pixels;
    // The preview the image shows; null for other images.
    std::shared_ptr<const xthost::Preview> preview;
};
struct XTDrawContext {
    CGrafPtr port = nullptr;
};
struct XTDrawer {
    XTDrawContext* context = nullptr;  // null once the context is released
};

namespace xthost {

// The last image scaled for drawing, kept for the next drawing of the same
// pixels at the same size: a window shows the same preview at the same size
// again and again, and scaling it is most of what drawing it costs. Shared
// by the drawings pending on window ports, which scale when they run.
class ScaledCopies {
public:
    ScaledCopies() = default;
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    // `image` scaled to `width` x `height` opaque pixels (its edge pixels
    // padded outwards), a reference of the caller's; null when it cannot be
    // made. `pixels`, when given, is what the image shows and stays
    // unchanged: only then is the copy kept.
    cairo_surface_t* copy(cairo_surface_t* image, const std::shared_ptr<const void>& pixels,
                          int width, int height);

private:
    // The weak reference tells the same pixels from others made where they
    // were.
    std::weak_ptr<const void> pixels_;
    int width_ = 0;
    int height_ = 0;
    cairo_surface_t* surface_ = nullptr;
};

// A surface over the preview's pixels that keeps them alive, a reference of
// the caller's; null when they cannot be decoded.
cairo_surface_t* PreviewSurface(const Preview& preview);

// The preview as a PNG file's bytes, reduced to fit `maxSide` pixels (never
// enlarged); nullopt when its pixels cannot be decoded or encoded.
std::optional<std::string> PreviewPNG(const Preview& preview, int maxSide);

class HostImages {
public:
    HostImages() = default;
    ~HostImages();
    HostImages(const HostImages&) = delete;
    HostImages& operator=(const HostImages&) = delete;

    // An image of the surface's pixels (the image keeps its own reference).
    // `pixels`, when given, is what the surface shows and stays unchanged.
    XTImageRef make(cairo_surface_t* surface, std::shared_ptr<const void> pixels = {});
    // An image of a picture's preview (not null), whose pixels are decoded
    // only when it is drawn into pixels that are read.
    XTImageRef make(std::shared_ptr<const Preview> preview);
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

    // The cache of scaled copies drawing images uses.
    const std::shared_ptr<ScaledCopies>& scaledCopies() const { return scaled_; }

private:
    std::shared_ptr<ScaledCopies> scaled_ = std::make_shared<ScaledCopies>();
    std::map<const XTImage*, std::unique_ptr<XTImage>> images_;
    std::map<const XTDrawContext*, std::unique_ptr<XTDrawContext>> contexts_;
    std::map<const XTDrawer*, std::unique_ptr<XTDrawer>> drawers_;
};

}  // namespace xthost
