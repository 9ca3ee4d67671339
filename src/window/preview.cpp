// The picture window's preview and application icon.
//
// Not built yet: nothing is painted, so items 17 and 20 show what the host
// draws for them (an empty framed area).
#include "window/Preview.h"

void DrawFileAndOpenWithIcons() {}
