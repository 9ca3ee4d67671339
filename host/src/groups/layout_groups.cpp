// The layout as the plug-in reaches it: documents, the selection, the
// spreads' box order, extra data, re-importing, and the layout window.
#include <cstddef>
#include <cstdio>

#include "groups/GroupTables.h"
#include "host/Host.h"

namespace xthost {

namespace {

// Documents and their layout windows cross the interface as their document
// id, so a reference to a closed document is recognised, never followed.
DocRef RefOf(const Document& document)
{
    return reinterpret_cast<DocRef>(static_cast<uintptr_t>(document.id()));
}

LayoutRef LayoutOf(const Document& document)
{
    return reinterpret_cast<LayoutRef>(static_cast<uintptr_t>(document.id()));
}

template <class Ref>
Document* DocumentOf(Host* host, Ref ref, const char* operation)
{
    auto id = static_cast<UInt32>(reinterpret_cast<uintptr_t>(ref));
    Document* document = id == 0 ? nullptr : host->workspace().documents().find(id);
    if (document == nullptr)
        host->log().misuse(operation, "not an open document");
    return document;
}

Document* Front(Host* host) { return host->workspace().documents().current(); }

XTError GetCurrentDocID(DocID* id)
{
    Host* host = Host::current();
    if (host == nullptr || id == nullptr)
        return paramErr;
    host->log().record("XTGetCurrentDocID");
    Document* front = Front(host);
    *id = front == nullptr ? DocID(-1) : static_cast<DocID>(front->id());
    return front == nullptr ? -1 : 0;
}

DocRef GetDocRef(DocID id)
{
    Host* host = Host::current();
    if (host == nullptr)
        return nullptr;
    host->log().record("XTGetDocRef", std::to_string(id));
    Document* document =
        id > 0 ? host->workspace().documents().find(static_cast<UInt32>(id)) : nullptr;
    return document == nullptr ? nullptr : RefOf(*document);
}

XTError GetDocLayout(DocRef doc, LayoutRef* layout)
{
    Host* host = Host::current();
    if (host == nullptr || layout == nullptr)
        return paramErr;
    host->log().record("XTGetDocLayout");
    Document* document = DocumentOf(host, doc, "XTGetDocLayout");
    if (document == nullptr)
        return paramErr;
    *layout = LayoutOf(*document);
    return 0;
}

XTError GetCurrentBox(UInt32* boxID)
{
    Host* host = Host::current();
    if (host == nullptr || boxID == nullptr)
        return paramErr;
    Document* front = Front(host);
    *boxID = front == nullptr ? 0 : front->selectedBox();
    host->log().record("XTGetCurrentBox", std::to_string(*boxID));
    return 0;
}

XTError GetSpreadCount(DocRef doc, SInt32* count)
{
    Host* host = Host::current();
    if (host == nullptr || count == nullptr)
        return paramErr;
    host->log().record("XTGetSpreadCount");
    Document* document = DocumentOf(host, doc, "XTGetSpreadCount");
    if (document == nullptr)
        return paramErr;
    *count = document->spreadCount();
    return 0;
}

UInt32 GetSpreadFirstBox(UInt32, SInt16 spread)
{
    Host* host = Host::current();
    if (host == nullptr)
        return 0;
    host->log().record("XTGetSpreadFirstBox", std::to_string(spread));
    Document* front = Front(host);
    Spread* found = front == nullptr ? nullptr : front->spread(spread);
    return found == nullptr || found->boxes.empty() ? 0 : found->boxes.front().id;
}

// A step of a walk over a spread: the detail is made only when kept. The
// operation's name stays a literal, so counting it costs next to nothing.
template <std::size_t N>
[[gnu::noinline]] UInt32 WalkStepRecorded(const char (&operation)[N], Host* host, UInt32 boxID,
                                          int step)
{
    host->log().recordWith(operation, [boxID] { return std::to_string(boxID); });
    Document* front = Front(host);
    return front == nullptr ? 0 : front->neighbour(boxID, step);
}

// The walk's own case first, with no call: the step is from the box found
// last and the call is only counted. Otherwise the whole version above.
template <std::size_t N>
UInt32 WalkStep(const char (&operation)[N], UInt32 boxID, int step)
{
    Host* host = Host::current();
    if (host == nullptr)
        return 0;
    Document* front = Front(host);
    if (const Box* box = front == nullptr ? nullptr : front->foundAgain(boxID);
        box != nullptr && host->log().countOnly(operation))
        return front->neighbourOfFound(box, step);
    return WalkStepRecorded(operation, host, boxID, step);
}

UInt32 GetNextBox(UInt32 boxID, UInt32) { return WalkStep("XTGetNextBox", boxID, +1); }
UInt32 GetPreviousBox(UInt32 boxID, UInt32) { return WalkStep("XTGetPreviousBox", boxID, -1); }

XTError GetBoxSpreadNumber(UInt32 boxID, UInt32, SInt16* spread)
{
    Host* host = Host::current();
    if (host == nullptr || spread == nullptr)
        return paramErr;
    host->log().record("XTGetBoxSpreadNumber", std::to_string(boxID));
    Document* front = Front(host);
    std::optional<BoxPlace> place = front == nullptr ? std::nullopt : front->placeOf(boxID);
    if (!place)
        return paramErr;
    *spread = place->spread;
    return 0;
}

XTBoxExtraDataRef GetBoxExtraData(UInt32 boxID)
{
    Host* host = Host::current();
    if (host == nullptr)
        return 0;
    host->log().record("XTGetBoxExtraData", std::to_string(boxID));
    Document* front = Front(host);
    const Box* box = front == nullptr ? nullptr : front->findBox(boxID);
    // The data is named by its box.
    return box != nullptr && box->extraFlags ? boxID : 0;
}

XTError GetBoxExtraFlag(XTBoxExtraDataRef data, UInt32 key, Boolean* flag)
{
    Host* host = Host::current();
    if (host == nullptr || flag == nullptr)
        return paramErr;
    char text[32];
    std::snprintf(text, sizeof text, "%u 0x%08X", data, key);
    host->log().record("XTGetBoxExtraFlag", text);
    Document* front = Front(host);
    const Box* box = front == nullptr ? nullptr : front->findBox(data);
    if (box == nullptr || !box->extraFlags) {
        host->log().misuse("XTGetBoxExtraFlag", "not extra data of XTGetBoxExtraData");
        return paramErr;
    }
    auto it = box->extraFlags->find(key);
    if (it == box->extraFlags->end())
        return -5000;
    *flag = it->second;
    return 0;
}

XTError ReimportPicture(UInt32 boxID, UInt32)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("reimportpic", std::to_string(boxID));
    Document* front = Front(host);
    if (front == nullptr || !front->updatePicture(boxID))
        return paramErr;
    return 0;
}

XTError GoToBox(LayoutRef layout, UInt32 boxID, UInt32 select, Boolean* done)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTGoToBox", std::to_string(boxID) + " " + std::to_string(select));
    Document* document = DocumentOf(host, layout, "XTGoToBox");
    if (document == nullptr)
        return paramErr;
    bool shown = ShowBox(*document, host->workspace().view(*document), boxID);
    if (shown && select == 1)
        document->select(boxID);
    if (done != nullptr)
        *done = shown;
    return shown ? 0 : paramErr;
}

