// The picture boxes of the spread shown in the picture window, the steps to
// the neighbouring picture box, and tests on boxes.
#pragma once

#include "XTGroups.h"

// The list holds at most this many boxes; further boxes of a spread are not
// listed (the window then steps over them).
enum { kMaxSpreadBoxes = 50000 };

extern UInt32 G_SPREADBOXES[kMaxSpreadBoxes];
extern SInt32 G_SPREADBOXESCOUNT;

void LoadSpreadPictureBoxes(SInt16 spread);
UInt32 GetPreviousPictureBoxInSpread();
UInt32 GetNextPictureBoxInSpread();
SInt32 GetPictureNumberInSpread();

Boolean PictureBoxIDIsEmpty(UInt32 box);
Boolean IsEmptyPictureBox(const BOX* record);
Boolean BoxIsDropShadowBox(UInt32 box);
void GoToBoxAndReturn(UInt32 box);
