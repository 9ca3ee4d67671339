// The host's dialog system: running a window modally, the messages a
// window action procedure receives, and the operations on a window's items
// (texts, lists and pop-ups, buttons, image items, picture buttons) and on
// the metalists that carry their texts and pictures.
//
// Items are addressed by the numeric ids of the plug-in's window
// description. Every item operation works on the dialog the host is running
// (the front modal window), or on the one named by XTBeginDialogAccess, and
// only once that dialog's items exist (from message kXDMsgInitItems on). An
// unknown item, an item of the wrong kind or a bad argument answers
// paramErr and changes nothing.
#pragma once

#include <MacWindows.h>

#include <cstdint>

#include "XTTypes.h"

// ---------------------------------------------------------------------------
// Window action procedures

// What the host passes a window action procedure: one message about the
// window. The procedure answers in `result` where the message asks for an
// answer (1 handled, 0 not handled); the host sets it to 0 before each call.
struct xdwapparamrec {
    SInt32 message;  // kXDMsg...
    SInt32 itemID;   // kXDMsgItemEvent: the item the event concerns
    // kXDMsgItemEvent: the event sub-code (kXDEvent...);
    // kXDMsgDescribeWindow: the address of an xdwindowrequest.
    intptr_t param;
    SInt32 result;
};

// The request that message kXDMsgDescribeWindow points to: the procedure
// writes the id of its window description and the resource set (XTResSpecRef)
// that holds it.
struct xdwindowrequest {
    SInt32 windowID;
    XTResSpecRef resSpec;
};
static_assert(sizeof(xdwindowrequest) == 8);

// Message codes, in the order the host sends them: kXDMsgDescribeWindow
// (before the window exists), kXDMsgInitItems (its items exist),
// kXDMsgOpened (about to be shown), kXDMsgWindowAttributes, kXDMsgDrawn,
// then item events, each followed by kXDMsgCommandMoment, while it is up,
// and kXDMsgClosing when it closes.
enum : SInt32 {
    kXDMsgDescribeWindow = SInt32(0x80000000u),
    kXDMsgInitItems = SInt32(0x80000002u),
    kXDMsgOpened = 0,
    kXDMsgItemEvent = 2,
    kXDMsgWindowAttributes = 12,      // the window exists: set its attributes
    kXDMsgDrawn = 22,                 // the window's items have been drawn
    kXDMsgIdle = 0x8000001,           // reserved; this host does not send it
    kXDMsgCommandMoment = 0x8000004,  // the host can run a menu command now
    kXDMsgClosing = 0x48000000,
};

// Sub-codes of kXDMsgItemEvent.
enum : SInt32 {
    kXDEventClick = 1,            // a click (a picture button: released inside)
    kXDEventReleasedOutside = 2,  // a picture button released outside
    kXDEventPressed = 3,          // a picture button pressed
    kXDEventValueChanged = 21,    // a pop-up's chosen row changed
};

inline SInt32 xdeventcode(const xdwapparamrec* record) { return SInt32(record->param); }
inline xdwindowrequest* xdwindowrequestof(const xdwapparamrec* record)
{
    return reinterpret_cast<xdwindowrequest*>(record->param);
}

// Item states of XTSetItemState.
enum : SInt32 {
    kXDItemHidden = 1,
    kXDItemDisabled = 2,  // shown, does not react
    kXDItemEnabled = 4,   // shown and reacts
};

// ---------------------------------------------------------------------------
// Metalists: attribute lists that carry an item's text or picture. A
// metalist belongs to the dialog current when it was made; the host
// releases it when that dialog closes. An item shows what its metalist
// held when it was last given to the item.

typedef struct XTMetalist* XTMetalistRef;

// The key of the entries an item shows.
constexpr UInt32 kXTMetalistContentKey = 0x30000000;
// The text type of XTMetalistAddText: a host string.
constexpr SInt32 kXTMetalistHostText = 1;

// Text flags of metalist text entries, as this host draws them.
enum : SInt32 {
    kXDTextEmphasis = 0x0001,  // bold
    kXDTextTruncate = 0x0080,  // one line, cut with an ellipsis
    kXDTextWrap = 0x0100,      // wrapped onto as many lines as fit
};

