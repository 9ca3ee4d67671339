// The Open-With pop-up.
//
// Not built yet: the pop-up is left without rows, so it offers nothing to
// choose; openWithApp stays the picture's default application that the
// display puts there.
#include "apps/OpenWith.h"

SInt32 G_LASTOPENWITHSELECTEDROW = 0;

void LoadOpenWithListPopUp() {}
void SetPostAppListPopUpSelection() {}
void HandleOpenWithPopUpSelection() {}
