// The path pop-up (item 4) and revealing the picture file, or a folder
// above it, in the Finder.
#include "XTBuildSwitches.h"
#include "apps/Reveal.h"

#include <Aliases.h>
#include <AppleEvents.h>
#include <MacMemory.h>
#include <Processes.h>
#include <Sound.h>

#include <cstring>

#include "Q8_Legacy.h"
#include "inspect/PictureInfo.h"
#include "window/ControlHelpers.h"
#include "window/Controller.h"

namespace {

constexpr short kBeepDuration = 5;
constexpr OSType kFinderSignature = FOUR_CHAR_CODE("MACS");
// The 32-bit size of ProcessInfoRec, which is what the call expects.
constexpr UInt32 kProcessInfoLength = 60;
// No reply, the Finder may interact with the user and come to the front.
constexpr AESendMode kRevealSendMode = kAENoReply | kAEAlwaysInteract | kAECanSwitchLayer;

// Puts a new row at the top of the pop-up with `text`; every row text of
// the pop-up is set here (generation-7 hosts take them as length-prefixed
// strings).
void InsertRowAtTop(SInt32 control, ConstStr255Param text)
{
    if (XTListInsertRow(control, kXDListAtTop, nullptr) == 0)
#if XT_HOST_STRINGS
        xd_lst_setrowtext(control, 0, text);
#else
        XTListSetRowText(control, 0, text);
#endif
}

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

void BuildPicturePathInPopUp(ConstStr255Param path, SInt32 control)
{
    MyEmptyPopUp(control);
    Str255 component;
    component[0] = 0;
    if (G_INFO.isNoDiskPicture) {
        std::memcpy(component, G_INFO.fileName, size_t(G_INFO.fileName[0]) + 1);
    } else {
        // Every row goes in at the top, so the volume ends up last and the
        // file name first.
        for (int i = 1; i <= path[0]; ++i) {
            if (path[i] == ':') {
                InsertRowAtTop(control, component);
                component[0] = 0;
            } else {
                component[++component[0]] = path[i];
            }
        }
    }
    InsertRowAtTop(control, component);
}

OSErr MyMakeFolderFSSpec(FSSpec* spec, SInt16 row, ConstStr255Param path)
{
    SInt32 rows = 0;
    XTListGetRowCount(kPathPopUp, &rows);
    // Row 0 is the whole path, the last row the volume alone.
    const SInt32 levels = rows - row;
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