struct xtxmetalist_group {
    xtgroupheader header;
    // A new empty metalist [owned by the current dialog]. paramErr without
    // a dialog. [dialog up]
    XTError (*newMetalist)(XTMetalistRef* out);
    // Removes every entry. paramErr for a metalist that is not live.
    XTError (*clear)(XTMetalistRef metalist);
    // Adds a text entry under `key`: a copy of `text` (the caller keeps and
    // disposes of the string). `textType` is kXTMetalistHostText; `flags`
    // kXDText...; `reserved` 0.
    XTError (*addText)(XTMetalistRef metalist, UInt32 key, SInt32 textType, SInt32 flags,
                       UInt32 reserved, QXStringRef text);
    // Adds picture `pictureID` of resource set (XTResSpecRef) `resources` (0: the
    // dialog's own) under `key`. resNotFound when there is no such picture.
    XTError (*addPicture)(XTMetalistRef metalist, UInt32 key, XTResSpecRef resources,
                          SInt32 pictureID, UInt32 reserved);
};
static_assert(XTSLOT(xtxmetalist_group, newMetalist) == 0);
static_assert(XTSLOT(xtxmetalist_group, clear) == 1);
static_assert(XTSLOT(xtxmetalist_group, addText) == 2);
static_assert(XTSLOT(xtxmetalist_group, addPicture) == 3);
static_assert(sizeof(xtxmetalist_group) == XTGROUPSIZE(4));
extern const xtxmetalist_group* xtxmetalist_funchndl;

inline XTError XTMetalistNew(XTMetalistRef* out) { return xtxmetalist_funchndl->newMetalist(out); }
inline XTError XTMetalistClear(XTMetalistRef metalist)
{
    return xtxmetalist_funchndl->clear(metalist);
}
inline XTError XTMetalistAddText(XTMetalistRef metalist, UInt32 key, SInt32 textType, SInt32 flags,
                                 UInt32 reserved, QXStringRef text)
{
    return xtxmetalist_funchndl->addText(metalist, key, textType, flags, reserved, text);
}
inline XTError XTMetalistAddPicture(XTMetalistRef metalist, UInt32 key, XTResSpecRef resources,
                                    SInt32 pictureID, UInt32 reserved)
{
    return xtxmetalist_funchndl->addPicture(metalist, key, resources, pictureID, reserved);
}

// ---------------------------------------------------------------------------
// Running windows and item states

struct xtxdcore_group {
    xtgroupheader header;
    // Runs the window whose action procedure is registered under
    // `callbackCode` as a modal dialog; returns when it has closed. 0, or
    // paramErr for an unknown code, resNotFound when the procedure names no
    // window description the host has. `reserved1`, `reserved2` 0.
    XTError (*doDialog)(UInt32 callbackCode, UInt32 reserved1, UInt32 reserved2);
    // The host's id of the current dialog. [dialog up]
    XTError (*getDialogID)(SInt32* dialogID);
    // The current dialog's window [owned by the host, valid until it
    // closes]. [dialog up]
    XTError (*getDialogWindow)(WindowRef* window);
    // kXDItemHidden, kXDItemDisabled or kXDItemEnabled. [items exist]
    XTError (*setItemState)(SInt32 item, SInt32 state);
    // Sets one of the item's host-defined options (option 0: the user can
    // select and copy the item's text; value 0 no, 1 yes). [items exist]
    XTError (*setItemOption)(SInt32 item, SInt32 option, SInt32 value);
};
static_assert(XTSLOT(xtxdcore_group, doDialog) == 0);
static_assert(XTSLOT(xtxdcore_group, getDialogID) == 1);
static_assert(XTSLOT(xtxdcore_group, getDialogWindow) == 2);
static_assert(XTSLOT(xtxdcore_group, setItemState) == 3);
static_assert(XTSLOT(xtxdcore_group, setItemOption) == 4);
static_assert(sizeof(xtxdcore_group) == XTGROUPSIZE(5));
extern const xtxdcore_group* xtxdcore_funchndl;

inline XTError XTDoDialog(UInt32 callbackCode, UInt32 reserved1, UInt32 reserved2)
{
    return xtxdcore_funchndl->doDialog(callbackCode, reserved1, reserved2);
}
inline XTError XTGetDialogID(SInt32* dialogID) { return xtxdcore_funchndl->getDialogID(dialogID); }
inline XTError XTGetDialogWindow(WindowRef* window)
{
    return xtxdcore_funchndl->getDialogWindow(window);
}
inline XTError XTSetItemState(SInt32 item, SInt32 state)
{
    return xtxdcore_funchndl->setItemState(item, state);
}
inline XTError XTSetItemOption(SInt32 item, SInt32 option, SInt32 value)
{
    return xtxdcore_funchndl->setItemOption(item, option, value);
}

