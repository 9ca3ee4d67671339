// The Open-With list: the applications picked before, kept in
// G_USERPREFS.postAppList, at most 30, oldest first, no two with the same
// name; and what each row of the window's Open-With pop-up stands for. The
// window writes the rows (window/OpenWithPopUp.h); this unit gives them.
#pragma once

#include <Files.h>

#include "PluginGlobals.h"
#include "XTTypes.h"
#include "apps/Preferences.h"

// Rows of the pop-up before the first picked application: the default and
// a separator.
enum : SInt32 { kFirstPostAppRow = 2 };
// The most rows the pop-up has: the default, the picked applications, two
// separators and the browse row.
enum : SInt32 { kMaxOpenWithRows = kPostAppListMax + 4 };

// One row of the pop-up: a separator, or a row with its text.
struct OpenWithRow {
    bool separator;
    Str255 text;
};

// Drops the picked applications whose files are gone, keeping the order of
// the others. The slot freed at the end keeps its stale copy.
void DropMissingPostApps();
// Drops every picked application named like one before it, keeping the
// first of each name in its place: the list holds no two entries of one
// name, whatever the record read from the file held.
void DropDuplicatePostApps();
// The rows of the pop-up, top to bottom, for the picture's default
// application named `applicationName` and the picked applications as they
// stand: the default, a separator and the picked ones when there are any, a
// separator and the browse row. Their number.
SInt32 MakeOpenWithRows(ConstStr255Param applicationName, OpenWithRow rows[kMaxOpenWithRows]);
// The text of the row of picked application `index`: its display name.
void PostAppRowText(SInt16 index, Str255 text);

// The index of the picked application named like `application`, -1 when
// none (names only; volume and folder do not count).
SInt16 PostAppNamedLike(const FSSpec& application);
// The pop-up row of the picked application named like `application`, -1
// when none.
SInt32 OpenWithRowOf(const FSSpec& application);

// How AddPostApp kept an application just picked.
enum class PostAppAddition {
    Replaced,       // one of the same name had its place taken
    Appended,       // it became the last entry
    OldestDropped,  // the list was full: the oldest went, it is the last
};
// Keeps `application` among the picked applications.
PostAppAddition AddPostApp(const FSSpec& application);

// What choosing row `row` of a pop-up of `rowCount` rows means.
struct OpenWithChoice {
    enum Kind { kBrowse, kDefault, kPostApp, kNothing } kind;
    SInt16 postApp;  // for kPostApp: the index of the picked application
};
OpenWithChoice OpenWithChoiceOfRow(SInt32 row, SInt32 rowCount);
