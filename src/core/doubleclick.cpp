// Double-click opening of the picture window.
#include "core/DoubleClick.h"

#include <MacWindows.h>

#include <cstdlib>

#include "Q8_Library_CommonFunctions.h"
#include "XTBuildSwitches.h"
#include "XTGroups.h"
#include "core/Registration.h"
#include "window/Navigation.h"

// Two clicks farther apart than this on either axis are two single clicks.
static constexpr int kDoubleClickSlop = 4;

void HandleIdleMouseDown(EventRecord* event)
{
#if XT_TOOL_MODE
    if (event->what != mouseDown)
        return;
#else
    // Generation 7 asks its older tool query together with the mouse-down
    // test, before the modifiers are looked at.
    if (event->what != mouseDown || XTContentToolChosen() != 1)
        return;
#endif
    if ((event->modifiers & (shiftKey | optionKey | cmdKey)) != 0)
        return;
#if XT_TOOL_MODE
    if (XTGetToolMode() != kXTToolContent)
        return;
#endif
    if (EventIsDoubleClick(event))
        HandleDoubleClickEvent(event);
    else
        SaveClickTimeAndLocation(event);
}

Boolean EventIsDoubleClick(const EventRecord* event)
{
    if (UInt32(event->when - G_LASTCLICKTIME) >= GetDblTime())
        return false;
    if (std::abs(int(event->where.h) - int(G_LASTCLICKPOINT.h)) > kDoubleClickSlop)
        return false;
    return std::abs(int(event->where.v) - int(G_LASTCLICKPOINT.v)) <= kDoubleClickSlop;
}

void SaveClickTimeAndLocation(const EventRecord* event)
{
    G_LASTCLICKTIME = event->when;
    G_LASTCLICKPOINT = event->where;
}

// Whether the click is in the host's front window, and that window is
// neither modal nor an alert.
static Boolean ClickIsInFrontLayoutWindow(Point where)
{
    WindowRef window = nullptr;
    FindWindow(where, &window);
    if (window == nullptr || window != XTGetFrontWindow())
        return false;
    UInt32 features = 0;
    GetWindowFeatures(window, &features);
    return (features & (kWindowIsModal | kWindowIsAlert)) == 0;
}

// The box under the click. `where` is left in the coordinates of the
// spread under it; the caller turns it back to global ones.
static UInt32 BoxUnderClick(DocRef document, Point* where)
{
    GlobalToLocal(where);
    pagenumdata page = {0, 0};
    xtmousepage(&page);
    LocalToGlobal(where);
    XTSetSprdOrigin(document, page.sprdnum);
    GlobalToLocal(where);
    return XTGetBoxAtMouse(0, 1);
}

// Runs the picture window for the box when it holds a picture; true when
// the window ran.
static Boolean OpenWindowForBox(UInt32 box)
{
    BOX* record = XTGetBoxRecord(0, box, 0);
    if (record == nullptr)
        return false;
    Boolean opened = false;
    if (!IsEmptyPictureBox(record)) {
        XTDoDialog(gXtmainwapcbcode, 0, 0);
        opened = true;
    }
    disposextbox(record, 1);
    return opened;
}

void HandleDoubleClickEvent(EventRecord* event)
{
    DocID doc = -1;
    XTGetCurrentDocID(&doc);
    if (doc < 0 || IsADialogOpen() || !ClickIsInFrontLayoutWindow(event->where))
        return;
    DocRef document = XTGetDocRef(doc);
    XTSetZeroOrigin(document);
    UInt32 box = BoxUnderClick(document, &event->where);
    UInt32 current = 0;
    XTGetCurrentBox(&current);
    if (box != 0 && box == current && XTIsPictureBox(box) && OpenWindowForBox(box))
        event->what = nullEvent;
    LocalToGlobal(&event->where);
}