// ---------------------------------------------------------------------------
// Drawing access to a dialog

struct xtxddev_group {
    xtgroupheader header;
    // Makes `dialogID` the dialog item operations address until
    // endDialogAccess; calls nest. paramErr for a dialog that is not up.
    XTError (*beginDialogAccess)(SInt32 dialogID);
    XTError (*endDialogAccess)();
    // The item's rectangle in the dialog's coordinates. [items exist]
    XTError (*getItemBounds)(SInt32 item, Rect* bounds);
    // The item's rectangle in the coordinates of the window's port, for
    // drawing into it. [items exist]
    XTError (*getItemPortRect)(SInt32 item, Rect* rect);
};
static_assert(XTSLOT(xtxddev_group, beginDialogAccess) == 0);
static_assert(XTSLOT(xtxddev_group, endDialogAccess) == 1);
static_assert(XTSLOT(xtxddev_group, getItemBounds) == 2);
static_assert(XTSLOT(xtxddev_group, getItemPortRect) == 3);
static_assert(sizeof(xtxddev_group) == XTGROUPSIZE(4));
extern const xtxddev_group* xtxddev_funchndl;

inline XTError XTBeginDialogAccess(SInt32 dialogID)
{
    return xtxddev_funchndl->beginDialogAccess(dialogID);
}
inline XTError XTEndDialogAccess() { return xtxddev_funchndl->endDialogAccess(); }
inline XTError XTGetItemBounds(SInt32 item, Rect* bounds)
{
    return xtxddev_funchndl->getItemBounds(item, bounds);
}
inline XTError XTGetItemPortRect(SInt32 item, Rect* rect)
{
    return xtxddev_funchndl->getItemPortRect(item, rect);
}

// ---------------------------------------------------------------------------
// Static texts

struct xtxdctltxt_group {
    xtgroupheader header;
    // A host text style (font, size, weight): 0 the window's font, 1 system,
    // 3 small system, 5 small emphasised, 12 label, 264 small value, 266
    // small value emphasised. paramErr for another code. [items exist]
    XTError (*setStyle)(SInt32 item, SInt32 style);
    // The colour behind the item's text. [items exist]
    XTError (*setBackColor)(SInt32 item, const RGBColor* colour);
    // The item's metalist [owned by the host], or null when it has none.
    XTError (*getMetalist)(SInt32 item, XTMetalistRef* metalist);
    // Gives the item `metalist`; the item shows its entries under
    // kXTMetalistContentKey. [items exist]
    XTError (*setMetalist)(SInt32 item, XTMetalistRef metalist);
    // Generation 7's text setter: the item shows `text`, a length-prefixed
    // string (Mac Roman, or the UTF-8 of a text Mac Roman cannot spell), in
    // place of what it showed; its metalist, if any, is no longer shown.
    // [items exist]
    XTError (*setTextPString)(SInt32 item, ConstStr255Param text);
};
static_assert(XTSLOT(xtxdctltxt_group, setStyle) == 0);
static_assert(XTSLOT(xtxdctltxt_group, setBackColor) == 1);
static_assert(XTSLOT(xtxdctltxt_group, getMetalist) == 2);
static_assert(XTSLOT(xtxdctltxt_group, setMetalist) == 3);
static_assert(XTSLOT(xtxdctltxt_group, setTextPString) == 4);
static_assert(sizeof(xtxdctltxt_group) == XTGROUPSIZE(5));
extern const xtxdctltxt_group* xtxdctltxt_funchndl;

inline XTError XTTextSetStyle(SInt32 item, SInt32 style)
{
    return xtxdctltxt_funchndl->setStyle(item, style);
}
inline XTError XTTextSetBackColor(SInt32 item, const RGBColor* colour)
{
    return xtxdctltxt_funchndl->setBackColor(item, colour);
}
inline XTError XTTextGetMetalist(SInt32 item, XTMetalistRef* metalist)
{
    return xtxdctltxt_funchndl->getMetalist(item, metalist);
}
inline XTError XTTextSetMetalist(SInt32 item, XTMetalistRef metalist)
{
    return xtxdctltxt_funchndl->setMetalist(item, metalist);
}
inline XTError XTTextSetText(SInt32 item, ConstStr255Param text)
{
    return xtxdctltxt_funchndl->setTextPString(item, text);
}

