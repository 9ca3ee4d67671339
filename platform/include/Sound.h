// Sound Manager: the system alert sound.
#pragma once

#include <MacTypes.h>

// Sounds the system alert once. `duration` is ignored, as on Mac OS X; the
// current desktop backend (platform/DesktopBackend.h) makes the sound, and
// the recording backend records the call.
void SysBeep(short duration);
