// The picture window's preview of the picture (item 17) and the icon of the
// application that the Open button uses (item 20).
#pragma once

#include "XTBuildSwitches.h"

#include <MacTypes.h>

// Paints both areas for G_INFO and G_USERPREFS.openWithApp. The window must
// be open (G_DIALOGWPTR, G_DIALOGID).
void DrawFileAndOpenWithIcons();

#if XT_PREVIEW
// The rectangle into which a picture `width` by `height` (its picture
// rectangle, in points) is drawn in `area`: as wide as the area (landscape
// and square pictures) or as high (portrait ones), proportions kept,
// centred the other way.
Rect FitPreviewToArea(const Rect& area, int width, int height);
#endif
