// Navigation Services over the current desktop backend: see Navigation.h.
#include <MacMemory.h>
#include <Navigation.h>

#include <platform/DesktopBackend.h>
#include <platform/DesktopEntry.h>
#include <platform/MacRoman.h>
#include <platform/PosixFiles.h>

#include "desktop/glib_util.h"

#include <unistd.h>

#include <algorithm>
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

std::string TypeName(OSType type)
{
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((type >> shift) & 0xFF);
        name += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return name;
}

// Why the chosen item is not one the type list offers, empty when it is (or
// when there is no list). An application ('APPL') is told by what it is, a
// desktop entry of an application or an executable program, never by a
// Finder type that any file's attribute may claim; other types by the
// item's Finder type.
std::string WhyNotOffered(const std::vector<OSType>& types, const std::string& path,
                          const FSRef& ref)
{
    if (types.empty())
        return {};
    constexpr OSType kApplication = FOUR_CHAR_CODE("APPL");
    std::string whyNotApplication;
    const bool applications = std::find(types.begin(), types.end(), kApplication) != types.end();
    if (applications) {
        whyNotApplication = macsys::WhyNotAnApplication(path);
        if (whyNotApplication.empty())
            return {};
    }
    FSCatalogInfo catalog{};
    if (FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &catalog, nullptr, nullptr, nullptr) ==
        noErr) {
        FInfo finder;
        std::memcpy(&finder, catalog.finderInfo, sizeof finder);
        for (OSType offered : types)
            if (offered != kApplication && offered == finder.fdType)
                return {};
    }
    if (applications && types.size() == 1)
        return "not an application: " + whyNotApplication;
    std::string offered;
    for (OSType type : types)
        offered += (offered.empty() ? "'" : ", '") + TypeName(type) + "'";
    return "not of a type the chooser offers (" + offered + ")" +
           (applications ? ": " + whyNotApplication : std::string());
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
OSErr SelectionOf(const FSRef& ref, AEDescList* selection)
{
    OSErr err = AECreateList(nullptr, 0, false, selection);
    if (err == noErr)
        err = AEPutPtr(selection, 0, typeFSRef, &ref, sizeof ref);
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
    ResetReply(reply);
    NavDialogOptions defaults;
    if (!dialogOptions) {
        NavGetDefaultDialogOptions(&defaults);
        dialogOptions = &defaults;
    }
    macsys::ChooserRequest request = RequestOf(*dialogOptions);
    if (!TypesOf(typeList, &request.fileTypes))
        return paramErr;

    NavCBRec callback{};
    callback.context = &callback;
    if (eventProc)
        eventProc(kNavCBStart, &callback, callBackUD);
    auto chosen = macsys::CurrentDesktopBackend().ChooseFile(request);
    if (eventProc)
        eventProc(kNavCBTerminate, &callback, callBackUD);

    if (!chosen.ok())
        return FromDesktopError(chosen.error);
    FSRef ref;
    if (const OSErr err = macsys::FSRefFromPosixPath(chosen.value, &ref); err != noErr)
        return err;
    // A type list limits what can be chosen: an item of another kind is
    // refused as the chooser would never have let it be picked, and the
    // reply says nothing was chosen.
    if (std::string why = WhyNotOffered(request.fileTypes, chosen.value, ref); !why.empty()) {
        macsys::CurrentDesktopBackend().ChoiceRefused(request, chosen.value, why);
        return userCanceledErr;
    }
    const OSErr err = SelectionOf(ref, &reply->selection);
    if (err != noErr)
        return err;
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
