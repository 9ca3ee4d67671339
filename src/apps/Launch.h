// Finding the application that opens a picture, launching it, and letting
// the user choose one.
#pragma once

#include <Files.h>
#include <Navigation.h>

#include "XTBuildSwitches.h"
#include "XTTypes.h"

// The plug-in's type list that limits the application chooser.
enum { kApplicationTypeListID = 23333 };

#if !XT_FILE_OBJECTS
// Generation 7 knows the picture by FSSpec. The document's Finder creator
// goes to *creator (once its Finder info is read); when Launch Services has
// no application for the item, its Finder type and creator are tried, then
// its name's extension. The error of the last lookup tried; *application
// is written only on success.
OSErr FindApplicationFromDocument(const FSSpec* document, FSSpec* application, UInt32* creator);
void MyLaunchApplication(FSSpec application, FSSpec document, UInt32 creator);
#else
// 0 and the application that opens `document`, or the Launch Services
// error; *application is written only on success.
OSErr FindApplicationFromDocument(FSRef document, FSSpec* application);
void MyLaunchApplication(FSSpec application, FSRef document, UInt32 creator);
#endif
OSErr GetApplicationInfo(FSSpec* application, FInfo* info);
OSErr NavPickApplication(FInfo* info, FSSpec* application);
void myNavWindowEventProc(NavEventCallbackMessage message, NavCBRecPtr parameters, void* userData);