Boolean IsMasterDisplayed(LayoutRef layout)
{
    Host* host = Host::current();
    if (host == nullptr)
        return false;
    host->log().record("XTIsMasterDisplayed");
    Document* document = DocumentOf(host, layout, "XTIsMasterDisplayed");
    return document != nullptr && host->workspace().view(*document).shownMaster != 0;
}

SInt16 GetDisplayedPage(LayoutRef layout)
{
    Host* host = Host::current();
    if (host == nullptr)
        return 0;
    host->log().record("XTGetDisplayedPage");
    Document* document = DocumentOf(host, layout, "XTGetDisplayedPage");
    return document == nullptr ? 0 : host->workspace().view(*document).displayedPage;
}

XTError GotoMaster(LayoutRef layout, SInt16 master)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTGotoMaster", std::to_string(master));
    Document* document = DocumentOf(host, layout, "XTGotoMaster");
    if (document == nullptr || master < 0 ||
        master > static_cast<SInt16>(document->layout().masters.size()))
        return paramErr;
    LayoutView& view = host->workspace().view(*document);
    if (master == 0)
        return ShowPage(*document, view, view.displayedPage) ? 0 : paramErr;
    view.shownMaster = master;
    for (const Box& box : document->layout().masters[master - 1].boxes)
        view.drawn.insert(box.id);
    return 0;
}

XTError GoToPage(LayoutRef layout, SInt16 page)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTGoToPage", std::to_string(page));
    Document* document = DocumentOf(host, layout, "XTGoToPage");
    if (document == nullptr)
        return paramErr;
    return ShowPage(*document, host->workspace().view(*document), page) ? 0 : paramErr;
}

XTError RefreshDisplay(SInt32 a, SInt32 b, SInt32 c, SInt32 d, SInt32 e, SInt32 f)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d", a, b, c, d, e, f);
    host->log().record("XTRefreshDisplay", text);
    if (Document* front = Front(host))
        host->workspace().view(*front).refreshCount++;
    return 0;
}

