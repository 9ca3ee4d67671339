// The preferences record in the other byte order: both byte orders' builds
// share one file name, and each writes its integers in its own order.
#pragma once

#include "apps/Preferences.h"

// Reverses the bytes of every integer of the record (volume and folder of
// each FSSpec, the Finder info's codes, flags and location, the count, the
// units and the reserved words); names, spare and padding bytes stay.
void SwapUserPrefsByteOrder(UserPrefs* prefs);
