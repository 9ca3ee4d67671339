// Double-click opening of the picture window.
//
// Not built yet: every event is left untouched, so the host handles the
// click itself.
#include "core/DoubleClick.h"

void HandleDoubleClickEvent(EventRecord*) {}
