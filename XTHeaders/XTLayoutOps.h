// The layout: documents, the selection, the spreads' box order, boxes'
// extra data, and the layout window's view (page shown, going to a box).
#pragma once

#include "XTTypes.h"

typedef SInt16 DocID;                    // -1 names no document
typedef struct XTDocument* DocRef;       // [owned by the host, valid while the document is open]
typedef struct XTLayoutView* LayoutRef;  // a document's layout window, same lifetime
typedef UInt32 XTBoxExtraDataRef;        // 0: the box has no extra data

struct xtdoc_group {
    xtgroupheader header;
    // The front document; -1 and an error when no document is open.
    XTError (*getCurrentDocID)(DocID* id);
    // The document `id`; null when there is no such document.
    DocRef (*getDocRef)(DocID id);
    // The document's layout window; paramErr for a document that is not open.
    XTError (*getDocLayout)(DocRef doc, LayoutRef* layout);
    // The selected box of the front document; 0 when none is selected.
    XTError (*getCurrentBox)(UInt32* boxID);
};
static_assert(XTSLOT(xtdoc_group, getCurrentDocID) == 0);
static_assert(XTSLOT(xtdoc_group, getDocRef) == 1);
static_assert(XTSLOT(xtdoc_group, getDocLayout) == 2);
static_assert(XTSLOT(xtdoc_group, getCurrentBox) == 3);
static_assert(sizeof(xtdoc_group) == XTGROUPSIZE(4));
extern const xtdoc_group* xtdoc_funchndl;

inline XTError XTGetCurrentDocID(DocID* id) { return xtdoc_funchndl->getCurrentDocID(id); }
inline DocRef XTGetDocRef(DocID id) { return xtdoc_funchndl->getDocRef(id); }
inline XTError XTGetDocLayout(DocRef doc, LayoutRef* layout)
{
    return xtdoc_funchndl->getDocLayout(doc, layout);
}
inline XTError XTGetCurrentBox(UInt32* boxID) { return xtdoc_funchndl->getCurrentBox(boxID); }

// The spreads of the front document and their boxes in host order.
struct xtspread_group {
    xtgroupheader header;
    // Number of spreads of `doc`; paramErr (and *count unchanged) for a
    // document that is not open.
    XTError (*getSpreadCount)(DocRef doc, SInt32* count);
    // The first box of spread `spread` (from 1) of the front document
    // (`reserved` 0); 0 when the spread has no box or does not exist.
    UInt32 (*getSpreadFirstBox)(UInt32 reserved, SInt16 spread);
    // The box after / before `boxID` on its spread or master page; 0 past
    // the end and for a box that does not exist.
    UInt32 (*getNextBox)(UInt32 boxID, UInt32 reserved);
    UInt32 (*getPreviousBox)(UInt32 boxID, UInt32 reserved);
    // The spread that holds the box; 0 for a box of a master page. paramErr
    // for a box that does not exist.
    XTError (*getBoxSpreadNumber)(UInt32 boxID, UInt32 reserved, SInt16* spread);
};
static_assert(XTSLOT(xtspread_group, getSpreadCount) == 0);
static_assert(XTSLOT(xtspread_group, getSpreadFirstBox) == 1);
static_assert(XTSLOT(xtspread_group, getNextBox) == 2);
static_assert(XTSLOT(xtspread_group, getPreviousBox) == 3);
static_assert(XTSLOT(xtspread_group, getBoxSpreadNumber) == 4);
static_assert(sizeof(xtspread_group) == XTGROUPSIZE(5));
extern const xtspread_group* xtspread_funchndl;

