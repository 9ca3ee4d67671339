// The About window's action procedure.
//
// Not built yet: the window is never opened by the plug-in, so every message
// is answered with the neutral result.
#include "core/Callbacks.h"

XTResult AboutWap(void*) { return kXTSuccess; }
