// What a document's layout window shows: a document page or a master page,
// and which boxes have been drawn so far. A real host renders lazily, so a
// box has a preview image only once its page has been on screen.
//
// Where things stand in the window: the view is at 100 %, so a point of a
// spread is a pixel. The spreads stand one below the other, each its pages
// side by side; the spread of the page shown has its first page's top-left
// corner at (kPasteboardMargin, kPasteboardMargin) of the window's content,
// its neighbours kSpreadGap points of pasteboard above and below it. A box
// frame is in points on its spread. While a master page is shown, no point
// of the window lies on a spread.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "host/Document.h"

namespace xthost {

struct LayoutView {
    SInt16 displayedPage = 1;  // document page shown, from 1
    SInt16 shownMaster = 0;    // master page shown (from 1); 0 for document pages
    std::set<BoxID> drawn;     // boxes whose page has been shown
    int refreshCount = 0;      // times the window was redrawn
};

// The front layout window's content in global coordinates (below the
// menu bar and the window's title bar), and the view's measures in points.
inline constexpr Rect kLayoutWindowContent = {44, 0, 944, 1280};
inline constexpr int kPasteboardMargin = 36;
inline constexpr int kSpreadGap = 36;
inline constexpr int kPageWidth = 612;
inline constexpr int kPageHeight = 792;
// From the top of one spread to the top of the next.
inline constexpr int kSpreadPitch = kPageHeight + kSpreadGap;

// A point of the window, or of a spread, in whole points; wider than
// QuickDraw's 16 bits, so far spreads have coordinates too.
struct ViewPoint {
    int h = 0;
    int v = 0;
};

// What lies under a point of the window: the document page (from 1; 0 on
// the pasteboard) and the spread (from 1; 0 off every spread).
struct PagePlace {
    SInt16 page = 0;
    SInt16 spread = 0;
};

// The spread the window has at its top: the one of the page shown (1 when
// no page is).
int ShownSpread(const Document& document, const LayoutView& view);
// The top-left corner of spread `spread`'s first page, in the window's
// coordinates.
ViewPoint SpreadOrigin(const Document& document, const LayoutView& view, int spread);
// The page and spread under `point` (window coordinates).
PagePlace PageAt(const Document& document, const LayoutView& view, ViewPoint point);
// The box of `spread` whose frame holds `point` (spread coordinates): the
// frontmost (last in host order) or the backmost; 0 for none.
BoxID BoxAt(const Spread& spread, ViewPoint point, bool frontmost);
// The same among `boxes` (a master page's, in its coordinates).
BoxID BoxAt(const std::vector<Box>& boxes, ViewPoint point, bool frontmost);
// The centre of the box's frame in the window's coordinates; nullopt when
// the box is not on a spread, its frame is empty or its centre is outside
// the window.
std::optional<ViewPoint> BoxCentreInWindow(const Document& document, const LayoutView& view,
                                           BoxID box);

// Pages of a document are numbered from 1 across its spreads in order.
// The first page of spread `spread`; 0 when there is none.
SInt16 FirstPageOfSpread(const Document& document, int spread);
// The spread that holds page `page`; 0 when there is none.
int SpreadOfPage(const Document& document, SInt16 page);
int PageCount(const Document& document);

// Shows the page (and draws its spread's boxes); false for no such page.
bool ShowPage(const Document& document, LayoutView& view, SInt16 page);
// Shows the spread or master page that holds the box; false for no such box.
bool ShowBox(const Document& document, LayoutView& view, BoxID box);

}  // namespace xthost
