#include "host/LayoutView.h"

namespace xthost {

int PageCount(const Document& document)
{
    int count = 0;
    for (const Spread& spread : document.layout().spreads)
        count += static_cast<int>(spread.pages.size());
    return count;
}

SInt16 FirstPageOfSpread(const Document& document, int spread)
{
    const auto& spreads = document.layout().spreads;
    if (spread < 1 || spread > static_cast<int>(spreads.size()))
        return 0;
    int page = 1;
    for (int i = 0; i < spread - 1; ++i)
        page += static_cast<int>(spreads[i].pages.size());
    return spreads[spread - 1].pages.empty() ? 0 : static_cast<SInt16>(page);
}

int SpreadOfPage(const Document& document, SInt16 page)
{
    int first = 1;
    const auto& spreads = document.layout().spreads;
    for (size_t i = 0; i < spreads.size(); ++i) {
        int count = static_cast<int>(spreads[i].pages.size());
        if (page >= first && page < first + count)
            return static_cast<int>(i) + 1;
        first += count;
    }
    return 0;
}

static void DrawBoxes(const std::vector<Box>& boxes, LayoutView& view)
{
    for (const Box& box : boxes)
        view.drawn.insert(box.id);
}

bool ShowPage(const Document& document, LayoutView& view, SInt16 page)
{
    int spread = SpreadOfPage(document, page);
    if (spread == 0)
        return false;
    view.displayedPage = page;
    view.shownMaster = 0;
    DrawBoxes(document.layout().spreads[spread - 1].boxes, view);
    return true;
}

bool ShowBox(const Document& document, LayoutView& view, BoxID box)
{
    std::optional<BoxPlace> place = document.placeOf(box);
    if (!place)
        return false;
    if (place->spread > 0) {
        SInt16 page = FirstPageOfSpread(document, place->spread);
        if (page == 0) {
            // A spread without pages still shows its boxes.
            DrawBoxes(document.layout().spreads[place->spread - 1].boxes, view);
            return true;
        }
        return ShowPage(document, view, page);
    }
    const auto& masters = document.layout().masters;
    for (size_t i = 0; i < masters.size(); ++i) {
        if (masters[i].name == place->master) {
            view.shownMaster = static_cast<SInt16>(i + 1);
            DrawBoxes(masters[i].boxes, view);
            return true;
        }
    }
    return false;
}

int ShownSpread(const Document& document, const LayoutView& view)
{
    int spread = SpreadOfPage(document, view.displayedPage);
    return spread == 0 ? 1 : spread;
}

ViewPoint SpreadOrigin(const Document& document, const LayoutView& view, int spread)
{
    return {kPasteboardMargin,
            kPasteboardMargin + (spread - ShownSpread(document, view)) * kSpreadPitch};
}

// Floor division, so points above the shown spread count backwards.
static int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

PagePlace PageAt(const Document& document, const LayoutView& view, ViewPoint point)
{
    if (view.shownMaster != 0)
        return {};
    const int fromTop = point.v - kPasteboardMargin;
    const int spread = ShownSpread(document, view) + FloorDiv(fromTop, kSpreadPitch);
    if (spread < 1 || spread > document.spreadCount())
        return {};
    PagePlace place;
    place.spread = static_cast<SInt16>(spread);
    const int withinSpread = fromTop - FloorDiv(fromTop, kSpreadPitch) * kSpreadPitch;
    const int pages = static_cast<int>(document.layout().spreads[spread - 1].pages.size());
    const int fromLeft = point.h - kPasteboardMargin;
    if (withinSpread < kPageHeight && fromLeft >= 0 && fromLeft < pages * kPageWidth)
        place.page =
            static_cast<SInt16>(FirstPageOfSpread(document, spread) + fromLeft / kPageWidth);
    return place;
}

static bool FrameHolds(const FixedRect& frame, ViewPoint point)
{
    const SInt64 h = SInt64(point.h) * 65536;
    const SInt64 v = SInt64(point.v) * 65536;
    return h >= frame.left && h < frame.right && v >= frame.top && v < frame.bottom;
}

BoxID BoxAt(const Spread& spread, ViewPoint point, bool frontmost)
{
    return BoxAt(spread.boxes, point, frontmost);
}

BoxID BoxAt(const std::vector<Box>& boxes, ViewPoint point, bool frontmost)
{
    BoxID found = 0;
    for (const Box& box : boxes) {
        if (!FrameHolds(box.frame, point))
            continue;
        found = box.id;
        if (!frontmost)
            break;
    }
    return found;
}

std::optional<ViewPoint> BoxCentreInWindow(const Document& document, const LayoutView& view,
                                           BoxID box)
{
    std::optional<BoxPlace> place = document.placeOf(box);
    if (!place || place->spread == 0 || view.shownMaster != 0)
        return std::nullopt;
    const FixedRect& frame = document.findBox(box)->frame;
    if (frame.right <= frame.left || frame.bottom <= frame.top)
        return std::nullopt;
    // Whole points, rounded down, so the point lies inside a frame of any size.
    const int h = int((SInt64(frame.left) + frame.right) / 2 >> 16);
    const int v = int((SInt64(frame.top) + frame.bottom) / 2 >> 16);
    const ViewPoint origin = SpreadOrigin(document, view, place->spread);
    const ViewPoint centre = {origin.h + h, origin.v + v};
    const int width = kLayoutWindowContent.right - kLayoutWindowContent.left;
    const int height = kLayoutWindowContent.bottom - kLayoutWindowContent.top;
    if (centre.h < 0 || centre.v < 0 || centre.h >= width || centre.v >= height)
        return std::nullopt;
    return centre;
}

}  // namespace xthost