// ---------------------------------------------------------------------------
// Pop-up lists. Rows count from 0; a separator is a row that cannot be
// chosen.

// Row positions of insertRow and insertSeparator besides a row index.
enum : SInt32 {
    kXDListAtTop = -2,   // before row 0
    kXDListAppend = -3,  // after the last row
};
// Options of setOptions.
constexpr UInt32 kXDListPopUpMenu = 0x80000000;  // shows the chosen row's text

struct xtxdctllst_group {
    xtgroupheader header;
    // `menuWidth` -1: the menu is as wide as the item; `options` kXDList...;
    // `reserved` 0. [items exist]
    XTError (*setOptions)(SInt32 item, SInt32 menuWidth, UInt32 options, UInt32 reserved);
    // Replaces the rows by those of menu `menuID` of `resources` (0: the
    // dialog's own). resNotFound when there is no such menu.
    XTError (*setMenu)(SInt32 item, XTResSpecRef resources, SInt32 menuID);
    // Inserts an empty row at `position` (a row index up to the row count,
    // kXDListAtTop or kXDListAppend); its index in *row when `row` is not
    // null. The chosen row stays the same row.
    XTError (*insertRow)(SInt32 item, SInt32 position, SInt32* row);
    XTError (*insertSeparator)(SInt32 item, SInt32 position, UInt32 reserved);
    // Deleting the chosen row leaves no row chosen.
    XTError (*deleteRow)(SInt32 item, SInt32 row);
    // A copy of `text`; the caller keeps and disposes of the string.
    XTError (*setRowText)(SInt32 item, SInt32 row, QXStringRef text);
    // A disabled row is shown but cannot be chosen.
    XTError (*setRowEnabled)(SInt32 item, SInt32 row, Boolean enabled);
    XTError (*getRowCount)(SInt32 item, SInt32* count);
    // -1 when no row is chosen.
    XTError (*getSelectedRow)(SInt32 item, SInt32* row);
    // -1 chooses no row; a separator cannot be chosen. Sends no item event.
    XTError (*setSelectedRow)(SInt32 item, SInt32 row);
    // false suspends the pop-up's drawing, true resumes it.
    XTError (*setRedraw)(SInt32 item, Boolean redraw);
    // setRowText with the text as a length-prefixed string, as generation
    // 7's hosts take it.
    XTError (*setRowTextPString)(SInt32 item, SInt32 row, ConstStr255Param text);
};
static_assert(XTSLOT(xtxdctllst_group, setOptions) == 0);
static_assert(XTSLOT(xtxdctllst_group, setMenu) == 1);
static_assert(XTSLOT(xtxdctllst_group, insertRow) == 2);
static_assert(XTSLOT(xtxdctllst_group, insertSeparator) == 3);
static_assert(XTSLOT(xtxdctllst_group, deleteRow) == 4);
static_assert(XTSLOT(xtxdctllst_group, setRowText) == 5);
static_assert(XTSLOT(xtxdctllst_group, setRowEnabled) == 6);
static_assert(XTSLOT(xtxdctllst_group, getRowCount) == 7);
static_assert(XTSLOT(xtxdctllst_group, getSelectedRow) == 8);
static_assert(XTSLOT(xtxdctllst_group, setSelectedRow) == 9);
static_assert(XTSLOT(xtxdctllst_group, setRedraw) == 10);
static_assert(XTSLOT(xtxdctllst_group, setRowTextPString) == 11);
static_assert(sizeof(xtxdctllst_group) == XTGROUPSIZE(12));
extern const xtxdctllst_group* xtxdctllst_funchndl;

