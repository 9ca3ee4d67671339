// The path pop-up (item 4) and revealing the picture file, or a folder
// above it, in the Finder.
#include "apps/Reveal.h"

#include <Aliases.h>
#include <AppleEvents.h>
#include <MacMemory.h>
#include <Processes.h>
#include <Sound.h>

#include <cstring>

#include "XTGroups.h"

namespace {

constexpr short kBeepDuration = 5;
constexpr OSType kFinderSignature = FOUR_CHAR_CODE("MACS");
// The 32-bit size of ProcessInfoRec, which is what the call expects.
constexpr UInt32 kProcessInfoLength = 60;
// No reply, the Finder may interact with the user and come to the front.
constexpr AESendMode kRevealSendMode = kAENoReply | kAEAlwaysInteract | kAECanSwitchLayer;

// The serial number of the Finder's process; false when it is not running.
bool FindFinderProcess(ProcessSerialNumber* psn)
{
    *psn = ProcessSerialNumber{0, kNoProcess};
    FSSpec appSpec;
    while (GetNextProcess(psn) == noErr) {
        ProcessInfoRec info;
        std::memset(&info, 0, sizeof info);
        info.processInfoLength = kProcessInfoLength;
        info.processName = nullptr;
        info.processAppSpec = &appSpec;
        if (GetProcessInformation(psn, &info) == noErr && info.processSignature == kFinderSignature)
            return true;
    }
    return false;
}

// The Finder's kAEMakeObjectsVisible event, addressed to its process.
OSErr CreateRevealEvent(const ProcessSerialNumber& finder, AppleEvent* event)
{
    AEAddressDesc address;
    AEInitializeDesc(&address);
    OSErr err = AECreateDesc(typeProcessSerialNumber, &finder, sizeof finder, &address);
    if (err != noErr)
        return err;
    err = AECreateAppleEvent(kAEMiscStandards, kAEMakeObjectsVisible, &address,
                             kAutoGenerateReturnID, kAnyTransactionID, event);
    AEDisposeDesc(&address);
    return err;
}

// The alias record's bytes as a descriptor of type 'alis', put by `put`,
// with the handle locked while they are copied.
template <class Put>
OSErr PutAlias(AliasHandle alias, Put put)
{
    Handle handle = reinterpret_cast<Handle>(alias);
    HLock(handle);
    OSErr err = MemError();
    if (err == noErr)
        err = put(*handle, GetHandleSize(handle));
    HUnlock(handle);
    return err;
}

// The direct object (the item) and the selection (a list holding it again).
OSErr PutRevealParameters(AppleEvent* event, AliasHandle direct, AliasHandle selected)
{
    AEDescList selection;
    AEInitializeDesc(&selection);
    OSErr err = AECreateList(nullptr, 0, false, &selection);
    if (err == noErr)
        err = PutAlias(direct, [&](const void* data, Size size) {
            return AEPutParamPtr(event, keyDirectObject, typeAlias, data, size);
        });
    if (err == noErr)
        err = PutAlias(selected, [&](const void* data, Size size) {
            return AEPutPtr(&selection, 0, typeAlias, data, size);
        });
    if (err == noErr)
        err = AEPutParamDesc(event, keySelection, &selection);
    AEDisposeDesc(&selection);
    return err;
}

void DisposeAlias(AliasHandle alias)
{
    if (alias != nullptr)
        DisposeHandle(reinterpret_cast<Handle>(alias));
}

}  // namespace

OSErr MakePathLevelSpec(ConstStr255Param path, SInt32 levels, FSSpec* spec)
{
    char copy[256];
    SInt32 colons = 0;
    size_t length = 0;
    while (length < path[0] && colons < levels) {
        const char c = static_cast<char>(path[length + 1]);
        copy[length++] = c;
        if (c == ':')
            ++colons;
    }
    copy[length] = '\0';
    return static_cast<OSErr>(XTFSMakeFSSpecEX(0, 0, copy, spec));
}

OSErr MyRevealFolder(FSSpec* item)
{
    AliasHandle direct = nullptr;
    AliasHandle selected = nullptr;
    AppleEvent event;
    AEInitializeDesc(&event);

    ProcessSerialNumber finder;
    OSErr err = FindFinderProcess(&finder) ? OSErr(noErr) : OSErr(procNotFound);
    if (err == noErr)
        err = CreateRevealEvent(finder, &event);
    if (err == noErr)
        err = NewAlias(nullptr, item, &direct);
    if (err == noErr)
        err = NewAlias(nullptr, item, &selected);
    if (err == noErr && AEInteractWithUser(kAEDefaultTimeout, nullptr, nullptr) == noErr)
        SetFrontProcess(&finder);
    if (err == noErr)
        err = PutRevealParameters(&event, direct, selected);
    if (err == noErr)
        err = AESend(&event, nullptr, kRevealSendMode, kAENormalPriority, kAEDefaultTimeout,
                     nullptr, nullptr);
    AEDisposeDesc(&event);
    if (err != noErr)
        SysBeep(kBeepDuration);
    DisposeAlias(direct);
    DisposeAlias(selected);
    return noErr;
}
