// The listed picture boxes of the spread shown in the picture window, and
// the steps to the neighbouring picture box, across one neighbouring spread.
#include "window/Navigation.h"
#include "PluginGlobals.h"
#include "XTBuildSwitches.h"
#include "inspect/PictureInfo.h"

// Generation 7's window has no spread navigation.
#if XT_SPREAD_NAVIGATION

// A box the window lists: a picture box, no drop-shadow box, not empty.
static bool IsListedBox(UInt32 box)
{
    return XTIsPictureBox(box) && !BoxIsDropShadowBox(box) && !PictureBoxIDIsEmpty(box);
}

// The first box of a spread in host order. The host numbers every master
// page 0, so a master page's first box is found from the window's box.
static UInt32 FirstBoxOfSpread(SInt16 spread)
{
    if (spread != kMasterPageSpread)
        return XTGetSpreadFirstBox(0, spread);
    UInt32 first = G_INFO.boxID;
    for (UInt32 box = first; box != 0; box = XTGetPreviousBox(box, 0))
        first = box;
    return first;
}

void LoadSpreadPictureBoxes(SInt16 spread)
{
    G_SPREADBOXESCOUNT = 0;
    for (UInt32 box = FirstBoxOfSpread(spread); box != 0; box = XTGetNextBox(box, 0)) {
        if (!IsListedBox(box))
            continue;
        // The list does not overflow: boxes past its end are not listed.
        if (G_SPREADBOXESCOUNT == kMaxSpreadBoxes)
            break;
        G_SPREADBOXES[G_SPREADBOXESCOUNT++] = box;
    }
}

// The front document's spread count, -1 without one: the layer's glue asks
// for the current document and its count, as every generation's host does.
static SInt32 SpreadCount() { return numsprds(); }

// True when the list holds `box`. Only a full list leaves listed boxes out.
static bool ListHolds(UInt32 box)
{
    if (G_SPREADBOXESCOUNT < kMaxSpreadBoxes)
        return true;
    for (SInt32 i = 0; i < G_SPREADBOXESCOUNT; ++i)
        if (G_SPREADBOXES[i] == box)
            return true;
    return false;
}

// Walks from the window's box in one direction to the next listed box. A
// listed box the full list has no room for comes after the list's last
// entry in host order: forward, the spread's boxes end there; backward, the
// nearest box of the list is that last entry.
static UInt32 NextListedBox(UInt32 (*step)(UInt32, UInt32), bool forward)
{
    for (UInt32 box = step(G_INFO.boxID, 0); box != 0; box = step(box, 0)) {
        if (!IsListedBox(box))
            continue;
        if (ListHolds(box))
            return box;
        return forward ? 0 : G_SPREADBOXES[G_SPREADBOXESCOUNT - 1];
    }
    return 0;
}

// Moves the window to spread `spread` when it lists a box; otherwise the
// list of the spread the window is on is loaded again and 0 returned.
static UInt32 EnterSpread(SInt32 spread, bool fromItsEnd)
{
    SInt32 previous = G_INFO.spreadNumber;
    G_INFO.spreadNumber = spread;
    LoadSpreadPictureBoxes(static_cast<SInt16>(spread));
    if (G_SPREADBOXESCOUNT > 0) {
        G_INFO.boxID = G_SPREADBOXES[fromItsEnd ? G_SPREADBOXESCOUNT - 1 : 0];
        return G_INFO.boxID;
    }
    G_INFO.spreadNumber = previous;
    LoadSpreadPictureBoxes(static_cast<SInt16>(previous));
    return 0;
}

UInt32 GetPreviousPictureBoxInSpread()
{
    if (UInt32 box = NextListedBox(XTGetNextBox, true)) {
        G_INFO.boxID = box;
        return box;
    }
    // A master page's boxes are a spread of their own.
    if (G_INFO.spreadNumber == kMasterPageSpread || G_INFO.spreadNumber >= SpreadCount())
        return 0;
    return EnterSpread(G_INFO.spreadNumber + 1, false);
}

UInt32 GetNextPictureBoxInSpread()
{
    if (UInt32 box = NextListedBox(XTGetPreviousBox, false)) {
        G_INFO.boxID = box;
        return box;
    }
    if (G_INFO.spreadNumber <= 1)
        return 0;
    return EnterSpread(G_INFO.spreadNumber - 1, true);
}

SInt32 GetPictureNumberInSpread()
{
    for (SInt32 i = 0; i < G_SPREADBOXESCOUNT; ++i)
        if (G_SPREADBOXES[i] == G_INFO.boxID)
            return i + 1;
    return 0;
}
#endif