inline XTError XTListSetOptions(SInt32 item, SInt32 menuWidth, UInt32 options, UInt32 reserved)
{
    return xtxdctllst_funchndl->setOptions(item, menuWidth, options, reserved);
}
inline XTError XTListSetMenu(SInt32 item, XTResSpecRef resources, SInt32 menuID)
{
    return xtxdctllst_funchndl->setMenu(item, resources, menuID);
}
inline XTError XTListInsertRow(SInt32 item, SInt32 position, SInt32* row)
{
    return xtxdctllst_funchndl->insertRow(item, position, row);
}
inline XTError XTListInsertSeparator(SInt32 item, SInt32 position, UInt32 reserved)
{
    return xtxdctllst_funchndl->insertSeparator(item, position, reserved);
}
inline XTError XTListDeleteRow(SInt32 item, SInt32 row)
{
    return xtxdctllst_funchndl->deleteRow(item, row);
}
inline XTError XTListSetRowText(SInt32 item, SInt32 row, QXStringRef text)
{
    return xtxdctllst_funchndl->setRowText(item, row, text);
}
inline XTError XTListSetRowText(SInt32 item, SInt32 row, ConstStr255Param text)
{
    return xtxdctllst_funchndl->setRowTextPString(item, row, text);
}
inline XTError XTListSetRowEnabled(SInt32 item, SInt32 row, Boolean enabled)
{
    return xtxdctllst_funchndl->setRowEnabled(item, row, enabled);
}
inline XTError XTListGetRowCount(SInt32 item, SInt32* count)
{
    return xtxdctllst_funchndl->getRowCount(item, count);
}
inline XTError XTListGetSelectedRow(SInt32 item, SInt32* row)
{
    return xtxdctllst_funchndl->getSelectedRow(item, row);
}
inline XTError XTListSetSelectedRow(SInt32 item, SInt32 row)
{
    return xtxdctllst_funchndl->setSelectedRow(item, row);
}
inline XTError XTListSetRedraw(SInt32 item, Boolean redraw)
{
    return xtxdctllst_funchndl->setRedraw(item, redraw);
}

// ---------------------------------------------------------------------------
// Push buttons, radio buttons and check boxes

// Looks and kinds of push buttons (setOptions).
enum : SInt32 {
    kXDButtonRounded = 0,  // look: the rounded push button
    kXDButtonBevel = 2,    // look: a square bevel button
    kXDButtonPlain = 0,    // kind: reports its click
    kXDButtonDefault = 1,  // kind: the window's default action (one a window: the last so made)
    kXDButtonCloses = 2,   // kind: reports its click, then closes the window
};

struct xtxdctlbtn_group {
    xtgroupheader header;
    // A push button's look and kind (kXDButton...). [items exist]
    XTError (*setOptions)(SInt32 item, SInt32 look, SInt32 kind);
    // A push button's, radio button's or check box's title; a copy of
    // `title`, which the caller keeps and disposes of.
    XTError (*setTitle)(SInt32 item, QXStringRef title);
    // Radio buttons `first` to `last` (every item between them a radio
    // button) become group `group` (not 0): choosing one turns the others
    // off.
    XTError (*groupRadios)(SInt32 first, SInt32 last, SInt32 group);
    // Turns the radio button on and the others of its group off.
    XTError (*selectRadio)(SInt32 item);
    // A check box's or radio button's value: 0 off, 1 on.
    XTError (*getValue)(SInt32 item, SInt32* value);
    XTError (*setValue)(SInt32 item, SInt32 value);
    // A check box's options (2: a click on its title toggles it too).
    XTError (*setCheckBoxOptions)(SInt32 item, SInt32 options);
    // setTitle with the title as a length-prefixed string, as generation
    // 7's hosts take it.
    XTError (*setTitlePString)(SInt32 item, ConstStr255Param title);
};
static_assert(XTSLOT(xtxdctlbtn_group, setOptions) == 0);
static_assert(XTSLOT(xtxdctlbtn_group, setTitle) == 1);
static_assert(XTSLOT(xtxdctlbtn_group, groupRadios) == 2);
static_assert(XTSLOT(xtxdctlbtn_group, selectRadio) == 3);
static_assert(XTSLOT(xtxdctlbtn_group, getValue) == 4);
static_assert(XTSLOT(xtxdctlbtn_group, setValue) == 5);
static_assert(XTSLOT(xtxdctlbtn_group, setCheckBoxOptions) == 6);
static_assert(XTSLOT(xtxdctlbtn_group, setTitlePString) == 7);
static_assert(sizeof(xtxdctlbtn_group) == XTGROUPSIZE(8));
extern const xtxdctlbtn_group* xtxdctlbtn_funchndl;

