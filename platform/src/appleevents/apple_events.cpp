// AESend and AEInteractWithUser: see AppleEvents.h.
#include <AppleEvents.h>
#include <Processes.h>

#include <platform/AEStore.h>
#include <platform/DesktopBackend.h>
#include <platform/PosixFiles.h>

#include "appleevents/process_table.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using macsys::KnownProcess;

// Frees a descriptor when the scope ends.
struct ScopedDesc {
    // Starts as a null descriptor, so the destructor has nothing to free when the call meant to
    // fill it fails.
    AEDesc desc{typeNull, nullptr};
    ScopedDesc() = default;
    // Two copies would share one storage and both free it, so copying is ruled out.
    ScopedDesc(const ScopedDesc&) = delete;
    ScopedDesc& operator=(const ScopedDesc&) = delete;
    ~ScopedDesc() { AEDisposeDesc(&desc); }
};

// The process the event is addressed to.
OSErr TargetOf(const AppleEvent* event, KnownProcess* process)
{
    ScopedDesc address;
    // The wildcard keeps the address in its own type, which decides below how its bytes are read.
    if (AEGetAttributeDesc(event, keyAddressAttr, typeWildCard, &address.desc) != noErr)
        return errAEUnknownAddressType;
    const Size size = AEGetDescDataSize(&address.desc);
    if (address.desc.descriptorType == typeProcessSerialNumber) {
        ProcessSerialNumber psn{};
        // AEGetDescData cuts data to the buffer without an error and leaves the rest of the buffer
        // alone when data is short, so the exact size is checked first.
        if (size != Size(sizeof psn) || AEGetDescData(&address.desc, &psn, sizeof psn) != noErr)
            return errAEUnknownAddressType;
        *process = macsys::ProcessOf(psn);
    } else if (address.desc.descriptorType == typeApplSignature) {
        // Among signatures only 'MACS' leads to a process, and only while the file manager runs;
        // others end as procNotFound.
        OSType signature = 0;
        if (size != Size(sizeof signature) ||
            AEGetDescData(&address.desc, &signature, sizeof signature) != noErr)
            return errAEUnknownAddressType;
        *process = signature == FOUR_CHAR_CODE("MACS") && macsys::FileManagerRuns()
                       ? KnownProcess::fileManager
                       : KnownProcess::none;
    } else {
        return errAEUnknownAddressType;
    }
    return *process == KnownProcess::none ? OSErr(procNotFound) : OSErr(noErr);
}

// A missing attribute, or one not stored as typeType, makes this false rather than an error.
bool IsEvent(const AppleEvent* event, AEEventClass eventClass, AEEventID eventID)
{
    AEEventClass cls = 0;
    AEEventID id = 0;
    return AEGetAttributePtr(event, keyEventClassAttr, typeType, nullptr, &cls, sizeof cls,
                             nullptr) == noErr &&
           AEGetAttributePtr(event, keyEventIDAttr, typeType, nullptr, &id, sizeof id, nullptr) ==
               noErr &&
           cls == eventClass && id == eventID;
}

OSErr AddPath(const AEDesc& item, std::vector<std::string>* paths)
{
    // The size is 0 for a container, so the buffer is empty there and the test below turns the
    // item away. Lists inside lists are thus not opened.
    std::vector<UInt8> data(std::size_t(AEGetDescDataSize(&item)));
    if (item.descriptorType == typeAEList || item.descriptorType == typeAERecord ||
        AEGetDescData(&item, data.data(), Size(data.size())) != noErr)
        return errAEWrongDataType;
    std::vector<UInt8> ref;
    FSRef fsRef;
    // Coercion fails for an alias, FSRef or URL of an item that is gone.
    if (!macsys::CoerceDescData(item.descriptorType, data, typeFSRef, &ref) ||
        ref.size() != sizeof fsRef)
        return fnfErr;
    // Whatever form the item came in, it ends as a POSIX path. An FSRef coerced to its own type is
    // copied unchecked, and so a stale one may get past the coercion and has to be caught by the
    // path lookup below.
    std::memcpy(&fsRef, ref.data(), sizeof fsRef);
    const auto path = macsys::PosixPathFromFSRef(fsRef);
    if (!path)
        return fnfErr;
    // An item named twice, say in both the direct object and the selection, is listed and revealed
    // once, at its first position.
    if (std::find(paths->begin(), paths->end(), *path) == paths->end())
        paths->push_back(*path);
    return noErr;
}

