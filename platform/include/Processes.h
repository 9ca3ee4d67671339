// Process Manager: the processes an Apple event can be addressed to.
//
// Two processes are known: this one, and the desktop's file manager, which
// takes the Finder's place (type 'FNDR', signature 'MACS'). The file manager
// is listed only while the desktop backend has one
// (DesktopBackend::FileManagerAvailable: on the real desktop, a file manager
// on the session bus); without it, as without a Finder, its serial number
// names no process and events addressed to it fail with procNotFound.
#pragma once

#include <Files.h>

struct ProcessSerialNumber {
    UInt32 highLongOfPSN;
    UInt32 lowLongOfPSN;
};
typedef ProcessSerialNumber* ProcessSerialNumberPtr;

// lowLongOfPSN values with highLongOfPSN 0.
enum : UInt32 {
    kNoProcess = 0,
    kSystemProcess = 1,
    kCurrentProcess = 2,
};

enum : OSErr { procNotFound = -600 };

#pragma pack(push, 2)
struct ProcessInfoRec {
    UInt32 processInfoLength;  // in: the size the caller allocated (at least 60)
    StringPtr processName;     // in: a Str31 buffer, or NULL
    ProcessSerialNumber processNumber;
    UInt32 processType;
    OSType processSignature;
    UInt32 processMode;
    Ptr processLocation;
    UInt32 processSize;
    UInt32 processFreeMem;
    ProcessSerialNumber processLauncher;
    UInt32 processLaunchDate;
    UInt32 processActiveTime;
    FSSpecPtr processAppSpec;  // in: an FSSpec buffer, or NULL
};
#pragma pack(pop)

// The smallest processInfoLength accepted: the size of the record in
// 32-bit builds, which callers pass as a literal.
enum : UInt32 { kMinProcessInfoLength = 60 };

OSErr GetCurrentProcess(ProcessSerialNumber* PSN);
// From {0, kNoProcess}, each known process in turn; procNotFound after the last.
OSErr GetNextProcess(ProcessSerialNumber* PSN);
// Fills every field; processAppSpec gets this program's FSSpec, or for the
// file manager the FSSpec of the desktop entry that opens folders (zeroed
// when there is none). paramErr for a NULL record or one shorter than
// kMinProcessInfoLength; procNotFound for an unknown process.
OSErr GetProcessInformation(const ProcessSerialNumber* PSN, ProcessInfoRec* info);
// The file manager comes forward by itself when it acts; this only checks
// the process is known.
OSErr SetFrontProcess(const ProcessSerialNumber* PSN);
OSErr SameProcess(const ProcessSerialNumber* PSN1, const ProcessSerialNumber* PSN2,
                  Boolean* result);
