// Every global of the plug-in, in one place: the records the subsystems
// share and what start-up found. Each layer includes this header for them,
// never another layer's. The list below defines them (core/plugin_globals.cpp)
// and resets them: a global missing from it has no definition, so every
// global is one that ResetPluginGlobals puts back to its load-time zero.
#pragma once

#include <Events.h>
#include <MacWindows.h>
#include <Menus.h>

#include "XTBuildSwitches.h"
#include "XTFullResOps.h"
#include "XTGroups.h"

struct picinfo;    // inspect/PictureInfo.h
struct UserPrefs;  // apps/Preferences.h

// Start-up (core/activate.cpp, core/setup.cpp): the two window callback
// codes, the bundle's resource set, which of the maker's XTensions are
// there, and what their lookups gave.
extern UInt32 gXtaboutwapcbcode;
extern UInt32 gXtmainwapcbcode;
extern XTResSpecRef G_ResSpecRef;
extern Boolean G_FULLRESPREVIEWPRESENT;
extern Boolean G_DROPSHADOWXTPRESENT;
// The one-time EditOriginal check of the first idle call has been made.
extern Boolean G_EDITORIGINALCHECKED;
extern const xtfullres_group* gFullResSettingsFuncHndl;
extern UInt32 gFullResBaseCBCode;
extern XTFunctionGroupID gFullResBaseFuncGrp;
extern UInt32 gDropShadowBaseCBCode;
extern XTFunctionGroupID gDropShadowBaseFuncGrp;
extern XTFuncGroupHandle gDropShadowFunc1Hndl;

// The click before this one, for recognising a double-click
// (core/doubleclick.cpp): its time in ticks and its place.
extern UInt32 G_LASTCLICKTIME;
extern Point G_LASTCLICKPOINT;

// Menus (core/menus.cpp): the host's two menus and the plug-in's items.
extern MenuRef G_UTILITIESMENU;
extern MenuRef G_PICTURESTYLEMENU;
extern UInt16 G_SeparatorMenuItem;
extern UInt16 G_ZorvaneMenuItem;

// The picture shown (inspect/picture_info.cpp) and the preferences
// (apps/preferences.cpp).
extern picinfo G_INFO;
extern UserPrefs G_USERPREFS;
// The error that kept the last GetPreferences from reading a file that is
// there (noErr when it read it, or when there was none). While it is set the
// user's file holds a record this run never saw, so SavePreferences leaves
// the file alone and answers this error.
extern OSErr G_PREFSLOADERROR;
// The last GetPreferences found a file of the record's length that no build
// of either byte order wrote: the record holds the defaults, and
// SavePreferences leaves the file alone until the user changes a setting
// (NoteUserPrefsChange).
extern Boolean G_PREFSKEPTFILE;

// The picture window (window/controller.cpp).
// The host's id of the open window and the window itself (for its
// attributes and for drawing the preview and the application icon).
extern SInt32 G_DIALOGID;
extern WindowRef G_DIALOGWPTR;
// The preview and the application icon are still to be drawn for the first
// time since the items were set up.
extern Boolean G_FIRSTTIME;
// The window is open; the idle handler leaves double-clicks alone meanwhile.
extern Boolean G_ZORVANEDIALOGOPEN;
// The picture-usage button was clicked; its command runs at the host's next
// command moment.
extern Boolean G_ISPICTUREUSAGEBUTTONACTION;
// Position of the Varnoscope XTension's item in the Utilities menu; 0 while
// it has not been found.
extern SInt16 G_VARNOSCOPEMENUPOSITION;
// The check box that keeps the chosen Open-With application when the window
// moves on to another picture. Lasts as long as the plug-in is loaded.
extern Boolean G_ALWAYSOPENWITH;
// The row of the Open-With pop-up chosen last (apps/openwith.cpp).
extern SInt32 G_LASTOPENWITHSELECTEDROW;

// The picture boxes of the spread shown (window/navigation.cpp). The list
// holds at most kMaxSpreadBoxes boxes; further boxes of a spread are not
// listed, and both directions of stepping pass over them (window/Navigation.h).
enum { kMaxSpreadBoxes = 50000 };
extern UInt32 G_SPREADBOXES[kMaxSpreadBoxes];
extern SInt32 G_SPREADBOXESCOUNT;

#define ZP_FOR_EACH_PLUGIN_GLOBAL(GLOBAL)                                                          \
    GLOBAL(gXtaboutwapcbcode)                                                                      \
    GLOBAL(gXtmainwapcbcode)                                                                       \
    GLOBAL(G_ResSpecRef)                                                                           \
    GLOBAL(G_FULLRESPREVIEWPRESENT)                                                                \
    GLOBAL(G_DROPSHADOWXTPRESENT)                                                                  \
    GLOBAL(G_EDITORIGINALCHECKED)                                                                  \
    GLOBAL(G_LASTCLICKTIME)                                                                        \
    GLOBAL(G_LASTCLICKPOINT)                                                                       \
    GLOBAL(gFullResSettingsFuncHndl)                                                               \
    GLOBAL(gFullResBaseCBCode)                                                                     \
    GLOBAL(gFullResBaseFuncGrp)                                                                    \
    GLOBAL(gDropShadowBaseCBCode)                                                                  \
    GLOBAL(gDropShadowBaseFuncGrp)                                                                 \
    GLOBAL(gDropShadowFunc1Hndl)                                                                   \
    GLOBAL(G_UTILITIESMENU)                                                                        \
    GLOBAL(G_PICTURESTYLEMENU)                                                                     \
    GLOBAL(G_SeparatorMenuItem)                                                                    \
    GLOBAL(G_ZorvaneMenuItem)                                                                      \
    GLOBAL(G_INFO)                                                                                 \
    GLOBAL(G_USERPREFS)                                                                            \
    GLOBAL(G_PREFSLOADERROR)                                                                       \
    GLOBAL(G_PREFSKEPTFILE)                                                                        \
    GLOBAL(G_DIALOGID)                                                                             \
    GLOBAL(G_DIALOGWPTR)                                                                           \
    GLOBAL(G_FIRSTTIME)                                                                            \
    GLOBAL(G_ZORVANEDIALOGOPEN)                                                                    \
    GLOBAL(G_ISPICTUREUSAGEBUTTONACTION)                                                           \
    GLOBAL(G_VARNOSCOPEMENUPOSITION)                                                               \
    GLOBAL(G_ALWAYSOPENWITH)                                                                       \
    GLOBAL(G_LASTOPENWITHSELECTEDROW)                                                              \
    GLOBAL(G_SPREADBOXES)                                                                          \
    GLOBAL(G_SPREADBOXESCOUNT)

// Generation 7's host copies each named group's table into storage of the
// plug-in's own (core/setup.cpp), which then serves as the group's handle.
// Those copies are globals of the list too: defined and reset with it.
#define ZP_GROUP_COPY(handle) handle##Copy
#if XT_CLASSIC_GROUP_COPIES
#define ZP_DECLARE_GROUP_COPY(handle, type, id) extern type ZP_GROUP_COPY(handle);
XT_FOR_EACH_NAMED_GROUP(ZP_DECLARE_GROUP_COPY)
#undef ZP_DECLARE_GROUP_COPY
#define ZP_FOR_EACH_GROUP_COPY(COPY) XT_FOR_EACH_NAMED_GROUP(COPY)
#else
#define ZP_FOR_EACH_GROUP_COPY(COPY)
#endif

// Puts every global of the list, and the host-interface layer's handles, back
// to what they are when the module is loaded: all zero. For tests that run
// the linked plug-in through several life cycles in one process.
void ResetPluginGlobals();
