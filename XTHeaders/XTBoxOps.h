// Boxes of a layout: the host's box record and the box group.
#pragma once

#include <cstddef>

#include "XTTypes.h"

enum : SInt16 {
    kXTPictureBox = 1,
    kXTTextBox = 2,
};

// The host's record of one box, as XTGetBoxRecord hands it out.
struct BOX {
    UInt32 size;  // sizeof(BOX) as the host filled it
    UInt32 boxID;
    SInt16 boxType;  // kXTPictureBox or kXTTextBox
    SInt16 spread;   // the box's spread, from 1; 0 for a box of a master page
    Fixed frameTop;  // the box on its spread, 16.16 points
    Fixed frameLeft;
    Fixed frameBottom;
    Fixed frameRight;
    // The picture's rectangle in whole points, top and left 0; all four 0
    // when the box holds no picture (and for boxes that are no picture box).
    Rect picRect;
    Fixed picHScale;  // the picture's scale, 1.0 is 100 %
    Fixed picVScale;
    UInt8 oneBit;  // 1: a picture of one bit a pixel
    UInt8 reserved[3];
};
static_assert(offsetof(BOX, boxType) == 8 && offsetof(BOX, frameTop) == 12 &&
              offsetof(BOX, picRect) == 28 && offsetof(BOX, picHScale) == 36 &&
              offsetof(BOX, picVScale) == 40 && offsetof(BOX, oneBit) == 44 && sizeof(BOX) == 48);

// A picture placed in a box [owned by the host, valid while the box holds
// the picture within the callback that asked for it].
typedef struct XTPicture* XTPictureRef;

struct xtbox_group {
    xtgroupheader header;
    // The record of box `boxID` of document `docID` (0: the current
    // document). `form` 0 or 1: both give the whole record (1 is what the
    // preview's callers pass); other forms are a misuse. The caller gives it
    // back with disposextbox within the same callback. Null when the
    // document has no such box. [after set-up]
    BOX* (*getBoxRecord)(SInt32 docID, UInt32 boxID, UInt32 form);
    // Takes back a record from getBoxRecord. Error -50 for a record the host
    // did not hand out or has already taken back.
    XTError (*disposeBoxRecord)(BOX* box);
    // Whether box `boxID` of the current document is a picture box; false
    // when there is no such box. [after set-up]
    Boolean (*isPictureBox)(UInt32 boxID);
    // The picture object of picture box `boxID` of the current document,
    // also for a box that holds no picture (XTIsPictureEmpty tells). Error
    // -50, *picture null, for a box that is no picture box or not there.
    XTError (*getBoxPicture)(UInt32 boxID, XTPictureRef* picture);
};
static_assert(XTSLOT(xtbox_group, getBoxRecord) == 0);
static_assert(XTSLOT(xtbox_group, disposeBoxRecord) == 1);
static_assert(XTSLOT(xtbox_group, isPictureBox) == 2);
static_assert(XTSLOT(xtbox_group, getBoxPicture) == 3);
static_assert(sizeof(xtbox_group) == XTGROUPSIZE(4));
extern const xtbox_group* xtbox_funchndl;

inline BOX* XTGetBoxRecord(SInt32 docID, UInt32 boxID, UInt32 form)
{
    return xtbox_funchndl->getBoxRecord(docID, boxID, form);
}
inline Boolean XTIsPictureBox(UInt32 boxID) { return xtbox_funchndl->isPictureBox(boxID); }
inline XTError XTGetBoxPicture(UInt32 boxID, XTPictureRef* picture)
{
    return xtbox_funchndl->getBoxPicture(boxID, picture);
}

// Gives a box record back to the host when `wholeRecord` is non-zero; with
// 0 the caller keeps it (a BOX holds nothing else to release). No effect for
// a null record.
inline void disposextbox(BOX* box, Boolean wholeRecord)
{
    if (box != nullptr && wholeRecord)
        xtbox_funchndl->disposeBoxRecord(box);
}