// The front document behind `doc`, or null: only it has a layout window.
Document* FrontDocumentOf(Host* host, DocRef doc, const char* operation)
{
    Document* document = DocumentOf(host, doc, operation);
    if (document != nullptr && document != Front(host)) {
        host->log().misuse(operation, "not the front document");
        return nullptr;
    }
    return document;
}

XTError SetZeroOrigin(DocRef doc)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTSetZeroOrigin");
    if (FrontDocumentOf(host, doc, "XTSetZeroOrigin") == nullptr)
        return paramErr;
    WindowRef window = host->workspace().screen().layoutWindow();
    if (window == nullptr)
        return memFullErr;
    SetPortWindowPort(window);
    SetOrigin(0, 0);
    host->workspace().screen().setOriginSpread(0);
    return 0;
}

// The mouse in the layout window's own coordinates.
ViewPoint MouseInWindow(Host* host)
{
    const Point mouse = host->workspace().screen().mouse();
    return {mouse.h - kLayoutWindowContent.left, mouse.v - kLayoutWindowContent.top};
}

bool InWindow(ViewPoint point)
{
    return point.h >= 0 && point.v >= 0 &&
           point.h < kLayoutWindowContent.right - kLayoutWindowContent.left &&
           point.v < kLayoutWindowContent.bottom - kLayoutWindowContent.top;
}

XTError MousePage(pagenumdata* page)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    if (page == nullptr) {
        host->log().misuse("xtmousepage", "null output");
        return paramErr;
    }
    *page = {0, 0};
    Document* front = Front(host);
    if (front == nullptr) {
        host->log().record("xtmousepage", "no layout window");
        return paramErr;
    }
    ViewPoint point = MouseInWindow(host);
    if (InWindow(point)) {
        PagePlace place = PageAt(*front, host->workspace().view(*front), point);
        *page = {place.page, place.spread};
    }
    host->log().record("xtmousepage",
                       std::to_string(page->pagenum) + " " + std::to_string(page->sprdnum));
    return 0;
}

XTError SetSpreadOrigin(DocRef doc, SInt16 spread)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTSetSprdOrigin", std::to_string(spread));
    Document* document = FrontDocumentOf(host, doc, "XTSetSprdOrigin");
    if (document == nullptr || spread < 1 || spread > document->spreadCount())
        return paramErr;
    ViewPoint origin = SpreadOrigin(*document, host->workspace().view(*document), spread);
    // QuickDraw's coordinates are 16 bits: a spread too far from the one
    // shown has none.
    if (origin.v > 32767 || origin.v < -32767)
        return paramErr;
    WindowRef window = host->workspace().screen().layoutWindow();
    if (window == nullptr)
        return memFullErr;
    SetPortWindowPort(window);
    SetOrigin(static_cast<short>(-origin.h), static_cast<short>(-origin.v));
    host->workspace().screen().setOriginSpread(spread);
    return 0;
}

UInt32 GetBoxAtMouse(UInt32 reserved, UInt32 frontmost)
{
    Host* host = Host::current();
    if (host == nullptr)
        return 0;
    if (reserved != 0)
        host->log().misuse("XTGetBoxAtMouse", "reserved must be 0");
    Document* front = Front(host);
    const SInt16 spread = host->workspace().screen().originSpread();
    BoxID box = 0;
    if (front != nullptr && spread >= 1 && spread <= front->spreadCount() &&
        InWindow(MouseInWindow(host))) {
        // The mouse in the port's coordinates, as the plug-in set them.
        GrafPtr saved = nullptr;
        GetPort(&saved);
        SetPortWindowPort(host->workspace().screen().layoutWindow());
        Point local = host->workspace().screen().mouse();
        GlobalToLocal(&local);
        SetPort(saved);
        box = BoxAt(*front->spread(spread), {local.h, local.v}, frontmost != 0);
    }
    host->log().record("XTGetBoxAtMouse", std::to_string(frontmost) + ": " + std::to_string(box));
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

const xtspread_group k_xtspread_table = {
    .header = {sizeof(xtspread_group), 1},
    .getSpreadCount = XT_ENTRY(GetSpreadCount),
    .getSpreadFirstBox = XT_ENTRY(GetSpreadFirstBox),
    .getNextBox = XT_ENTRY(GetNextBox),
    .getPreviousBox = XT_ENTRY(GetPreviousBox),
    .getBoxSpreadNumber = XT_ENTRY(GetBoxSpreadNumber),
};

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
