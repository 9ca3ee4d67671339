// Launch Services: the application that opens an item, display names, and
// opening items and URLs, as Mac OS X 10.5 defines them, answered by the
// current desktop backend (platform/DesktopBackend.h).
//
// An application is its desktop entry file: the FSRef of an application
// names a .desktop file. Roles are not told apart (a desktop entry is not
// declared viewer or editor), so every role mask gets the default
// application. Launches never wait for the application.
#pragma once

#include <AEDataModel.h>
#include <CoreFoundation.h>
#include <Files.h>

typedef UInt32 OptionBits;

typedef OptionBits LSRolesMask;
enum : LSRolesMask {
    kLSRolesNone = 0x00000001,
    kLSRolesViewer = 0x00000002,
    kLSRolesEditor = 0x00000004,
    kLSRolesShell = 0x00000008,
    kLSRolesAll = 0xFFFFFFFF,
};

typedef OptionBits LSLaunchFlags;
enum : LSLaunchFlags {
    kLSLaunchDefaults = 0x00000001,
    kLSLaunchAndPrint = 0x00000002,  // not provided: refused with paramErr
    kLSLaunchAndDisplayErrors = 0x00000040,
    kLSLaunchInhibitBGOnly = 0x00000080,
    kLSLaunchDontAddToRecents = 0x00000100,
    kLSLaunchDontSwitch = 0x00000200,
    kLSLaunchNoParams = 0x00000800,
    kLSLaunchAsync = 0x00010000,
    kLSLaunchNewInstance = 0x00080000,
    kLSLaunchAndHide = 0x00100000,
    kLSLaunchAndHideOthers = 0x00200000,
};

enum : OSStatus {
    kLSAppInTrashErr = -10660,
    kLSExecutableIncorrectFormat = -10661,
    kLSUnknownErr = -10810,
    kLSNotAnApplicationErr = -10811,
    kLSDataUnavailableErr = -10813,
    kLSApplicationNotFoundErr = -10814,
    kLSUnknownTypeErr = -10815,
    kLSLaunchInProgressErr = -10818,
    kLSServerCommunicationErr = -10822,
    kLSNoLaunchPermissionErr = -10826,
    kLSNoExecutableErr = -10827,
};

// Any type or creator (LSGetApplicationForInfo).
enum : OSType {
    kLSUnknownType = 0,
    kLSUnknownCreator = 0,
};

typedef OptionBits LSRequestedInfo;
enum : LSRequestedInfo {
    kLSRequestExtension = 0x00000001,    // extension
    kLSRequestTypeCreator = 0x00000002,  // filetype and creator
};

typedef OptionBits LSItemInfoFlags;

// What LSCopyItemInfoForRef tells of an item; only the requested fields
// are set. The caller releases `extension` when it is not NULL.
struct LSItemInfoRecord {
    LSItemInfoFlags flags;  // always 0: the flags are not provided
    OSType filetype;
    OSType creator;
    CFStringRef extension;  // NULL when the name has none
    CFStringRef iconFileName;
    UInt32 kindID;
};

struct LSLaunchFSRefSpec {
    const FSRef* appRef;           // the application; NULL: each item's default application
    ItemCount numDocs;             // items to open
    const FSRef* itemRefs;         // numDocs FSRefs
    const AEDesc* passThruParams;  // not passed on: a desktop entry takes none
    LSLaunchFlags launchFlags;
    void* asyncRefCon;
};

// The default application of an item: its desktop entry as an FSRef and/or
// a file: URL (either output may be NULL, not both). Outputs are written
// only on success. kLSApplicationNotFoundErr when nothing is registered;
// fnfErr for a stale FSRef; paramErr for NULL arguments.
OSStatus LSGetApplicationForItem(const FSRef* inItemRef, LSRolesMask inRoleMask, FSRef* outAppRef,
                                 CFURLRef* outAppURL);

// The application that opens files of an extension, else of a file type:
// the default application of the content type that the extension (without
// its dot) tells, else that of the type's usual extension ('TIFF': "tif").
// Creators name Mac OS applications, which no desktop entry has, so a
// creator alone finds nothing. Outputs as LSGetApplicationForItem;
// kLSApplicationNotFoundErr when nothing is registered or neither the
// extension nor the type tells a content type.
OSStatus LSGetApplicationForInfo(OSType inType, OSType inCreator, CFStringRef inExtension,
                                 LSRolesMask inRoleMask, FSRef* outAppRef, CFURLRef* outAppURL);

// The extension of the item's name (kLSRequestExtension: the text after the
// last '.', none for a name that starts with its only '.') and its Finder
// type and creator (kLSRequestTypeCreator). Other requests are not provided:
// paramErr. fnfErr for a stale FSRef; nothing is written on failure.
OSStatus LSCopyItemInfoForRef(const FSRef* inItemRef, LSRequestedInfo inWhichInfo,
                              LSItemInfoRecord* outItemInfo);

// The name the file manager shows for an item (a desktop entry's localized
// Name, else the file name), as a new string; *outDisplayName is NULL on
// failure. fnfErr for a stale FSRef.
OSStatus LSCopyDisplayNameForRef(const FSRef* inRef, CFStringRef* outDisplayName);

// Opens each document with the application (with its own default
// application when appRef is NULL); with no documents, starts the
// application alone. An application launched once per document when there
// are several. *outLaunchedRef (may be NULL) gets the application of the
// last launch. Errors: fnfErr when the application or a document is gone;
// kLSApplicationNotFoundErr when a document has no application;
// kLSNotAnApplicationErr when the entry is no application;
// kLSExecutableIncorrectFormat when its Exec line is unusable;
// kLSNoExecutableErr when its program cannot be started; paramErr.
OSStatus LSOpenFromRefSpec(const LSLaunchFSRefSpec* inLaunchSpec, FSRef* outLaunchedRef);

// Opens a URL with the application of its scheme (a file: URL with the
// file's default application). *outLaunchedURL (may be NULL) gets a new
// file: URL of the application's desktop entry, or NULL on failure.
OSStatus LSOpenCFURLRef(CFURLRef inURL, CFURLRef* outLaunchedURL);
