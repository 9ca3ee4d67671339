// Application lookup and launch through Launch Services, and the
// application chooser of Navigation Services.
#include "apps/Launch.h"

#include <AppleEvents.h>
#include <LaunchServices.h>
#include <MacMemory.h>
#include <Resources.h>
#include <Sound.h>
#include <TextUtils.h>

#include <cstring>

OSErr FindApplicationFromDocument(FSRef document, FSSpec* application)
{
    FSRef appRef;
    OSStatus err = LSGetApplicationForItem(&document, kLSRolesAll, &appRef, nullptr);
    if (err != noErr)
        return static_cast<OSErr>(err);
    // The output is written only once the application's FSSpec is known:
    // a failed conversion must not hand a zeroed FSSpec on as the
    // application (it would become openWithApp and be saved).
    FSSpec appSpec;
    OSErr converted = FSGetCatalogInfo(&appRef, kFSCatInfoNone, nullptr, nullptr, &appSpec, nullptr);
    if (converted != noErr)
        return converted;
    *application = appSpec;
    return noErr;
}

void MyLaunchApplication(FSSpec application, FSRef document, UInt32)
{
    FSRef appRef;
    if (FSpMakeFSRef(&application, &appRef) != noErr) {
        SysBeep(5);
        return;
    }
    LSLaunchFSRefSpec spec;
    std::memset(&spec, 0, sizeof spec);
    spec.appRef = &appRef;
    spec.numDocs = 1;
    spec.itemRefs = &document;
    spec.passThruParams = nullptr;
    spec.launchFlags = kLSLaunchDefaults;
    spec.asyncRefCon = nullptr;
    if (LSOpenFromRefSpec(&spec, nullptr) != noErr)
        SysBeep(5);
}

OSErr GetApplicationInfo(FSSpec* application, FInfo* info) { return FSpGetFInfo(application, info); }

void myNavWindowEventProc(NavEventCallbackMessage, NavCBRecPtr, void*) {}

OSErr NavPickApplication(FInfo* info, FSSpec* application)
{
    NavDialogOptions options;
    NavGetDefaultDialogOptions(&options);
    options.version = 0;
    options.dialogOptionFlags = kNavNoTypePopup | kNavDontAutoTranslate |
                                kNavSelectAllReadableItem | kNavSupportPackages;
    options.location.v = -1;
    options.location.h = -1;
    CopyCStringToPascal("Choose an application:", options.message);
    CopyCStringToPascal("Choose", options.actionButtonLabel);
    options.cancelButtonLabel[0] = 0;
    options.preferenceKey = 0;
    options.popupExtension = nullptr;

    auto typeList = reinterpret_cast<NavTypeListHandle>(
        GetResource(FOUR_CHAR_CODE("open"), kApplicationTypeListID));

    NavReplyRecord reply;
    std::memset(&reply, 0, sizeof reply);
#if HOST_GENERATION >= 9
    NavEventUPP eventProc = myNavWindowEventProc;
#else
    NavEventUPP eventProc = NewNavEventUPP(myNavWindowEventProc);
#endif
    OSErr err = NavGetFile(nullptr, &reply, &options, eventProc, nullptr, nullptr, typeList,
                           nullptr);
    if (!reply.validRecord) {
        err = userCanceledErr;
    } else if (err == noErr) {
        FSRef chosen;
        AEKeyword keyword = 0;
        DescType actualType = 0;
        Size actualSize = 0;
        err = AEGetNthPtr(&reply.selection, 1, typeFSRef, &keyword, &actualType, &chosen,
                          sizeof chosen, &actualSize);
        if (err == noErr) {
            err = FSGetCatalogInfo(&chosen, kFSCatInfoNone, nullptr, nullptr, application, nullptr);
            GetApplicationInfo(application, info);
        }
    }
    NavDisposeReply(&reply);
#if HOST_GENERATION < 9
    DisposeNavEventUPP(eventProc);
#endif
    if (typeList != nullptr)
        ReleaseResource(reinterpret_cast<Handle>(typeList));
    return err;
}