inline XTError XTButtonSetOptions(SInt32 item, SInt32 look, SInt32 kind)
{
    return xtxdctlbtn_funchndl->setOptions(item, look, kind);
}
inline XTError XTButtonSetTitle(SInt32 item, QXStringRef title)
{
    return xtxdctlbtn_funchndl->setTitle(item, title);
}
inline XTError XTButtonSetTitle(SInt32 item, ConstStr255Param title)
{
    return xtxdctlbtn_funchndl->setTitlePString(item, title);
}
inline XTError XTButtonGroupRadios(SInt32 first, SInt32 last, SInt32 group)
{
    return xtxdctlbtn_funchndl->groupRadios(first, last, group);
}
inline XTError XTButtonSelectRadio(SInt32 item) { return xtxdctlbtn_funchndl->selectRadio(item); }
inline XTError XTButtonGetValue(SInt32 item, SInt32* value)
{
    return xtxdctlbtn_funchndl->getValue(item, value);
}
inline XTError XTButtonSetValue(SInt32 item, SInt32 value)
{
    return xtxdctlbtn_funchndl->setValue(item, value);
}
inline XTError XTButtonSetCheckBoxOptions(SInt32 item, SInt32 options)
{
    return xtxdctlbtn_funchndl->setCheckBoxOptions(item, options);
}

// ---------------------------------------------------------------------------
// Image items: areas the plug-in draws into (or that show a metalist's
// picture).

enum : UInt32 {
    kXDImageScaleToFit = 0x0004,
    kXDImageFramed = 0x0040,
    kXDImageClickable = 0x0100,  // a click is reported as an item event
};

struct xtxdctlssi_group {
    xtgroupheader header;
    // `options` kXDImage...; the reserved values 0. [items exist]
    XTError (*setOptions)(SInt32 item, UInt32 options, UInt32 reserved1, UInt32 reserved2);
};
static_assert(XTSLOT(xtxdctlssi_group, setOptions) == 0);
static_assert(sizeof(xtxdctlssi_group) == XTGROUPSIZE(1));
extern const xtxdctlssi_group* xtxdctlssi_funchndl;

inline XTError XTImageItemSetOptions(SInt32 item, UInt32 options, UInt32 reserved1,
                                     UInt32 reserved2)
{
    return xtxdctlssi_funchndl->setOptions(item, options, reserved1, reserved2);
}

// ---------------------------------------------------------------------------
// Picture buttons: buttons that show a picture of their metalist.

enum : UInt32 {
    kXDPictureShowsPicture = 0x00002,
    kXDPictureFramed = 0x00008,
    kXDPictureBorderless = 0x00080,
    // The press is reported (kXDEventPressed) as well as the release.
    kXDPictureReportsPress = 0x80000,
};

struct xtxdctlpcb_group {
    xtgroupheader header;
    // `resources` the resource set (XTResSpecRef) of its pictures (0: the dialog's
    // own); `options` kXDPicture...; `reserved` 0. [items exist]
    XTError (*setOptions)(SInt32 item, XTResSpecRef resources, UInt32 options, UInt32 reserved);
    // The metalist of the button's face `face` (0, the only one) [owned by
    // the host], or null when it has none.
    XTError (*getMetalist)(SInt32 item, XTMetalistRef* metalist, SInt32 face);
    // The button shows the first picture of `metalist` under
    // kXTMetalistContentKey.
    XTError (*setMetalist)(SInt32 item, XTMetalistRef metalist, SInt32 face);
};
static_assert(XTSLOT(xtxdctlpcb_group, setOptions) == 0);
static_assert(XTSLOT(xtxdctlpcb_group, getMetalist) == 1);
static_assert(XTSLOT(xtxdctlpcb_group, setMetalist) == 2);
static_assert(sizeof(xtxdctlpcb_group) == XTGROUPSIZE(3));
extern const xtxdctlpcb_group* xtxdctlpcb_funchndl;

inline XTError XTPictureButtonSetOptions(SInt32 item, XTResSpecRef resources, UInt32 options,
                                         UInt32 reserved)
{
    return xtxdctlpcb_funchndl->setOptions(item, resources, options, reserved);
}
inline XTError XTPictureButtonGetMetalist(SInt32 item, XTMetalistRef* metalist, SInt32 face)
{
    return xtxdctlpcb_funchndl->getMetalist(item, metalist, face);
}
inline XTError XTPictureButtonSetMetalist(SInt32 item, XTMetalistRef metalist, SInt32 face)
{
    return xtxdctlpcb_funchndl->setMetalist(item, metalist, face);
}