// The items of a parameter: the descriptor itself, or each item of a list.
OSErr AddParameterPaths(const AppleEvent* event, AEKeyword key, bool required,
                        std::vector<std::string>* paths)
{
    ScopedDesc param;
    const OSErr got = AEGetParamDesc(event, key, typeWildCard, &param.desc);
    // A missing parameter is an error only where it is required; an optional one adds no paths.
    if (got == errAEDescNotFound)
        return required ? OSErr(errAEParamMissed) : OSErr(noErr);
    if (got != noErr)
        return got;
    if (param.desc.descriptorType != typeAEList)
        return AddPath(param.desc, paths);
    long count = 0;
    OSErr err = AECountItems(&param.desc, &count);
    // Items count from 1, and the first failure ends the loop. Paths added before it remain in the
    // vector, so the caller must look at the error before using them.
    for (long i = 1; err == noErr && i <= count; ++i) {
        ScopedDesc item;
        err = AEGetNthDesc(&param.desc, i, typeWildCard, nullptr, &item.desc);
        if (err == noErr)
            err = AddPath(item.desc, paths);
    }
    return err;
}

OSErr FromDesktopError(macsys::DesktopError error)
{
    switch (error) {
    case macsys::DesktopError::none: return noErr;
    case macsys::DesktopError::notFound: return fnfErr;
    case macsys::DesktopError::badArgument: return paramErr;
    default: return procNotFound;  // no file manager to take the request
    }
}

macsys::SentRevealEvent& SentReveal()
{
    static macsys::SentRevealEvent sent;
    return sent;
}

// The type of a parameter, and of each item of a list.
void RecordParameterTypes(const AppleEvent* event, AEKeyword key, DescType* type,
                          std::vector<DescType>* itemTypes)
{
    ScopedDesc param;
    if (AEGetParamDesc(event, key, typeWildCard, &param.desc) != noErr)
        return;
    *type = param.desc.descriptorType;
    long count = 0;
    if (itemTypes == nullptr || param.desc.descriptorType != typeAEList ||
        AECountItems(&param.desc, &count) != noErr)
        return;
    for (long i = 1; i <= count; ++i) {
        ScopedDesc item;
        if (AEGetNthDesc(&param.desc, i, typeWildCard, nullptr, &item.desc) == noErr)
            itemTypes->push_back(item.desc.descriptorType);
    }
}

void RecordRevealEvent(const AppleEvent* event, AESendMode mode)
{
    macsys::SentRevealEvent sent;
    sent.mode = mode;
    RecordParameterTypes(event, keyDirectObject, &sent.directType, nullptr);
    RecordParameterTypes(event, keySelection, &sent.selectionType, &sent.selectionItemTypes);
    AddParameterPaths(event, keyDirectObject, false, &sent.direct);
    AddParameterPaths(event, keySelection, false, &sent.selection);
    SentReveal() = std::move(sent);
}

// The file manager's one event: reveal every item named.
OSErr MakeObjectsVisible(const AppleEvent* event)
{
    std::vector<std::string> paths;
    // Both parameters are turned into paths before anything is revealed, so one missing item among
    // them means that none is shown.
    OSErr err = AddParameterPaths(event, keyDirectObject, true, &paths);
    if (err == noErr)
        err = AddParameterPaths(event, keySelection, false, &paths);
    for (const std::string& path : paths) {
        // Also stops after a failed Reveal. Items revealed before it stay revealed, and its error
        // is what the sender gets.
        if (err != noErr)
            break;
        err = FromDesktopError(macsys::CurrentDesktopBackend().Reveal(path));
    }
    return err;
}

}  // namespace

OSErr AESend(const AppleEvent* theAppleEvent, AppleEvent* reply, AESendMode sendMode,
             AESendPriority, SInt32, AEIdleUPP, AEFilterUPP)
{
    if (reply)
        AEInitializeDesc(reply);
    if (!theAppleEvent || theAppleEvent->descriptorType != typeAppleEvent)
        return errAENotAppleEvent;
    const AESendMode replyMode = sendMode & 0x3;
    if (replyMode == 0)
        return errAEUnknownSendMode;
    KnownProcess target = KnownProcess::none;
    OSErr err = TargetOf(theAppleEvent, &target);
    if (err != noErr)
        return err;
    if (target != KnownProcess::fileManager ||
        !IsEvent(theAppleEvent, kAEMiscStandards, kAEMakeObjectsVisible))
        return errAEEventNotHandled;
    RecordRevealEvent(theAppleEvent, sendMode);
    err = MakeObjectsVisible(theAppleEvent);
    if (err == noErr && reply && replyMode == kAEWaitReply)
        err = AECreateAppleEvent(kCoreEventClass, kAEAnswer, nullptr, kAutoGenerateReturnID,
                                 kAnyTransactionID, reply);
    return err;
}

namespace macsys {

const SentRevealEvent& LastSentRevealEvent() { return SentReveal(); }
void ForgetSentRevealEvent() { SentReveal() = SentRevealEvent{}; }

}  // namespace macsys

// Reports at once that interaction is allowed, without waiting or posting the notification.
OSErr AEInteractWithUser(SInt32, NMRecPtr, AEIdleUPP) { return noErr; }
