// SysBeep through the current desktop backend.
#include <Sound.h>

#include <platform/DesktopBackend.h>

void SysBeep(short duration) { macsys::CurrentDesktopBackend().Beep(duration); }
