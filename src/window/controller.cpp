// The picture window's action procedure.
//
// Not built yet: the window is never opened by the plug-in, so every message
// is answered with the neutral result.
#include "window/Controller.h"

Boolean G_ZORVANEDIALOGOPEN = false;

XTResult ZorvaneProWap(void*) { return kXTSuccess; }
