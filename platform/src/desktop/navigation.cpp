// Navigation Services over the current desktop backend: see Navigation.h.
#include <MacMemory.h>
#include <Navigation.h>

#include <platform/DesktopBackend.h>
#include <platform/MacRoman.h>
#include <platform/PosixFiles.h>

#include "desktop/glib_util.h"

#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

std::string TextOf(ConstStr255Param text)
{
    // A Pascal string keeps its length in byte 0 and its characters from byte 1, with no
    // terminator: "Open" is 4, 'O', 'p', 'e', 'n'. A length of 0 gives an empty text.
    return macsys::MacRomanToUTF8(
        std::string_view(reinterpret_cast<const char*>(text + 1), text[0]));
}

std::string ProgramName()
{
    char path[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink returns -1 on failure and does not terminate what it writes, so the string below is
    // built from exactly `n` bytes.
    if (n <= 0)
        return {};
    return macsys::glib::TakeString(g_path_get_basename(std::string(path, std::size_t(n)).c_str()));
}

// The Finder types of a type list, read in host byte order and within the
// handle's size. False for a list whose count does not fit the handle.
bool TypesOf(NavTypeListHandle typeList, std::vector<OSType>* types)
{
    // No list means no restriction by type, which is a success with `types` left empty.
    if (!typeList || !*typeList)
        return true;
    const Size size = GetHandleSize(reinterpret_cast<Handle>(typeList));
    constexpr std::size_t head = offsetof(NavTypeList, osType);
    // The count lies within the head, so the handle must be known to cover the head before the
    // count is read.
    if (size < Size(head))
        return false;
    const NavTypeList& list = **typeList;
    // The negative test comes first because the cast would turn -1 into a huge number. Three types
    // need 12 bytes after the head; a larger handle is accepted.
    if (list.osTypeCount < 0 || std::size_t(size) < head + std::size_t(list.osTypeCount) * 4)
        return false;
    const auto* codes = reinterpret_cast<const UInt8*>(*typeList) + head;
    for (short i = 0; i < list.osTypeCount; ++i) {
        OSType code;
        std::memcpy(&code, codes + std::size_t(i) * 4, 4);
        types->push_back(code);
    }
    return true;
}

macsys::ChooserRequest RequestOf(const NavDialogOptions& options)
{
    macsys::ChooserRequest request;
    request.message = TextOf(options.message);
    request.actionButtonLabel = TextOf(options.actionButtonLabel);
    request.cancelButtonLabel = TextOf(options.cancelButtonLabel);
    request.dialogOptionFlags = options.dialogOptionFlags;
    return request;
}

OSErr FromDesktopError(macsys::DesktopError error)
{
    switch (error) {
    case macsys::DesktopError::none: return noErr;
    case macsys::DesktopError::cancelled: return userCanceledErr;
    case macsys::DesktopError::unavailable: return kNavInvalidSystemConfigErr;
    case macsys::DesktopError::notFound: return fnfErr;
    // Errors without a case here, such as badArgument or launchFailed, all become paramErr.
    default: return paramErr;
    }
}

void ResetReply(NavReplyRecord* reply)
{
    // The zeroes make the record invalid and its file name null, so a reply from a failed call can
    // still go to NavDisposeReply. The descriptor is initialized afterwards, as the memset would
    // wipe it.
    std::memset(reply, 0, sizeof *reply);
    reply->version = kNavReplyRecordVersion;
    AEInitializeDesc(&reply->selection);
}

// The selection of a reply: a list holding the item's FSRef.
OSErr SelectionOf(const std::string& path, AEDescList* selection)
{
    FSRef ref;
    OSErr err = macsys::FSRefFromPosixPath(path, &ref);
    if (err != noErr)
        return err;
    err = AECreateList(nullptr, 0, false, selection);
    // Index 0 appends to the list, and the list holds its own copy of the local ref.
    if (err == noErr)
        err = AEPutPtr(selection, 0, typeFSRef, &ref, sizeof ref);
    // Also drops a list that was created but could not take the item, so the caller never sees a
    // half-built selection.
    if (err != noErr)
        AEDisposeDesc(selection);
    return err;
}

}  // namespace

OSErr NavGetDefaultDialogOptions(NavDialogOptions* dialogOptions)
{
    if (!dialogOptions)
        return paramErr;
    std::memset(dialogOptions, 0, sizeof *dialogOptions);
    dialogOptions->version = kNavDialogOptionsVersion;
    dialogOptions->dialogOptionFlags = kNavDefaultNavDlogOptions;
    dialogOptions->location = Point{-1, -1};
    // A name that has no MacRoman form leaves `clientName` as the empty string set by the memset.
    if (auto name = macsys::UTF8ToMacRoman(ProgramName()))
        macsys::SetStr255(*name, dialogOptions->clientName);
    return noErr;
}

OSErr NavGetFile(AEDesc*, NavReplyRecord* reply, NavDialogOptions* dialogOptions,
                 NavEventUPP eventProc, NavPreviewUPP, NavObjectFilterUPP,
                 NavTypeListHandle typeList, void* callBackUD)
{
    if (!reply)
        return paramErr;
    // Done before anything else can fail, so that after the null check each error return leaves a
    // reply that can be disposed of.
    ResetReply(reply);
    NavDialogOptions defaults;
    if (!dialogOptions) {
        NavGetDefaultDialogOptions(&defaults);
        dialogOptions = &defaults;
    }
    macsys::ChooserRequest request = RequestOf(*dialogOptions);
    // Checked before the start event, so a bad list returns without the event procedure hearing of
    // a dialog that never opens.
    if (!TypesOf(typeList, &request.fileTypes))
        return paramErr;

    NavCBRec callback{};
    callback.context = &callback;
    if (eventProc)
        eventProc(kNavCBStart, &callback, callBackUD);
    auto chosen = macsys::CurrentDesktopBackend().ChooseFile(request);
    // Sent before the result is looked at, so a cancelled or failed choice also gets the terminate
    // event that pairs with the start.
    if (eventProc)
        eventProc(kNavCBTerminate, &callback, callBackUD);

    if (!chosen.ok())
        return FromDesktopError(chosen.error);
    const OSErr err = SelectionOf(chosen.value, &reply->selection);
    if (err != noErr)
        return err;
    // Set last: a caller that sees a valid record can rely on the selection being filled.
    reply->validRecord = true;
    return noErr;
}

OSErr NavDisposeReply(NavReplyRecord* reply)
{
    if (!reply)
        return paramErr;
    AEDisposeDesc(&reply->selection);
    if (reply->saveFileName) {
        CFRelease(reply->saveFileName);
        // Cleared so that disposing of the same reply twice does not release the name twice.
        reply->saveFileName = nullptr;
    }
    reply->validRecord = false;
    return noErr;
}
