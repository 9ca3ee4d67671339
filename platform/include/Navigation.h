// Navigation Services: the choose-a-file dialog, as Mac OS X 10.5's classic
// calls define it.
//
// NavGetFile asks the current desktop backend's chooser
// (platform/DesktopBackend.h): the dialog's texts, flags and type list go to
// it, and the item it answers becomes the reply's selection (one typeFSRef
// descriptor). The event procedure is told kNavCBStart before the chooser
// runs and kNavCBTerminate after; preview and filter procedures are not
// called (the chooser offers what the type list allows).
#pragma once

#include <AEDataModel.h>
#include <CoreFoundation.h>
#include <Files.h>

typedef UInt32 NavDialogOptionFlags;
enum : NavDialogOptionFlags {
    kNavNoTypePopup = 0x00000001,
    kNavDontAutoTranslate = 0x00000002,
    kNavDontAddTranslateItems = 0x00000004,
    kNavAllFilesInPopup = 0x00000010,
    kNavAllowStationery = 0x00000020,
    kNavAllowPreviews = 0x00000040,
    kNavAllowMultipleFiles = 0x00000080,
    kNavAllowInvisibleFiles = 0x00000100,
    kNavDontResolveAliases = 0x00000200,
    kNavSelectDefaultLocation = 0x00000400,
    kNavSelectAllReadableItem = 0x00000800,
    kNavSupportPackages = 0x00001000,
    kNavAllowOpenPackages = 0x00002000,
    kNavDontAddRecents = 0x00004000,
    kNavDontUseCustomFrame = 0x00008000,
    kNavDontConfirmReplacement = 0x00010000,
    kNavPreserveSaveFileExtension = 0x00020000,
    kNavDefaultNavDlogOptions = 0x000000E4,
};

enum : UInt16 { kNavDialogOptionsVersion = 0, kNavReplyRecordVersion = 2 };

enum : OSErr {
    kNavWrongDialogStateErr = -5694,
    kNavWrongDialogClassErr = -5695,
    kNavInvalidSystemConfigErr = -5696,  // no chooser on this desktop
};

struct NavMenuItemSpec;
typedef NavMenuItemSpec** NavMenuItemSpecArrayHandle;

struct NavDialogOptions {
    UInt16 version;
    NavDialogOptionFlags dialogOptionFlags;
    Point location;  // {-1, -1}: the default position
    Str255 clientName;
    Str255 windowTitle;
    Str255 actionButtonLabel;  // empty: the default label
    Str255 cancelButtonLabel;  // empty: the default label
    Str255 savedFileName;
    Str255 message;
    UInt32 preferenceKey;
    NavMenuItemSpecArrayHandle popupExtension;
    char reserved[494];
};

// The Finder types a chooser offers: osTypeCount codes from osType[0].
struct NavTypeList {
    OSType componentSignature;
    short reserved;
    short osTypeCount;
    OSType osType[1];
};
typedef NavTypeList* NavTypeListPtr;
typedef NavTypeListPtr* NavTypeListHandle;

typedef struct OpaqueFileTranslationSpecArrayHandle* FileTranslationSpecArrayHandle;
typedef SInt16 ScriptCode;

struct NavReplyRecord {
    UInt16 version;
    Boolean validRecord;  // true when the user chose an item
    Boolean replacing;
    Boolean isStationery;
    Boolean translationNeeded;
    AEDescList selection;  // the chosen items, as typeFSRef descriptors
    ScriptCode keyScript;
    FileTranslationSpecArrayHandle fileTranslation;
    UInt32 reserved1;
    CFStringRef saveFileName;
    Boolean saveFileExtensionHidden;
    UInt8 reserved2;
    char reserved[225];
};

typedef SInt32 NavEventCallbackMessage;
enum : NavEventCallbackMessage {
    kNavCBEvent = 0,
    kNavCBCustomize = 1,
    kNavCBStart = 2,
    kNavCBTerminate = 3,
};

typedef void* NavContext;
struct NavCBRec {
    UInt16 version;
    NavContext context;
    void* window;
    Rect customRect;
    Rect previewRect;
    char reserved[218];
};
typedef NavCBRec* NavCBRecPtr;

typedef void (*NavEventProcPtr)(NavEventCallbackMessage callBackSelector, NavCBRecPtr callBackParms,
                                void* callBackUD);
typedef NavEventProcPtr NavEventUPP;
typedef Boolean (*NavPreviewProcPtr)(NavCBRecPtr callBackParms, void* callBackUD);
typedef NavPreviewProcPtr NavPreviewUPP;
typedef Boolean (*NavObjectFilterProcPtr)(AEDesc* theItem, void* info, void* callBackUD,
                                          SInt16 filterMode);
typedef NavObjectFilterProcPtr NavObjectFilterUPP;

// On this system a UPP is the procedure itself.
inline NavEventUPP NewNavEventUPP(NavEventProcPtr userRoutine) { return userRoutine; }
inline void DisposeNavEventUPP(NavEventUPP) {}

// Defaults: version 0, kNavDefaultNavDlogOptions, location {-1, -1},
// clientName this program's name, every other text empty.
OSErr NavGetDefaultDialogOptions(NavDialogOptions* dialogOptions);

// Runs the chooser. noErr with validRecord true and the chosen item in
// selection; userCanceledErr when the user cancelled;
// kNavInvalidSystemConfigErr when the desktop has no chooser; fnfErr when
// the chosen item does not exist; paramErr for a NULL reply. The reply is
// always left disposable with NavDisposeReply. A NULL dialogOptions means
// the defaults; defaultLocation is not used.
OSErr NavGetFile(AEDesc* defaultLocation, NavReplyRecord* reply, NavDialogOptions* dialogOptions,
                 NavEventUPP eventProc, NavPreviewUPP previewProc, NavObjectFilterUPP filterProc,
                 NavTypeListHandle typeList, void* callBackUD);

OSErr NavDisposeReply(NavReplyRecord* reply);
