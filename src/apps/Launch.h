// Finding the application that opens a picture, launching it, and letting
// the user choose one.
#pragma once

#include <Files.h>
#include <Navigation.h>

#include "XTTypes.h"

// The plug-in's type list that limits the application chooser.
enum { kApplicationTypeListID = 23333 };

OSErr FindApplicationFromDocument(FSRef document, FSSpec* application);
void MyLaunchApplication(FSSpec application, FSRef document, UInt32 creator);
OSErr GetApplicationInfo(FSSpec* application, FInfo* info);
OSErr NavPickApplication(FInfo* info, FSSpec* application);
void myNavWindowEventProc(NavEventCallbackMessage message, NavCBRecPtr parameters, void* userData);
