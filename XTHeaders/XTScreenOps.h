// The host's screen: what is shown in front of the layout.
#pragma once

#include "XTTypes.h"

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
};
static_assert(XTSLOT(xtscreen_group, getModalDialogState) == 0);
static_assert(sizeof(xtscreen_group) == XTGROUPSIZE(1));
extern const xtscreen_group* xtscreen_funchndl;

inline XTError XTGetModalDialogState(const xtmodaldialogstate** state)
{
    return xtscreen_funchndl->getModalDialogState(state);
}
