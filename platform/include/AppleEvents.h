// Apple Event Manager: sending events (AEDataModel.h has the descriptors).
//
// Events are delivered to the processes of Processes.h. The file manager
// handles one event, the Finder's "make objects visible" (kAEMiscStandards /
// kAEMakeObjectsVisible): every item of its keyDirectObject and
// keySelection parameters (aliases, FSRefs, FSSpecs or file URLs, alone or
// in lists) is revealed through the desktop backend, and AESend returns
// once the request is handed over. Any other event, or one addressed to this
// process, fails with errAEEventNotHandled: no handlers are installed here.
#pragma once

#include <AEDataModel.h>
#include <Events.h>

enum : AEEventClass {
    kCoreEventClass = FOUR_CHAR_CODE("aevt"),
    kAEMiscStandards = FOUR_CHAR_CODE("misc"),
};

enum : AEEventID {
    kAEOpenApplication = FOUR_CHAR_CODE("oapp"),
    kAEOpenDocuments = FOUR_CHAR_CODE("odoc"),
    kAEAnswer = FOUR_CHAR_CODE("ansr"),
    kAEMakeObjectsVisible = FOUR_CHAR_CODE("mvis"),
};

enum : AEKeyword {
    keyDirectObject = FOUR_CHAR_CODE("----"),
    keySelection = FOUR_CHAR_CODE("fsel"),
};

typedef SInt32 AESendMode;
enum : AESendMode {
    kAENoReply = 0x00000001,
    kAEQueueReply = 0x00000002,
    kAEWaitReply = 0x00000003,
    kAENeverInteract = 0x00000010,
    kAECanInteract = 0x00000020,
    kAEAlwaysInteract = 0x00000030,
    kAECanSwitchLayer = 0x00000040,
    kAEDontReconnect = 0x00000080,
    kAEWantReceipt = 0x00000200,
    kAEDontRecord = 0x00001000,
    kAEDontExecute = 0x00002000,
};

typedef SInt16 AESendPriority;
enum : AESendPriority {
    kAENormalPriority = 0,
    kAEHighPriority = 1,
};

enum : SInt32 {
    kAEDefaultTimeout = -1,
    kNoTimeOut = -2,
};

struct MacRegion;
typedef MacRegion** RgnHandle;
struct NMRec;
typedef NMRec* NMRecPtr;

typedef Boolean (*AEIdleProcPtr)(EventRecord* theEvent, long* sleepTime, RgnHandle* mouseRgn);
typedef AEIdleProcPtr AEIdleUPP;
typedef Boolean (*AEFilterProcPtr)(EventRecord* theEvent, long returnID, long transactionID,
                                   const AEAddressDesc* sender);
typedef AEFilterProcPtr AEFilterUPP;

// Delivers the event (see above). `reply` (may be NULL) is set to a null
// descriptor, or to an empty reply event for kAEWaitReply. Errors:
// errAENotAppleEvent, errAEUnknownSendMode, errAEUnknownAddressType,
// procNotFound (no such process, or no file manager on the desktop),
// errAEEventNotHandled, errAEParamMissed (no direct object), fnfErr (an
// item is gone). The idle and filter procedures are never called: nothing
// is waited for.
OSErr AESend(const AppleEvent* theAppleEvent, AppleEvent* reply, AESendMode sendMode,
             AESendPriority sendPriority, SInt32 timeOutInTicks, AEIdleUPP idleProc,
             AEFilterUPP filterProc);

// This process always may interact with the user: noErr.
OSErr AEInteractWithUser(SInt32 timeOutInTicks, NMRecPtr nmReqPtr, AEIdleUPP idleProc);
