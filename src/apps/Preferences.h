// The preferences record and its file: a byte-for-byte image of UserPrefs.
#pragma once

#include <Files.h>

#include "PluginGlobals.h"
#include "XTTypes.h"

enum { kPostAppListMax = 30 };

// Native byte order; 68K alignment so the record has no padding of its own
// beyond the two bytes the file format spells out.
#pragma pack(push, 2)
struct UserPrefs {
    FSSpec openWithApp;                   // the application the Open button uses
    FInfo openWithAppInfo;                // its Finder info (creator passed to the launch)
    FSSpec postAppList[kPostAppListMax];  // picked applications, oldest first
    UInt8 postAppListSpare[70];           // room for one more entry, never used
    SInt16 postAppCount;                  // valid entries of postAppList, 0 to 30
    UInt8 padding[2];
    SInt32 dimensionUnits;  // selected row of the dimension-units pop-up
    SInt32 prefsReserved[8];
};
#pragma pack(pop)

static_assert(sizeof(FSSpec) == 70 && sizeof(FInfo) == 16);
static_assert(offsetof(UserPrefs, openWithApp) == 0);
static_assert(offsetof(UserPrefs, openWithAppInfo) == 70);
static_assert(offsetof(UserPrefs, postAppList) == 86);
static_assert(offsetof(UserPrefs, postAppListSpare) == 2186);
static_assert(offsetof(UserPrefs, postAppCount) == 2256);
static_assert(offsetof(UserPrefs, dimensionUnits) == 2260);
static_assert(offsetof(UserPrefs, prefsReserved) == 2264);
static_assert(sizeof(UserPrefs) == 2296);

// Rows of the dimension-units pop-up (menu 23333): row 0 the document's
// units, row 1 a separator, rows 2 to 6 the fixed units.
enum { kDimensionUnitsRowCount = 7, kDimensionUnitsSeparatorRow = 1 };
// True for a value of dimensionUnits that selects a row of the pop-up.
bool IsDimensionUnitsRow(SInt32 row);

// Entry of the string list that names the preferences file.
enum { kPrefsFileNameString = 44 };

void LoadDefaultUserPrefs();
OSErr OpenPrefsFile(long* refNum);
OSErr ClosePrefsFile(long refNum);
void GetPreferences();
OSErr SavePreferences();
// The user changed a setting (the units, the Open-With choice): the next
// save writes the record, also over a damaged file the load kept.
void NoteUserPrefsChange();
