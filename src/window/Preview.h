// The picture window's preview of the picture (item 17) and the icon of the
// application that the Open button uses (item 20).
#pragma once

// Paints both areas for G_INFO and G_USERPREFS.openWithApp. The window must
// be open (G_DIALOGWPTR, G_DIALOGID).
void DrawFileAndOpenWithIcons();
