// Measurement: values as text in the document's units and in fixed units
// (the document-measure group), and the memory group.
#pragma once

#include "XTTypes.h"

// Value kinds of val2strbufEX. Lengths are 16.16 points; scales 16.16
// fractions (1.0 is 100 %).
enum : SInt16 {
    kXTValueInches = 0,                // 5.5"
    kXTValueMillimetres = 1,           // 139.7 mm
    kXTValuePicas = 3,                 // 33p0
    kXTValuePoints = 4,                // 396 pt
    kXTValueCentimetres = 7,           // 13.97 cm
    kXTValuePercent = 101,             // 100%
    kXTValueDocumentHorizontal = 115,  // a horizontal length in the document's unit
    kXTValueDocumentVertical = 116,    // a vertical length in the document's unit
};

struct xtdocmeasure_group {
    xtgroupheader header;
    // Writes `value` of kind `kind` as text into `text` (a Str255), for
    // document `docID` (0: the current one). Numbers have up to three
    // decimals (percentages one), without trailing zeros. Error -50, text
    // empty, for an unknown kind, or for a document kind without a document.
    // [after set-up]
    XTError (*valueToText)(SInt32 docID, SInt16 kind, Fixed value, StringPtr text);
};
static_assert(XTSLOT(xtdocmeasure_group, valueToText) == 0);
static_assert(sizeof(xtdocmeasure_group) == XTGROUPSIZE(1));
extern const xtdocmeasure_group* xtdocmeasure_funchndl;

// The host's formatter of a value as text in the current document: see
// valueToText.
XTError val2strbufEX(SInt16 kind, Fixed value, StringPtr text);

struct xtmemory_group {
    xtgroupheader header;
    // Sets `size` bytes at `block` to 0. [any time]
    void (*clearMemory)(void* block, UInt32 size);
};
static_assert(XTSLOT(xtmemory_group, clearMemory) == 0);
static_assert(sizeof(xtmemory_group) == XTGROUPSIZE(1));
extern const xtmemory_group* xtmemory_funchndl;

inline void XTClearMemory(void* block, UInt32 size) { xtmemory_funchndl->clearMemory(block, size); }