inline XTError XTGetSpreadCount(DocRef doc, SInt32* count)
{
    return xtspread_funchndl->getSpreadCount(doc, count);
}
// The host-interface layer's name for the front document's spread count:
// -1 when no document is open.
SInt32 numsprds();
inline UInt32 XTGetSpreadFirstBox(UInt32 reserved, SInt16 spread)
{
    return xtspread_funchndl->getSpreadFirstBox(reserved, spread);
}
inline UInt32 XTGetNextBox(UInt32 boxID, UInt32 reserved)
{
    return xtspread_funchndl->getNextBox(boxID, reserved);
}
inline UInt32 XTGetPreviousBox(UInt32 boxID, UInt32 reserved)
{
    return xtspread_funchndl->getPreviousBox(boxID, reserved);
}
inline XTError XTGetBoxSpreadNumber(UInt32 boxID, UInt32 reserved, SInt16* spread)
{
    return xtspread_funchndl->getBoxSpreadNumber(boxID, reserved, spread);
}

// Extra data of boxes and re-importing pictures.
struct xtinfo_group {
    xtgroupheader header;
    // The extra data XTensions attached to the box; 0 when it has none.
    XTBoxExtraDataRef (*getBoxExtraData)(UInt32 boxID);
    // The Boolean stored under `key` (host byte order); an error when the
    // data holds no such key (the flag is then unchanged).
    XTError (*getBoxExtraFlag)(XTBoxExtraDataRef data, UInt32 key, Boolean* flag);
    // Imports the box's picture again from its file (`reserved` 0): date,
    // size, bounds and kind follow the file. An error for a box without a
    // picture file.
    XTError (*reimportPicture)(UInt32 boxID, UInt32 reserved);
};
static_assert(XTSLOT(xtinfo_group, getBoxExtraData) == 0);
static_assert(XTSLOT(xtinfo_group, getBoxExtraFlag) == 1);
static_assert(XTSLOT(xtinfo_group, reimportPicture) == 2);
static_assert(sizeof(xtinfo_group) == XTGROUPSIZE(3));
extern const xtinfo_group* xtinfo_funchndl;

inline XTBoxExtraDataRef XTGetBoxExtraData(UInt32 boxID)
{
    return xtinfo_funchndl->getBoxExtraData(boxID);
}
inline XTError XTGetBoxExtraFlag(XTBoxExtraDataRef data, UInt32 key, Boolean* flag)
{
    return xtinfo_funchndl->getBoxExtraFlag(data, key, flag);
}
// The host-interface layer's name for re-importing.
inline XTError reimportpic(UInt32 boxID, UInt32 reserved)
{
    return xtinfo_funchndl->reimportPicture(boxID, reserved);
}

// Where a point of the layout window falls, as xtmousepage reports it.
struct pagenumdata {
    SInt16 pagenum;  // the document page under the point (from 1); 0 on the pasteboard
    SInt16 sprdnum;  // the spread whose page or pasteboard is under it (from 1); 0 for none
};
static_assert(sizeof(pagenumdata) == 4);

