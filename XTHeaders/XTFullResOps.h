// The settings group of the full-resolution preview XTension ('QPRF'), which
// the host's XTension registry hands out for that XTension.
#pragma once

#include "XTTypes.h"

struct xtfullres_group {
    xtgroupheader header;
    // Whether the box is drawn from the picture file at full resolution.
    // Error -50 for a box that is not a picture box.
    XTError (*getFullResPreview)(UInt32 boxID, Boolean* on);
    XTError (*setFullResPreview)(UInt32 boxID, Boolean on);
};
static_assert(XTSLOT(xtfullres_group, getFullResPreview) == 0);
static_assert(XTSLOT(xtfullres_group, setFullResPreview) == 1);
static_assert(sizeof(xtfullres_group) == XTGROUPSIZE(2));

// The plug-in's handle of the group, bound at set-up when the XTension is
// there [null otherwise: callers test G_FULLRESPREVIEWPRESENT first].
extern const xtfullres_group* gFullResSettingsFuncHndl;

inline XTError XTGetFullResPreview(UInt32 boxID, Boolean* on)
{
    return gFullResSettingsFuncHndl->getFullResPreview(boxID, on);
}
inline XTError XTSetFullResPreview(UInt32 boxID, Boolean on)
{
    return gFullResSettingsFuncHndl->setFullResPreview(boxID, on);
}
