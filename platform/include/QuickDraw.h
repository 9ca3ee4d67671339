// The QuickDraw subset of Mac OS X 10.5 that windows, their ports and the
// host's drawing rely on: the current port, its colours, filling and
// erasing rectangles, rectangle arithmetic and the change between global
// and local coordinates.
//
// A port (CGrafPtr) belongs to a window (MacWindows.h) and draws into the
// window's pixels, a cairo image surface in the window's local coordinates
// (platform/WindowPorts.h gives it to the host). Drawing calls work on the
// current port; where Mac OS would crash (no current port, a disposed
// port) these calls do nothing, report the misuse on stderr and count it
// (macsys::QuickDrawMisuseCount).
#pragma once

#include "MacTypes.h"

typedef struct OpaqueGrafPtr* GrafPtr;
typedef GrafPtr CGrafPtr;
typedef struct OpaqueWindowPtr* WindowRef;

// The current port: the one drawing calls use. GetPort gives null when no
// port was ever made current or the current one was disposed.
void GetPort(GrafPtr* port);
void SetPort(GrafPtr port);
void SetPortWindowPort(WindowRef window);
// The port's rectangle in its own coordinates: (0, 0) to the window's
// content size. Returns `rect`.
Rect* GetPortBounds(CGrafPtr port, Rect* rect);

// Colours of the current port. A new port draws black on white.
void GetForeColor(RGBColor* color);
void RGBForeColor(const RGBColor* color);
void GetBackColor(RGBColor* color);
void RGBBackColor(const RGBColor* color);

// Fill `r` with the foreground colour / the background colour; FrameRect
// draws its one-pixel outline inside `r` in the foreground colour.
void PaintRect(const Rect* r);
void EraseRect(const Rect* r);
void FrameRect(const Rect* r);

// Rectangle arithmetic, as Mac OS does it (no clipping to 16 bits beyond
// the wrap of SInt16).
void SetRect(Rect* r, short left, short top, short right, short bottom);
void OffsetRect(Rect* r, short dh, short dv);
void InsetRect(Rect* r, short dh, short dv);
Boolean EmptyRect(const Rect* r);
Boolean PtInRect(Point pt, const Rect* r);

// Gives the current port's top-left corner the local coordinates (h, v):
// drawing, the port's bounds and the change between global and local
// coordinates follow. A new port's origin is (0, 0).
void SetOrigin(short h, short v);

// Between global (screen) coordinates and the current port's local ones.
void GlobalToLocal(Point* pt);
void LocalToGlobal(Point* pt);
