// The Event Manager's event record, as the host hands it to plug-ins.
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
