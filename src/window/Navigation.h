// The picture boxes of the spread shown in the picture window, the steps to
// the neighbouring picture box, and tests on boxes.
#pragma once

#include "PluginGlobals.h"
#include "XTGroups.h"

void LoadSpreadPictureBoxes(SInt16 spread);
UInt32 GetPreviousPictureBoxInSpread();
UInt32 GetNextPictureBoxInSpread();
SInt32 GetPictureNumberInSpread();

Boolean PictureBoxIDIsEmpty(UInt32 box);
Boolean IsEmptyPictureBox(const BOX* record);
Boolean BoxIsDropShadowBox(UInt32 box);
void GoToBoxAndReturn(UInt32 box);
