// The Resource Manager: a chain of open resource files, and resources read
// from them into handles (MacMemory.h).
//
// On this system a resource file is a folder that the host (or a test)
// opens with macsys::OpenResourceFolder (platform/ResourceFiles.h);
// reference 0 is the system's own file, always open and holding no
// resources. A folder holds:
//
// - "Master.strings": string lists in the format of platform/StringList.h.
//   List N is the 'STR#' resource N: GetIndString(s, N, i) gives its entry
//   i, and GetResource('STR#', N) a handle in the classic layout (a 2-byte
//   big-endian count, then that many Pascal strings; entries missing below
//   the highest are empty). Texts are stored as Mac Roman when every
//   character has a Mac Roman byte, else as their UTF-8 bytes; a text still
//   longer than 255 bytes is an empty string.
// - "<TYPE>-<id>.bin": the raw bytes of resource TYPE id. TYPE is the four
//   characters of the type code (in UTF-8 in the name when a character is
//   not ASCII; "STR#", "PICT", "snd " with its blank), id is decimal and may
//   be negative ("PICT-23339.bin", "ICN#--16455.bin"). Such a file takes
//   precedence over a list of Master.strings for 'STR#'. The bytes are in
//   the resource's classic byte order (big-endian, as in a resource fork),
//   so one folder serves the modules of every architecture; a type whose
//   layout the system knows (the type list 'open') is handed out in the
//   host's byte order, as Mac OS X does on Intel.
//
// A search starts at the current file and goes down the chain: files opened
// earlier, then the system file; Get1Resource looks at the current file
// only. A loaded resource stays in memory, and GetResource gives the same
// handle again, until ReleaseResource, or until its file is closed (which
// releases every resource of the file). DetachResource hands the handle to
// the caller, who then disposes of it with DisposeHandle. Disposing of a
// handle that is still a resource is a caller error, as on Mac OS.
//
// Every call sets ResError: noErr, resNotFound (no such resource, or a
// handle that is not a resource), resFNotFound (no open file with that
// reference), mapReadErr (the folder's Master.strings is malformed; the
// fault is reported on stderr with its line), or the Memory Manager's error
// when the handle cannot be had.
#pragma once

#include "MacTypes.h"

enum : OSErr {
    resFNotFound = -193,  // no open resource file with that reference
    mapReadErr = -199,    // the resource file's map (here Master.strings) is unreadable
};

// The current resource file: the one searched first.
SInt16 CurResFile();
// Makes `refNum` current. An unknown reference leaves the current file as it
// is and sets ResError to resFNotFound.
void UseResFile(SInt16 refNum);
// Result of the last Resource Manager call.
OSErr ResError();

// The resource, loaded, or NULL with ResError set.
Handle GetResource(ResType theType, ResID theID);
Handle Get1Resource(ResType theType, ResID theID);
// Frees a loaded resource; the next GetResource reads it again.
void ReleaseResource(Handle theResource);
// The handle stops being a resource and becomes the caller's.
void DetachResource(Handle theResource);
// The file a loaded resource came from, or -1 (ResError resNotFound).
SInt16 HomeResFile(Handle theResource);

// Entry `index` (from 1) of string list `strListID` in the chain, as a
// Pascal string; the empty string when there is no such list or entry.
// Unlike Mac OS it does not leave the 'STR#' resource loaded.
void GetIndString(Str255 theString, SInt16 strListID, SInt16 index);
