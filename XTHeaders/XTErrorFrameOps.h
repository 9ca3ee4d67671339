// The host's error frames (group xtxerr): a frame that the plug-in pushes
// around a run of host calls collects the first error met inside it, so the
// run checks once, at its end.
#pragma once

#include "XTTypes.h"

// A frame lives on the plug-in's stack between its push and its pop.
struct xterrorframe {
    UInt32 size;    // sizeof(xterrorframe), set by the plug-in
    XTError error;  // the first error raised in the frame, 0 while none
};

struct xtxerr_group {
    xtgroupheader header;
    // Makes `frame` the innermost frame and clears its error. paramErr for a
    // null or short frame.
    XTError (*pushErrorFrame)(xterrorframe* frame);
    // Raises `error` in `frame`; only the first non-zero error is kept.
    // paramErr for a frame that is not pushed.
    XTError (*raiseFrameError)(xterrorframe* frame, XTError error);
    // Removes the innermost frame, which must be `frame`, and gives its
    // error (paramErr for a frame that is not the innermost).
    XTError (*popErrorFrame)(xterrorframe* frame);
};
static_assert(XTSLOT(xtxerr_group, pushErrorFrame) == 0);
static_assert(XTSLOT(xtxerr_group, raiseFrameError) == 1);
static_assert(XTSLOT(xtxerr_group, popErrorFrame) == 2);
static_assert(sizeof(xtxerr_group) == XTGROUPSIZE(3));
extern const xtxerr_group* xtxerr_funchndl;

inline XTError XTPushErrorFrame(xterrorframe* frame)
{
    return xtxerr_funchndl->pushErrorFrame(frame);
}
inline XTError XTRaiseFrameError(xterrorframe* frame, XTError error)
{
    return xtxerr_funchndl->raiseFrameError(frame, error);
}
inline XTError XTPopErrorFrame(xterrorframe* frame)
{
    return xtxerr_funchndl->popErrorFrame(frame);
}
