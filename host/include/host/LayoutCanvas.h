// The whole of a document's layout as a window draws it: every spread one
// below the other on the pasteboard, its pages side by side, the boxes with
// their frames and the pictures' previews, and the selection. The canvas is
// in points (a pixel at 100 %); spread s has its first page's top-left
// corner at (kPasteboardMargin, kPasteboardMargin + (s - 1) pitch).
//
// The host's layout window (host/LayoutView.h) shows one stretch of it: the
// spread of the displayed page at its top. A point of the canvas is a point
// of that window once the canvas is moved up by the spreads above the shown
// one, so a click on the canvas reaches the host where the screen model
// places it.
#pragma once

#include <optional>

#include "host/Document.h"
#include "host/LayoutView.h"

typedef struct _cairo cairo_t;

namespace xthost {

class HostImages;

struct CanvasSize {
    int width = 0;
    int height = 0;
};

// The size of the canvas: the widest spread and every spread, with the
// pasteboard around them (one page while a master page is shown).
CanvasSize LayoutCanvasSize(const Document& document, const LayoutView& view);

// The spread (from 1) whose stretch of the canvas holds `v` (the pasteboard
// below a spread belongs to it); 0 when the document has none.
int SpreadAtCanvas(const Document& document, int v);

// Where a canvas point lies in the layout window's content, in the
// window's coordinates.
ViewPoint CanvasToWindow(const Document& document, const LayoutView& view, ViewPoint canvas);
// The canvas point of a point of the window.
ViewPoint WindowToCanvas(const Document& document, const LayoutView& view, ViewPoint window);

// The top of spread `spread` on the canvas, pasteboard margin included.
int SpreadTopOnCanvas(int spread);

// Paints the canvas, `clip` (canvas points) first: the spreads that reach
// into it are drawn, and their boxes count as drawn from then on, as a host
// renders what comes on screen.
void PaintLayout(cairo_t* cr, const Document& document, LayoutView& view, ViewPoint clipTopLeft,
                 ViewPoint clipBottomRight);

}  // namespace xthost
