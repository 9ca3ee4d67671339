// Application lookup and launch through Launch Services, and the
// application chooser of Navigation Services.
#include "apps/Launch.h"
#include "XTBuildSwitches.h"

#include <AppleEvents.h>
#include <LaunchServices.h>
#include <MacMemory.h>
#include <Resources.h>
#include <Sound.h>
#include <TextUtils.h>

#include <cstring>

namespace {

// The application's FSSpec, written only once it is known: a failed
// conversion must not hand a zeroed FSSpec on as the application (it would
// become openWithApp and be saved).
OSErr GiveApplicationSpec(const FSRef& appRef, FSSpec* application)
{
    FSSpec appSpec;
    // kFSCatInfoNone asks for no catalog fields, so the call serves only to turn the FSRef into an
    // FSSpec.
    OSErr converted =
        FSGetCatalogInfo(&appRef, kFSCatInfoNone, nullptr, nullptr, &appSpec, nullptr);
    if (converted != noErr)
        return converted;
    *application = appSpec;
    return noErr;
}

// Opens `document` with `application`; one beep when that fails.
void LaunchWithDocument(const FSSpec& application, const FSRef& document)
{
    // An FSRef can be made only for an item that exists, so an application that has since been
    // moved or deleted ends here with the beep instead of reaching Launch Services.
    FSRef appRef;
    if (FSpMakeFSRef(&application, &appRef) != noErr) {
        SysBeep(5);
        return;
    }
    LSLaunchFSRefSpec launch;
    std::memset(&launch, 0, sizeof launch);
    launch.appRef = &appRef;
    launch.numDocs = 1;
    // The launch record borrows pointers to appRef and to the caller's document, so both must stay
    // alive until LSOpenFromRefSpec returns.
    launch.itemRefs = &document;
    launch.passThruParams = nullptr;
    launch.launchFlags = kLSLaunchDefaults;
    launch.asyncRefCon = nullptr;
    if (LSOpenFromRefSpec(&launch, nullptr) != noErr)
        SysBeep(5);
}

}  // namespace

#if !XT_FILE_OBJECTS
OSErr FindApplicationFromDocument(const FSSpec* document, FSSpec* application, UInt32* creator)
{
    FInfo info;
    // Without Finder info there is no type or creator to fall back on, so the search ends here and
    // *creator stays untouched. Past this point *creator is set even when no application is found.
    if (OSErr err = FSpGetFInfo(document, &info); err != noErr)
        return err;
    *creator = info.fdCreator;
    FSRef docRef, appRef;
    // docRef holds a value only when haveRef is true. Otherwise fnfErr stands in for the first
    // lookup's result, which lets the type and creator lookup run while the extension lookup is
    // passed over.
    const bool haveRef = FSpMakeFSRef(document, &docRef) == noErr;
    OSStatus err = haveRef ? LSGetApplicationForItem(&docRef, kLSRolesAll, &appRef, nullptr)
                           : OSStatus(fnfErr);
    // The older lookups: by the Finder's type and creator, then by the
    // name's extension alone.
    if (err != noErr)
        err = LSGetApplicationForInfo(info.fdType, info.fdCreator, nullptr, kLSRolesAll, &appRef,
                                      nullptr);
    LSItemInfoRecord item;
    // If the item information cannot be read, err keeps the result of the type and creator lookup.
    // If the extension lookup runs, its result replaces err: after -10814 (no application found)
    // from both earlier lookups, a match here turns err into noErr.
    if (err != noErr && haveRef &&
        LSCopyItemInfoForRef(&docRef, kLSRequestExtension, &item) == noErr) {
        err = LSGetApplicationForInfo(kLSUnknownType, kLSUnknownCreator, item.extension,
                                      kLSRolesAll, &appRef, nullptr);
        // The copied extension belongs to this function and is null for a name without one;
        // CFRelease must not be given null.
        if (item.extension != nullptr)
            CFRelease(item.extension);
    }
    if (err != noErr)
        return static_cast<OSErr>(err);
    return GiveApplicationSpec(appRef, application);
}

void MyLaunchApplication(FSSpec application, FSSpec document, UInt32)
{
    FSRef documentRef;
    if (FSpMakeFSRef(&document, &documentRef) != noErr) {
        SysBeep(5);
        return;
    }
    LaunchWithDocument(application, documentRef);
}
#else
OSErr FindApplicationFromDocument(FSRef document, FSSpec* application)
{
    FSRef appRef;
    OSStatus err = LSGetApplicationForItem(&document, kLSRolesAll, &appRef, nullptr);
    // The narrowing to 16 bits keeps Launch Services codes intact: -10814, for example, fits in an
    // OSErr.
    if (err != noErr)
        return static_cast<OSErr>(err);
    return GiveApplicationSpec(appRef, application);
}

void MyLaunchApplication(FSSpec application, FSRef document, UInt32)
{
    LaunchWithDocument(application, document);
}
#endif

OSErr GetApplicationInfo(FSSpec* application, FInfo* info)
{
    return FSpGetFInfo(application, info);
}

void myNavWindowEventProc(NavEventCallbackMessage, NavCBRecPtr, void*) {}

OSErr NavPickApplication(FInfo* info, FSSpec* application)
{
    NavDialogOptions options;
    NavGetDefaultDialogOptions(&options);
    options.version = 0;
    options.dialogOptionFlags =
        kNavNoTypePopup | kNavDontAutoTranslate | kNavSelectAllReadableItem | kNavSupportPackages;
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
#if !XT_NAV_EVENT_UPP
    NavEventUPP eventProc = myNavWindowEventProc;
#else
    NavEventUPP eventProc = NewNavEventUPP(myNavWindowEventProc);
#endif
    OSErr err =
        NavGetFile(nullptr, &reply, &options, eventProc, nullptr, nullptr, typeList, nullptr);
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
#if XT_NAV_EVENT_UPP
    DisposeNavEventUPP(eventProc);
#endif
    if (typeList != nullptr)
        ReleaseResource(reinterpret_cast<Handle>(typeList));
    return err;
}
