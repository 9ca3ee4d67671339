// The picture boxes of the spread shown in the picture window, the steps to
// the neighbouring picture box, and tests on boxes.
#pragma once

#include "PluginGlobals.h"
#include "XTBuildSwitches.h"
#include "XTGroups.h"

// The list (PluginGlobals.h) holds at most kMaxSpreadBoxes boxes; further
// boxes of a spread are not listed, and the steps of both directions pass
// over them: forward, the spread's listed boxes end with the list's last
// entry; backward, a step from a box past the list lands on that entry.
//
// A box on a master page (spread number 0) lists the boxes of its master
// page as a spread of their own: the steps stay on that master page, and
// never lead to or from the document's spreads.
// The spread number the host gives every box of a master page.
enum { kMasterPageSpread = 0 };

// Generation 7's build has IsEmptyPictureBox only.
Boolean IsEmptyPictureBox(const BOX* record);

#if XT_SPREAD_NAVIGATION
void LoadSpreadPictureBoxes(SInt16 spread);
UInt32 GetPreviousPictureBoxInSpread();
UInt32 GetNextPictureBoxInSpread();
SInt32 GetPictureNumberInSpread();

Boolean PictureBoxIDIsEmpty(UInt32 box);
Boolean BoxIsDropShadowBox(UInt32 box);
void GoToBoxAndReturn(UInt32 box);
#endif
