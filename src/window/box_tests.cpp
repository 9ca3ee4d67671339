// Tests on boxes, and showing a box in the layout for a moment.
#include "PluginGlobals.h"
#include "XTBuildSwitches.h"
#include "window/Navigation.h"

Boolean IsEmptyPictureBox(const BOX* record)
{
    const Rect& r = record->picRect;
    return r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0;
}

// Generation 7 tests boxes for its double-click only.
#if XT_SPREAD_NAVIGATION
Boolean PictureBoxIDIsEmpty(UInt32 box)
{
    if (box == 0)
        return false;
    BOX* record = XTGetBoxRecord(0, box, 0);
    // A box the host has no record of holds no picture either.
    Boolean empty = record == nullptr || IsEmptyPictureBox(record);
    disposextbox(record, 1);
    return empty;
}

// The drop-shadow XTension marks its shadow boxes with this key.
static constexpr UInt32 kDropShadowKey = XTCODE("SHDQ");

Boolean BoxIsDropShadowBox(UInt32 box)
{
    if (!G_DROPSHADOWXTPRESENT)
        return false;
    XTBoxExtraDataRef data = XTGetBoxExtraData(box);
    if (data == 0)
        return false;
    Boolean flag = false;
    return XTGetBoxExtraFlag(data, kDropShadowKey, &flag) == 0 && flag;
}

static LayoutRef FrontLayout()
{
    DocID id = -1;
    XTGetCurrentDocID(&id);
    LayoutRef layout = nullptr;
    XTGetDocLayout(XTGetDocRef(id), &layout);
    return layout;
}

void GoToBoxAndReturn(UInt32 box)
{
    LayoutRef layout = FrontLayout();
    Boolean masterShown = XTIsMasterDisplayed(layout);
    SInt16 page = XTGetDisplayedPage(layout);
    Boolean done = false;
    XTGoToBox(layout, box, 0, &done);
    if (!masterShown)
        XTGotoMaster(FrontLayout(), 0);
    XTGoToPage(layout, page);
}
#endif
