// What the builds for the three host generations do differently, by name.
// This is the one place that looks at HOST_GENERATION's number: the code
// tests a switch (#if where one side does not compile in the other builds,
// if constexpr where both do), so each difference says which feature it is.
// Each switch is 1 or 0. Compiled without HOST_GENERATION (the host, which
// serves every generation), every switch is 0 and XT_EVERY_GENERATION is 1.
#pragma once

#if defined(HOST_GENERATION)
#define XT_EVERY_GENERATION 0
#define XT_GENERATION_AT_LEAST(n) (HOST_GENERATION >= (n))
#define XT_GENERATION_IS(n) (HOST_GENERATION == (n))
#else
#define XT_EVERY_GENERATION 1
#define XT_GENERATION_AT_LEAST(n) 0
#define XT_GENERATION_IS(n) 0
#endif

// Texts cross the host's text, list, button and menu operations as host
// string objects; generation 7's host takes length-prefixed strings.
#define XT_HOST_STRINGS XT_GENERATION_AT_LEAST(8)
// Static texts and picture buttons are set through metalists (text flags,
// picture ids); generation 7 sets a static text's plain text.
#define XT_METALISTS XT_GENERATION_AT_LEAST(8)
// Strings and windows come from the bundle's resource set (G_ResSpecRef);
// generation 7 reads classic resources of the plug-in's own resource file.
#define XT_BUNDLE_RESOURCES XT_GENERATION_AT_LEAST(8)
// The plug-in has a menu item, a context-menu item and a command; the
// generation-7 build opens its window by double-click only.
#define XT_MENU_COMMANDS XT_GENERATION_AT_LEAST(8)
// The window steps through the spread's picture boxes (drop-shadow boxes
// left out) and shows the position counter; generation 7's has neither.
#define XT_SPREAD_NAVIGATION XT_GENERATION_AT_LEAST(8)
// The window draws the picture's preview, and a click on it goes to the
// box; generation 7's item 17 shows the file's icon and is not clickable.
#define XT_PREVIEW XT_GENERATION_AT_LEAST(8)
// The window has an open flag, which the idle handler's double-click
// detection respects; generation 7 hands every event to it.
#define XT_WINDOW_OPEN_FLAG XT_GENERATION_AT_LEAST(8)
// The double-click test asks the host's tool mode after the modifiers;
// generation 7 asks its older content-tool query with the mouse-down test.
#define XT_TOOL_MODE XT_GENERATION_AT_LEAST(8)
// Generation 7's window comes from classic resources: its items are styled
// by code with the classic styles, without colours, and its opening message
// fills the items itself.
#define XT_CLASSIC_WINDOW XT_GENERATION_IS(7)
// The EditOriginal conflict is a message line in the window (item 44).
#define XT_CONFLICT_MESSAGE XT_GENERATION_AT_LEAST(9)
// The EditOriginal conflict is an alert at the first idle call.
#define XT_CONFLICT_ALERT XT_GENERATION_IS(7)
// The first idle call looks at EditOriginal's status once (generation 8
// then does nothing with it; generation 7 may show the alert).
#define XT_EDITORIGINAL_IDLE_LOOK (XT_GENERATION_IS(7) || XT_GENERATION_IS(8))
// Host text becomes local text through the host's Unicode helper, inside
// an error frame (group xtxerr); the other builds go through a CFString.
#define XT_ERROR_FRAMES XT_GENERATION_IS(8)
// Set-up binds the layer's groups before the named service groups; the
// other builds bind the named groups first.
#define XT_LAYER_GROUPS_FIRST XT_GENERATION_IS(8)
// The host copies each named group's table into storage of the plug-in's
// own, which serves as the group's handle; later hosts hand out theirs.
#define XT_CLASSIC_GROUP_COPIES XT_GENERATION_IS(7)
// A picture's file is a host file object whose FSRef the host gives, and
// its path, bounds and date come from the picture; generation 7 has an
// FSSpec and takes them from the box's picture record.
#define XT_FILE_OBJECTS XT_GENERATION_AT_LEAST(8)
// XTFSMakeFSSpecEX is served by the classic slot of the file group.
#define XT_CLASSIC_FSSPEC_SLOT XT_GENERATION_IS(7)
// EPS records come from the EPS-record group of their own; DCS files get
// plate counts and their plate files are read when the main file has no
// image-data comment.
#define XT_DCS_PLATES XT_GENERATION_IS(7)
// Dates are shown in the abbreviated form, and a file without application
// shows its creator code.
#define XT_CLASSIC_ROWS XT_GENERATION_IS(7)
// Names are compared by the host (XTComparePString); older builds call the
// system's CompareString.
#define XT_HOST_NAME_COMPARE XT_GENERATION_AT_LEAST(9)
// Menu item texts are read with the system's GetMenuItemText; older builds
// use the host's GetMenuItemLabel.
#define XT_SYSTEM_MENU_TEXT XT_GENERATION_AT_LEAST(9)
// The Navigation Services event procedure is passed as it is; older builds
// wrap it in a UPP, disposed of after the dialog.
#define XT_NAV_EVENT_UPP (XT_GENERATION_IS(7) || XT_GENERATION_IS(8))
// The check box is read with XTButtonGetValue; generation 8 (and 7) go
// through the glue MyIsBtnChecked.
#define XT_BUTTON_VALUE_CALL XT_GENERATION_AT_LEAST(9)
// The position counter is emphasised; generation 8 shows it with the value
// rows' truncating flags.
#define XT_EMPHASISED_COUNTER XT_GENERATION_AT_LEAST(9)
// The graphics groups are of their second revision.
#define XT_GXI_SECOND_REVISION XT_GENERATION_AT_LEAST(9)
