#include "host/LayoutView.h"

namespace xthost {

int PageCount(const Document& document)
{
    int count = 0;
    for (const Spread& spread : document.layout().spreads)
        count += static_cast<int>(spread.pages.size());
    return count;
}

// Adds up the pages of the spreads before it: with spreads of 1, 2 and 2 pages, spread 3 starts at
// page 1 + 1 + 2 = 4. An unknown spread or one without pages gives 0.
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
        // With spreads of 1, 2 and 2 pages, page 3 falls in the range from 2 up to but not
        // including 4, so the answer is spread 2. A spread without pages has an empty range and
        // never matches.
        if (page >= first && page < first + count)
            return static_cast<int>(i) + 1;
        first += count;
    }
    return 0;
}

// Ids only accumulate in the view; boxes drawn for an earlier page stay in the set.
static void DrawBoxes(const std::vector<Box>& boxes, LayoutView& view)
{
    for (const Box& box : boxes)
        view.drawn.insert(box.id);
}

bool ShowPage(const Document& document, LayoutView& view, SInt16 page)
{
    int spread = SpreadOfPage(document, page);
    // An unknown page leaves the view untouched.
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
            // Stored as the position plus one, since 0 means that no master is shown.
            view.shownMaster = static_cast<SInt16>(i + 1);
            DrawBoxes(masters[i].boxes, view);
            return true;
        }
    }
    return false;
}

}  // namespace xthost