// The layout window's view. The window shows the spreads one below the
// other at 100 %: the spread of the page shown stands at the window's
// top-left corner, inset by the pasteboard's margin, with its neighbours
// above and below it. Box frames are in points on their spread.
struct xtdocdisplay_group {
    xtgroupheader header;
    // Scrolls the layout to the box (showing its spread or master page);
    // `select` 1 also selects it. *done is true when the box was shown.
    XTError (*goToBox)(LayoutRef layout, UInt32 boxID, UInt32 select, Boolean* done);
    // Whether the layout shows a master page rather than document pages.
    Boolean (*isMasterDisplayed)(LayoutRef layout);
    // The document page shown (from 1); 0 for a layout that is not open.
    SInt16 (*getDisplayedPage)(LayoutRef layout);
    // Shows master page `master` (from 1), or, with 0, document pages again.
    XTError (*gotoMaster)(LayoutRef layout, SInt16 master);
    // Shows document page `page` (from 1). paramErr for a page that does not exist.
    XTError (*goToPage)(LayoutRef layout, SInt16 page);
    // Redraws the front layout window (the six values as the plug-in passes them).
    XTError (*refreshDisplay)(SInt32 a, SInt32 b, SInt32 c, SInt32 d, SInt32 e, SInt32 f);
    // Makes the document's layout window the current port, with the
    // window's own coordinates (origin 0, 0). paramErr for a document that
    // is not the front one. [after set-up]
    XTError (*setZeroOrigin)(DocRef doc);
    // The page and spread under the mouse (where the last mouse-down was),
    // in the front layout window; both 0 when the mouse is outside its
    // content or off every spread. paramErr without a layout window.
    XTError (*mousePage)(pagenumdata* page);
    // Gives the current port (the layout window's) the coordinates of
    // spread `spread` (from 1): its first page's top-left corner is (0, 0).
    // paramErr for a document that is not the front one or no such spread
    // (the origin is then unchanged).
    XTError (*setSpreadOrigin)(DocRef doc, SInt16 spread);
    // The box under the mouse on the spread whose coordinates the current
    // port has (setSpreadOrigin): `reserved` 0; `frontmost` 1 gives the
    // frontmost of overlapping boxes (the last in host order), 0 the
    // backmost. 0 when no box is there or no spread's coordinates are set.
    UInt32 (*getBoxAtMouse)(UInt32 reserved, UInt32 frontmost);
};
static_assert(XTSLOT(xtdocdisplay_group, goToBox) == 0);
static_assert(XTSLOT(xtdocdisplay_group, isMasterDisplayed) == 1);
static_assert(XTSLOT(xtdocdisplay_group, getDisplayedPage) == 2);
static_assert(XTSLOT(xtdocdisplay_group, gotoMaster) == 3);
static_assert(XTSLOT(xtdocdisplay_group, goToPage) == 4);
static_assert(XTSLOT(xtdocdisplay_group, refreshDisplay) == 5);
static_assert(XTSLOT(xtdocdisplay_group, setZeroOrigin) == 6);
static_assert(XTSLOT(xtdocdisplay_group, mousePage) == 7);
static_assert(XTSLOT(xtdocdisplay_group, setSpreadOrigin) == 8);
static_assert(XTSLOT(xtdocdisplay_group, getBoxAtMouse) == 9);
static_assert(sizeof(xtdocdisplay_group) == XTGROUPSIZE(10));
extern const xtdocdisplay_group* xtdocdisplay_funchndl;

inline XTError XTGoToBox(LayoutRef layout, UInt32 boxID, UInt32 select, Boolean* done)
{
    return xtdocdisplay_funchndl->goToBox(layout, boxID, select, done);
}
inline Boolean XTIsMasterDisplayed(LayoutRef layout)
{
    return xtdocdisplay_funchndl->isMasterDisplayed(layout);
}
inline SInt16 XTGetDisplayedPage(LayoutRef layout)
{
    return xtdocdisplay_funchndl->getDisplayedPage(layout);
}
inline XTError XTGotoMaster(LayoutRef layout, SInt16 master)
{
    return xtdocdisplay_funchndl->gotoMaster(layout, master);
}
inline XTError XTGoToPage(LayoutRef layout, SInt16 page)
{
    return xtdocdisplay_funchndl->goToPage(layout, page);
}
inline XTError XTRefreshDisplay(SInt32 a, SInt32 b, SInt32 c, SInt32 d, SInt32 e, SInt32 f)
{
    return xtdocdisplay_funchndl->refreshDisplay(a, b, c, d, e, f);
}
inline XTError XTSetZeroOrigin(DocRef doc) { return xtdocdisplay_funchndl->setZeroOrigin(doc); }
// The host-interface layer's name for the page under the mouse.
inline XTError xtmousepage(pagenumdata* page) { return xtdocdisplay_funchndl->mousePage(page); }
inline XTError XTSetSprdOrigin(DocRef doc, SInt16 spread)
{
    return xtdocdisplay_funchndl->setSpreadOrigin(doc, spread);
}
inline UInt32 XTGetBoxAtMouse(UInt32 reserved, UInt32 frontmost)
{
    return xtdocdisplay_funchndl->getBoxAtMouse(reserved, frontmost);
}
