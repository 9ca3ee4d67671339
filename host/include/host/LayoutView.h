// What a document's layout window shows: a document page or a master page,
// and which boxes have been drawn so far. A real host renders lazily, so a
// box has a preview image only once its page has been on screen.
#pragma once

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
