// The host's screen: what is shown in front of the layout, and the tool
// the user works with.
#pragma once

#include <MacWindows.h>

#include "XTTypes.h"

// Tool modes of getToolMode. The other values are the host's other tools
// (zoom, text, linking, drawing tools).
enum : SInt16 {
    kXTToolItem = 1,      // moves and resizes boxes
    kXTToolContent = 16,  // works on the content of a box: the picture of a picture box
};

// The host's modal-dialog state [owned by the host, valid until the next
// call]. `openCount` is non-zero while a modal window is up.
struct xtmodaldialogstate {
    SInt32 openCount;      // modal windows up, the front one last
    SInt32 frontDialogID;  // the front modal window's dialog id, 0 when none
};

struct xtscreen_group {
    xtgroupheader header;
    // Points *state at the host's record. [any time after set-up]
    XTError (*getModalDialogState)(const xtmodaldialogstate** state);
    // The tool the user has chosen (kXTTool...). [any time after set-up]
    SInt16 (*getToolMode)();
    // The host's front window [owned by the host, valid until the window
    // closes]: the frontmost window other than a palette (a layout window,
    // a modal window or an alert); null when none is shown. [any time after
    // set-up]
    WindowRef (*getFrontWindow)();
    // The older tool query that generation 7's plug-ins ask: 1 while the
    // content tool is chosen, 0 otherwise. [any time after set-up]
    SInt16 (*contentToolChosen)();
};
static_assert(XTSLOT(xtscreen_group, getModalDialogState) == 0);
static_assert(XTSLOT(xtscreen_group, getToolMode) == 1);
static_assert(XTSLOT(xtscreen_group, getFrontWindow) == 2);
static_assert(XTSLOT(xtscreen_group, contentToolChosen) == 3);
static_assert(sizeof(xtscreen_group) == XTGROUPSIZE(4));
extern const xtscreen_group* xtscreen_funchndl;

inline XTError XTGetModalDialogState(const xtmodaldialogstate** state)
{
    return xtscreen_funchndl->getModalDialogState(state);
}
inline SInt16 XTGetToolMode() { return xtscreen_funchndl->getToolMode(); }
inline WindowRef XTGetFrontWindow() { return xtscreen_funchndl->getFrontWindow(); }
inline SInt16 XTContentToolChosen() { return xtscreen_funchndl->contentToolChosen(); }
