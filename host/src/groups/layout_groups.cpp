// The layout as the plug-in reaches it: documents, the selection, the
// spreads' box order, extra data, re-importing, and the layout window.
#include <cstddef>
#include <cstdio>

#include "groups/GroupTables.h"

namespace xthost {

namespace {

// Documents and their layout windows cross the interface as their document
// id, so a reference to a closed document is recognised, never followed.
DocRef RefOf(const Document& document)
{
    return reinterpret_cast<DocRef>(static_cast<uintptr_t>(document.id()));
}

// Carries the same number as RefOf: for document 3 both references hold 3. The type alone tells
// them apart, and DocumentOf accepts either.
LayoutRef LayoutOf(const Document& document)
{
    return reinterpret_cast<LayoutRef>(static_cast<uintptr_t>(document.id()));
}

template <class Ref>
Document* DocumentOf(Call& call, Ref ref)
{
    auto id = static_cast<UInt32>(reinterpret_cast<uintptr_t>(ref));
    Document* document = id == 0 ? nullptr : call.workspace().documents().find(id);
    if (document == nullptr)
        call.misuse("not an open document");
    return document;
}

Document* Front(Call& call) { return call.workspace().documents().current(); }

XTError GetCurrentDocID(Call& call, DocID* id)
{
    if (id == nullptr)
        return paramErr;
    call.record();
    Document* front = Front(call);
    *id = front == nullptr ? DocID(-1) : static_cast<DocID>(front->id());
    return front == nullptr ? -1 : 0;
}

DocRef GetDocRef(Call& call, DocID id)
{
    call.record(std::to_string(id));
    Document* document =
        id > 0 ? call.workspace().documents().find(static_cast<UInt32>(id)) : nullptr;
    return document == nullptr ? nullptr : RefOf(*document);
}

XTError GetDocLayout(Call& call, DocRef doc, LayoutRef* layout)
{
    if (layout == nullptr)
        return paramErr;
    call.record();
    Document* document = DocumentOf(call, doc);
    if (document == nullptr)
        return paramErr;
    *layout = LayoutOf(*document);
    return 0;
}

XTError GetCurrentBox(Call& call, UInt32* boxID)
{
    if (boxID == nullptr)
        return paramErr;
    Document* front = Front(call);
    *boxID = front == nullptr ? 0 : front->selectedBox();
    call.record(std::to_string(*boxID));
    return 0;
}

XTError GetSpreadCount(Call& call, DocRef doc, SInt32* count)
{
    if (count == nullptr)
        return paramErr;
    call.record();
    Document* document = DocumentOf(call, doc);
    if (document == nullptr)
        return paramErr;
    *count = document->spreadCount();
    return 0;
}

UInt32 GetSpreadFirstBox(Call& call, UInt32, SInt16 spread)
{
    call.record(std::to_string(spread));
    Document* front = Front(call);
    Spread* found = front == nullptr ? nullptr : front->spread(spread);
    return found == nullptr || found->boxes.empty() ? 0 : found->boxes.front().id;
}

// A step of a walk over a spread: the detail is made only when kept.
[[gnu::always_inline]] inline UInt32 WalkStep(Call& call, UInt32 boxID, int step)
{
    call.recordWith([boxID] { return std::to_string(boxID); });
    Document* front = Front(call);
    return front == nullptr ? 0 : front->neighbour(boxID, step);
}

UInt32 GetNextBox(Call& call, UInt32 boxID, UInt32) { return WalkStep(call, boxID, +1); }
UInt32 GetPreviousBox(Call& call, UInt32 boxID, UInt32) { return WalkStep(call, boxID, -1); }

XTError GetBoxSpreadNumber(Call& call, UInt32 boxID, UInt32, SInt16* spread)
{
    if (spread == nullptr)
        return paramErr;
    call.record(std::to_string(boxID));
    Document* front = Front(call);
    std::optional<BoxPlace> place = front == nullptr ? std::nullopt : front->placeOf(boxID);
    if (!place)
        return paramErr;
    *spread = place->spread;
    return 0;
}

XTBoxExtraDataRef GetBoxExtraData(Call& call, UInt32 boxID)
{
    call.record(std::to_string(boxID));
    Document* front = Front(call);
    const Box* box = front == nullptr ? nullptr : front->findBox(boxID);
    // The data is named by its box.
    return box != nullptr && box->extraFlags ? boxID : 0;
}

XTError GetBoxExtraFlag(Call& call, XTBoxExtraDataRef data, UInt32 key, Boolean* flag)
{
    if (flag == nullptr)
        return paramErr;
    char text[32];
    std::snprintf(text, sizeof text, "%u 0x%08X", data, key);
    call.record(text);
    Document* front = Front(call);
    const Box* box = front == nullptr ? nullptr : front->findBox(data);
    if (box == nullptr || !box->extraFlags)
        return call.misuse("not extra data of XTGetBoxExtraData");
    auto it = box->extraFlags->find(key);
    if (it == box->extraFlags->end())
        return -5000;
    *flag = it->second;
    return 0;
}

XTError ReimportPicture(Call& call, UInt32 boxID, UInt32)
{
    call.record(std::to_string(boxID));
    Document* front = Front(call);
    if (front == nullptr || !front->updatePicture(boxID))
        return paramErr;
    return 0;
}

XTError GoToBox(Call& call, LayoutRef layout, UInt32 boxID, UInt32 select, Boolean* done)
{
    call.record(std::to_string(boxID) + " " + std::to_string(select));
    Document* document = DocumentOf(call, layout);
    if (document == nullptr)
        return paramErr;
    bool shown = ShowBox(*document, call.workspace().view(*document), boxID);
    if (shown && select == 1)
        document->select(boxID);
    if (done != nullptr)
        *done = shown;
    return shown ? 0 : paramErr;
}

Boolean IsMasterDisplayed(Call& call, LayoutRef layout)
{
    call.record();
    Document* document = DocumentOf(call, layout);
    return document != nullptr && call.workspace().view(*document).shownMaster != 0;
}

SInt16 GetDisplayedPage(Call& call, LayoutRef layout)
{
    call.record();
    Document* document = DocumentOf(call, layout);
    return document == nullptr ? 0 : call.workspace().view(*document).displayedPage;
}

XTError GotoMaster(Call& call, LayoutRef layout, SInt16 master)
{
    call.record(std::to_string(master));
    Document* document = DocumentOf(call, layout);
    if (document == nullptr || master < 0 ||
        master > static_cast<SInt16>(document->layout().masters.size()))
        return paramErr;
    LayoutView& view = call.workspace().view(*document);
    if (master == 0)
        return ShowPage(*document, view, view.displayedPage) ? 0 : paramErr;
    view.shownMaster = master;
    for (const Box& box : document->layout().masters[master - 1].boxes)
        view.drawn.insert(box.id);
    return 0;
}

XTError GoToPage(Call& call, LayoutRef layout, SInt16 page)
{
    call.record(std::to_string(page));
    Document* document = DocumentOf(call, layout);
    if (document == nullptr)
        return paramErr;
    return ShowPage(*document, call.workspace().view(*document), page) ? 0 : paramErr;
}

XTError RefreshDisplay(Call& call, SInt32 a, SInt32 b, SInt32 c, SInt32 d, SInt32 e, SInt32 f)
{
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d", a, b, c, d, e, f);
    call.record(text);
    if (Document* front = Front(call))
        call.workspace().view(*front).refreshCount++;
    return 0;
}

// The front document behind `doc`, or null: only it has a layout window.
Document* FrontDocumentOf(Call& call, DocRef doc)
{
    Document* document = DocumentOf(call, doc);
    if (document != nullptr && document != Front(call)) {
        call.misuse("not the front document");
        return nullptr;
    }
    return document;
}

XTError SetZeroOrigin(Call& call, DocRef doc)
{
    call.record();
    if (FrontDocumentOf(call, doc) == nullptr)
        return paramErr;
    WindowRef window = call.workspace().screen().layoutWindow();
    if (window == nullptr)
        return memFullErr;
    SetPortWindowPort(window);
    SetOrigin(0, 0);
    call.workspace().screen().setOriginSpread(0);
    return 0;
}

// The mouse in the layout window's own coordinates.
ViewPoint MouseInWindow(Call& call)
{
    const Point mouse = call.workspace().screen().mouse();
    return {mouse.h - kLayoutWindowContent.left, mouse.v - kLayoutWindowContent.top};
}

bool InWindow(ViewPoint point)
{
    // The right and bottom edges lie outside: in a window 600 wide, 599 is in and 600 is not.
    return point.h >= 0 && point.v >= 0 &&
           point.h < kLayoutWindowContent.right - kLayoutWindowContent.left &&
           point.v < kLayoutWindowContent.bottom - kLayoutWindowContent.top;
}

XTError MousePage(Call& call, pagenumdata* page)
{
    if (page == nullptr)
        return call.misuse("null output");
    *page = {0, 0};
    Document* front = Front(call);
    if (front == nullptr) {
        call.record("no layout window");
        return paramErr;
    }
    ViewPoint point = MouseInWindow(call);
    if (InWindow(point)) {
        PagePlace place = PageAt(*front, call.workspace().view(*front), point);
        *page = {place.page, place.spread};
    }
    call.record(std::to_string(page->pagenum) + " " + std::to_string(page->sprdnum));
    return 0;
}

XTError SetSpreadOrigin(Call& call, DocRef doc, SInt16 spread)
{
    call.record(std::to_string(spread));
    Document* document = FrontDocumentOf(call, doc);
    if (document == nullptr || spread < 1 || spread > document->spreadCount())
        return paramErr;
    ViewPoint origin = SpreadOrigin(*document, call.workspace().view(*document), spread);
    // QuickDraw's coordinates are 16 bits: a spread too far from the one
    // shown has none.
    if (origin.v > 32767 || origin.v < -32767)
        return paramErr;
    WindowRef window = call.workspace().screen().layoutWindow();
    if (window == nullptr)
        return memFullErr;
    SetPortWindowPort(window);
    SetOrigin(static_cast<short>(-origin.h), static_cast<short>(-origin.v));
    call.workspace().screen().setOriginSpread(spread);
    return 0;
}

UInt32 GetBoxAtMouse(Call& call, UInt32 reserved, UInt32 frontmost)
{
    if (reserved != 0)
        call.misuse("reserved must be 0");
    Document* front = Front(call);
    const SInt16 spread = call.workspace().screen().originSpread();
    BoxID box = 0;
    if (front != nullptr && spread >= 1 && spread <= front->spreadCount() &&
        InWindow(MouseInWindow(call))) {
        // The mouse in the port's coordinates, as the plug-in set them.
        GrafPtr saved = nullptr;
        GetPort(&saved);
        SetPortWindowPort(call.workspace().screen().layoutWindow());
        Point local = call.workspace().screen().mouse();
        GlobalToLocal(&local);
        SetPort(saved);
        box = BoxAt(*front->spread(spread), {local.h, local.v}, frontmost != 0);
    }
    call.record(std::to_string(frontmost) + ": " + std::to_string(box));
    return box;
}

}  // namespace

const xtdoc_group k_xtdoc_table = {
    .header = {sizeof(xtdoc_group), 1},
    .getCurrentDocID = XT_ENTRY(GetCurrentDocID),
    .getDocRef = XT_ENTRY(GetDocRef),
    .getDocLayout = XT_ENTRY(GetDocLayout),
    .getCurrentBox = XT_ENTRY(GetCurrentBox),
};

// A walk takes getSpreadFirstBox and then getNextBox with each box returned, until the answer is
// 0.
const xtspread_group k_xtspread_table = {
    .header = {sizeof(xtspread_group), 1},
    .getSpreadCount = XT_ENTRY(GetSpreadCount),
    .getSpreadFirstBox = XT_ENTRY(GetSpreadFirstBox),
    .getNextBox = XT_ENTRY(GetNextBox),
    .getPreviousBox = XT_ENTRY(GetPreviousBox),
    .getBoxSpreadNumber = XT_ENTRY(GetBoxSpreadNumber),
};

// The value getBoxExtraData returns is what getBoxExtraFlag expects as its first argument.
const xtinfo_group k_xtinfo_table = {
    .header = {sizeof(xtinfo_group), 1},
    .getBoxExtraData = XT_ENTRY(GetBoxExtraData),
    .getBoxExtraFlag = XT_ENTRY(GetBoxExtraFlag),
    .reimportPicture = XT_ENTRY(ReimportPicture),
};

const xtdocdisplay_group k_xtdocdisplay_table = {
    .header = {sizeof(xtdocdisplay_group), 1},
    .goToBox = XT_ENTRY(GoToBox),
    .isMasterDisplayed = XT_ENTRY(IsMasterDisplayed),
    .getDisplayedPage = XT_ENTRY(GetDisplayedPage),
    .gotoMaster = XT_ENTRY(GotoMaster),
    .goToPage = XT_ENTRY(GoToPage),
    .refreshDisplay = XT_ENTRY(RefreshDisplay),
    .setZeroOrigin = XT_ENTRY(SetZeroOrigin),
    .mousePage = XT_ENTRY(MousePage),
    .setSpreadOrigin = XT_ENTRY(SetSpreadOrigin),
    .getBoxAtMouse = XT_ENTRY(GetBoxAtMouse),
};

}  // namespace xthost
