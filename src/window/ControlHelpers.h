// Texts and pictures of window items through their metalists, and pop-up
// helpers.
#pragma once

#include "XTBuildSwitches.h"
#include "XTGroups.h"

// The item's metalist, emptied, or a new one when it has none.
XTMetalistRef ReusedMetalist(XTMetalistRef existing);

// Generation 7's host takes item texts as length-prefixed strings, and its
// window has no picture buttons: that build has neither helper.
#if XT_METALISTS
void SetOneMetalistTextField(SInt32 item, ConstStr255Param text, SInt16 flags);
void SetOnePCBItemPictureMetalist(SInt32 item, SInt16 picture);
#endif
void MyEmptyPopUp(SInt32 item);
void DisableAllPopUpRows(SInt32 item);
SInt32 myabs(SInt16 value);
