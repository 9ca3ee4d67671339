// Double-click detection on the events the host hands to the idle callback.
#pragma once

#include <Events.h>

void HandleDoubleClickEvent(EventRecord* event);
