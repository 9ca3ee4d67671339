// Double-click opening: the plug-in watches the mouse-downs the host hands
// to its idle callback, recognises the second click of a double-click from
// the time and place of the click before it, and opens the picture window
// when the click hit the selected picture box.
#pragma once

#include <Events.h>

#include "PluginGlobals.h"

// The idle callback's filter: a plain mouse-down (no shift, option or
// command key; control does not matter) with the content tool is either
// the second click of a double-click, handled, or stored as a first click.
void HandleIdleMouseDown(EventRecord* event);

// Whether the click follows the stored one within the double-click
// interval (the unsigned tick difference, so the counter may wrap) and
// within 4 pixels on each axis.
Boolean EventIsDoubleClick(const EventRecord* event);
void SaveClickTimeAndLocation(const EventRecord* event);
// Opens the picture window when the click hit the selected picture box of
// the front layout window and the box holds a picture; the event's `what`
// then becomes 0, so the host ignores the double-click. `where` comes back
// as it was.
void HandleDoubleClickEvent(EventRecord* event);
