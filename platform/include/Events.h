// The Event Manager's event record, as the host hands it to plug-ins, and
// the Event Manager's clock and double-click interval.
#pragma once

#include "MacTypes.h"

typedef UInt16 EventKind;
typedef UInt16 EventModifiers;

enum : EventKind {
    nullEvent = 0,
    mouseDown = 1,
    mouseUp = 2,
    keyDown = 3,
};

enum : EventModifiers {
    cmdKey = 0x0100,
    shiftKey = 0x0200,
    optionKey = 0x0800,
    controlKey = 0x1000,
};

struct EventRecord {
    EventKind what;
    UInt32 message;
    UInt32 when;  // ticks (1/60 s) since start-up
    Point where;  // global coordinates
    EventModifiers modifiers;
};

// Ticks (1/60 s) since the system started; wraps after about 828 days.
UInt32 TickCount();

// The longest time, in ticks, between the clicks of a double-click: the
// desktop's double-click setting when it has one (rounded to the nearest
// tick, at least 1), else 24 ticks (0.4 s).
UInt32 GetDblTime();
