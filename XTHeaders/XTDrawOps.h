// The host's image-drawing services: drawing contexts over a window's port,
// drawers, and the images the host hands out (a picture's preview).
#pragma once

#include <QuickDraw.h>

#include "XTTypes.h"

typedef struct XTDrawContext* XTDrawContextRef;
typedef struct XTDrawer* XTDrawerRef;
typedef struct XTImage* XTImageRef;

// A destination rectangle in the port's coordinates.
struct xtdrawrect {
    double left;
    double top;
    double right;
    double bottom;
};

// Drawing service group.
struct gxidraw_group {
    xtgroupheader header;
    // A context that draws into `port`'s pixels; the caller releases it
    // with releaseContext. paramErr for a port that is not live.
    XTError (*newPortContext)(CGrafPtr port, XTDrawContextRef* out);
    // A drawer over a live context; the caller releases it with
    // releaseDrawer.
    XTError (*newDrawer)(XTDrawContextRef context, XTDrawerRef* out);
    // Draws the whole image scaled into `destination` (its proportions are
    // the rectangle's). An empty rectangle draws nothing and succeeds.
    // paramErr for a drawer whose context was released.
    XTError (*drawImageInRect)(XTDrawerRef drawer, const xtdrawrect* destination, XTImageRef image);
    XTError (*releaseContext)(XTDrawContextRef context);
    XTError (*releaseDrawer)(XTDrawerRef drawer);
};
static_assert(XTSLOT(gxidraw_group, newPortContext) == 0);
static_assert(XTSLOT(gxidraw_group, newDrawer) == 1);
static_assert(XTSLOT(gxidraw_group, drawImageInRect) == 2);
static_assert(XTSLOT(gxidraw_group, releaseContext) == 3);
static_assert(XTSLOT(gxidraw_group, releaseDrawer) == 4);
static_assert(sizeof(gxidraw_group) == XTGROUPSIZE(5));
extern const gxidraw_group* gXGXIDrawFuncGrpH;

inline XTError XTDrawNewPortContext(CGrafPtr port, XTDrawContextRef* out)
{
    return gXGXIDrawFuncGrpH->newPortContext(port, out);
}
inline XTError XTDrawNewDrawer(XTDrawContextRef context, XTDrawerRef* out)
{
    return gXGXIDrawFuncGrpH->newDrawer(context, out);
}
inline XTError XTDrawImageInRect(XTDrawerRef drawer, const xtdrawrect* destination,
                                 XTImageRef image)
{
    return gXGXIDrawFuncGrpH->drawImageInRect(drawer, destination, image);
}
inline XTError XTDrawReleaseContext(XTDrawContextRef context)
{
    return gXGXIDrawFuncGrpH->releaseContext(context);
}
inline XTError XTDrawReleaseDrawer(XTDrawerRef drawer)
{
    return gXGXIDrawFuncGrpH->releaseDrawer(drawer);
}

// Image container service group.
struct gxiimagecontainer_group {
    xtgroupheader header;
    // Gives back an image the host handed out. paramErr for one that is not
    // live.
    XTError (*release)(XTImageRef image);
};
static_assert(XTSLOT(gxiimagecontainer_group, release) == 0);
static_assert(sizeof(gxiimagecontainer_group) == XTGROUPSIZE(1));
extern const gxiimagecontainer_group* gXGXIImageContainerFuncGrpH;

inline XTError XTImageRelease(XTImageRef image)
{
    return gXGXIImageContainerFuncGrpH->release(image);
}
