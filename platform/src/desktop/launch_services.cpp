// Launch Services over the current desktop backend: see LaunchServices.h.
#include <LaunchServices.h>

#include <platform/DesktopBackend.h>
#include <platform/FaultInjection.h>
#include <platform/MimeApps.h>
#include <platform/PosixFiles.h>

#include "desktop/file_stamps.h"
#include "files/FinderInfo.h"

#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using macsys::DesktopError;

// The one translation from the backend's errors to Launch Services codes.
OSStatus FromDesktopError(DesktopError error)
{
    switch (error) {
    case DesktopError::none: return noErr;
    case DesktopError::badArgument: return paramErr;
    case DesktopError::notFound: return fnfErr;
    case DesktopError::noApplication: return kLSApplicationNotFoundErr;
    case DesktopError::notAnApplication: return kLSNotAnApplicationErr;
    case DesktopError::badCommand: return kLSExecutableIncorrectFormat;
    case DesktopError::launchFailed: return kLSNoExecutableErr;
    case DesktopError::unavailable: return kLSServerCommunicationErr;
    case DesktopError::cancelled: return userCanceledErr;
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a `DesktopError` added later; until it gets a case, such a value ends up here.
    return kLSUnknownErr;
}

// The path of a valid FSRef, or the error of a stale one.
OSStatus PathOf(const FSRef* ref, std::string* path)
{
    // The check's own error goes back unchanged, so a caller can tell a bad ref from one that
    // passes the check but has no path, which becomes fnfErr below.
    const OSErr valid = macsys::CheckFSRef(*ref);
    if (valid != noErr)
        return valid;
    auto found = macsys::PosixPathFromFSRef(*ref);
    if (!found)
        return fnfErr;
    *path = std::move(*found);
    return noErr;
}

// Makes a file URL that the caller owns and must release. Returns null when the path is not valid
// UTF-8, since no CFString can be made from such bytes; POSIX file names may hold any bytes, so
// callers have to expect that.
CFURLRef FileURLOf(const std::string& path)
{
    CFStringRef text = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                               CFIndex(path.size()), kCFStringEncodingUTF8, false);
    if (!text)
        return nullptr;
    CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, text, kCFURLPOSIXPathStyle, false);
    CFRelease(text);
    return url;
}

// The text of a string as UTF-8.
bool UTF8Of(CFStringRef text, std::string* out)
{
    // Room for the worst case of the encoding plus the terminating NUL that CFStringGetCString
    // writes. An empty text still gets a buffer of one byte, so it converts to an empty string and
    // does not fail.
    std::string buffer(std::size_t(CFStringGetMaximumSizeForEncoding(CFStringGetLength(text),
                                                                     kCFStringEncodingUTF8)) +
                           1,
                       '\0');
    if (!CFStringGetCString(text, buffer.data(), CFIndex(buffer.size()), kCFStringEncodingUTF8))
        return false;
    // The worst-case size is usually larger than the text: "jpeg" may have filled only 4 bytes of
    // the buffer, and without this cut the padding NULs would stay part of the string and spoil
    // later comparisons and joins.
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    *out = std::move(buffer);
    return true;
}

// The FSRefs of the applications handed out, kept for the process: the
// picture window asks for its picture's application on every showing, and
// making one resolves every component of the entry's path. Made again once
// the way to the entry or the entry itself changed.
struct AppRef {
    OSErr error = noErr;
    FSRef ref{};
};
macsys::KeptReadings<AppRef> gKeptAppRefs(16);

// Hands out an application found at `entryPath` through the outputs that
// were asked for; nothing is written unless everything could be made.
OSStatus GiveApplication(const std::string& entryPath, FSRef* outRef, CFURLRef* outURL)
{
    FSRef ref;
    if (outRef) {
        const AppRef app = gKeptAppRefs.Get(entryPath, [&](macsys::FileStamps* stamps) {
            stamps->Add(entryPath);
            AppRef made;
            made.error = macsys::FSRefFromPosixPath(entryPath, &made.ref);
            return made;
        });
        if (app.error != noErr)
            return kLSApplicationNotFoundErr;  // gone since the lookup
        ref = app.ref;
    }
    CFURLRef url = nullptr;
    if (outURL && !(url = FileURLOf(entryPath)))
        return kLSDataUnavailableErr;
    if (outRef)
        *outRef = ref;
    if (outURL)
        *outURL = url;
    return noErr;
}

// Launches `entryPath` with one document (empty: none).
OSStatus LaunchOne(const std::string& entryPath, const std::string& document, FSRef* launched)
{
    const OSStatus err =
        FromDesktopError(macsys::CurrentDesktopBackend().LaunchApplication(entryPath, document));
    if (err == noErr && launched)
        GiveApplication(entryPath, launched, nullptr);
    return err;
}

}  // namespace

OSStatus LSGetApplicationForItem(const FSRef* inItemRef, LSRolesMask, FSRef* outAppRef,
                                 CFURLRef* outAppURL)
{
    // One output is enough, and the other may be null. The roles mask is an unnamed parameter and
    // has no influence on the result.
    if (!inItemRef || (!outAppRef && !outAppURL))
        return paramErr;
    // A nonzero result here ends the call with that code before any lookup. It comes after the
    // argument check, so bad arguments give paramErr either way.
    if (const OSErr injected = macsys::detail::EnterCall(macsys::Call::LSGetApplicationForItem))
        return injected;
    std::string path;
    const OSStatus valid = PathOf(inItemRef, &path);
    if (valid != noErr)
        return valid;
    auto app = macsys::CurrentDesktopBackend().DefaultApplicationFor(path);
    if (!app.ok())
        return FromDesktopError(app.error);
    return GiveApplication(app.value, outAppRef, outAppURL);
}

// Turns the extension, or failing that the file type, into a content type and asks the backend for
// that type's default application. The creator and the roles mask are unnamed and do not narrow
// the choice.
OSStatus LSGetApplicationForInfo(OSType inType, OSType, CFStringRef inExtension, LSRolesMask,
                                 FSRef* outAppRef, CFURLRef* outAppURL)
{
    if (!outAppRef && !outAppURL)
        return paramErr;
    if (const OSErr injected = macsys::detail::EnterCall(macsys::Call::LSGetApplicationForInfo))
        return injected;
    std::string extension;
    if (inExtension && !UTF8Of(inExtension, &extension))
        return paramErr;
    // The extension wins: the file type is consulted only when the extension is null or empty.
    // With type unknown as well, the extension stays empty and the call ends as application not
    // found.
    if (extension.empty() && inType != kLSUnknownType)
        extension = macsys::files::ExtensionOfFileType(inType);
    // An extension with a separator in it names no type.
    if (extension.empty() || extension.find('/') != std::string::npos)
        return kLSApplicationNotFoundErr;
    // The content type is looked up by file name, so a made-up stem is put in front: "pdf" is
    // asked about as "file.pdf". A slash would turn this into a path, hence the test above.
    const std::string type = macsys::ContentTypeOfName("file." + extension);
    // This is the generic type for unidentified bytes. It is taken as no match, so an unknown
    // extension does not bring up whatever application handles arbitrary binary data.
    if (type == "application/octet-stream")
        return kLSApplicationNotFoundErr;
    auto app = macsys::CurrentDesktopBackend().DefaultApplicationForType(type);
    if (!app.ok())
        return FromDesktopError(app.error);
    return GiveApplication(app.value, outAppRef, outAppURL);
}

OSStatus LSCopyItemInfoForRef(const FSRef* inItemRef, LSRequestedInfo inWhichInfo,
                              LSItemInfoRecord* outItemInfo)
{
    // Bits outside the two supported requests are refused, not ignored. A mask of zero passes and
    // yields a zeroed record.
    if (!inItemRef || !outItemInfo ||
        (inWhichInfo & ~LSRequestedInfo(kLSRequestExtension | kLSRequestTypeCreator)) != 0)
        return paramErr;
    if (const OSErr injected = macsys::detail::EnterCall(macsys::Call::LSCopyItemInfoForRef))
        return injected;
    std::string path;
    const OSStatus valid = PathOf(inItemRef, &path);
    if (valid != noErr)
        return valid;
    LSItemInfoRecord info{};
    // This part runs before the extension string is created; its early return therefore has
    // nothing to release. Keep that order, or release the string on the error path.
    if (inWhichInfo & kLSRequestTypeCreator) {
        FSCatalogInfo catalog;
        if (OSErr err = FSGetCatalogInfo(inItemRef, kFSCatInfoFinderInfo, &catalog, nullptr,
                                         nullptr, nullptr);
            err != noErr)
            return err;
        // The catalog holds the Finder info as raw bytes; copying them avoids reading them through
        // a pointer of another type.
        FInfo finder;
        std::memcpy(&finder, catalog.finderInfo, sizeof finder);
        info.filetype = finder.fdType;
        info.creator = finder.fdCreator;
    }
    if (inWhichInfo & kLSRequestExtension) {
        const std::string name = path.substr(path.rfind('/') + 1);
        const std::size_t dot = name.rfind('.');
        // The last dot counts, and it needs text on both sides: "a.tar.gz" gives "gz", while
        // ".profile" (dot at 0) and "notes." (nothing after the dot) leave the extension null.
        if (dot != std::string::npos && dot != 0 && dot + 1 < name.size()) {
            const std::string extension = name.substr(dot + 1);
            // Ownership of this string passes to the caller with the record.
            info.extension =
                CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(extension.data()),
                                        CFIndex(extension.size()), kCFStringEncodingUTF8, false);
            if (!info.extension)
                return kLSDataUnavailableErr;  // not UTF-8: no text to give
        }
    }
    *outItemInfo = info;
    return noErr;
}

OSStatus LSCopyDisplayNameForRef(const FSRef* inRef, CFStringRef* outDisplayName)
{
    if (!inRef || !outDisplayName)
        return paramErr;
    *outDisplayName = nullptr;
    if (const OSErr injected = macsys::detail::EnterCall(macsys::Call::LSCopyDisplayNameForRef))
        return injected;
    std::string path;
    const OSStatus valid = PathOf(inRef, &path);
    if (valid != noErr)
        return valid;
    auto name = macsys::CurrentDesktopBackend().DisplayNameOf(path);
    if (!name.ok())
        return FromDesktopError(name.error);
    *outDisplayName =
        CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(name.value.data()),
                                CFIndex(name.value.size()), kCFStringEncodingUTF8, false);
    // A name that is not valid UTF-8 leaves the output null and is reported as an error; otherwise
    // the caller releases the string.
    return *outDisplayName ? OSStatus(noErr) : OSStatus(kLSDataUnavailableErr);
}

OSStatus LSOpenFromRefSpec(const LSLaunchFSRefSpec* inLaunchSpec, FSRef* outLaunchedRef)
{
    // The spec must name an application, documents or both. This also guarantees that an empty
    // document list further down comes with an application.
    if (!inLaunchSpec || (inLaunchSpec->numDocs > 0 && !inLaunchSpec->itemRefs) ||
        (!inLaunchSpec->appRef && inLaunchSpec->numDocs == 0))
        return paramErr;
    if (inLaunchSpec->launchFlags & kLSLaunchAndPrint)
        return paramErr;  // desktop entries have no print command
    if (const OSErr injected = macsys::detail::EnterCall(macsys::Call::LSOpenFromRefSpec))
        return injected;
    // Every item is checked before anything starts, so a gone document
    // never leaves the application launched for the others.
    std::string appPath;
    // Without an application, `appPath` stays empty, which later means that each document opens in
    // its own default.
    if (inLaunchSpec->appRef) {
        const OSStatus valid = PathOf(inLaunchSpec->appRef, &appPath);
        if (valid != noErr)
            return valid;
    }
    std::vector<std::string> documents;
    for (ItemCount i = 0; i < inLaunchSpec->numDocs; ++i) {
        std::string document;
        const OSStatus valid = PathOf(&inLaunchSpec->itemRefs[i], &document);
        if (valid != noErr)
            return valid;
        documents.push_back(std::move(document));
    }
    FSRef launched;
    OSStatus err = noErr;
    if (documents.empty())
        err = LaunchOne(appPath, "", &launched);
    // Each document is a separate launch request. The first failure ends the loop, and documents
    // already handed over stay open.
    for (const std::string& document : documents) {
        // A fresh copy for each document: writing a found default into `appPath` would send the
        // following documents to the first one's application. A text and an image with no
        // application given take two lookups.
        std::string app = appPath;
        if (app.empty()) {
            auto found = macsys::CurrentDesktopBackend().DefaultApplicationFor(document);
            if (!found.ok())
                return FromDesktopError(found.error);
            app = found.value;
        }
        err = LaunchOne(app, document, &launched);
        if (err != noErr)
            return err;
    }
    // The documents share one ref that later launches overwrite, so this reports a single
    // application, not the first of several. The caller's ref is not written when a launch failed.
    if (err == noErr && outLaunchedRef)
        *outLaunchedRef = launched;
    return err;
}

OSStatus LSOpenCFURLRef(CFURLRef inURL, CFURLRef* outLaunchedURL)
{
    if (outLaunchedURL)
        *outLaunchedURL = nullptr;
    // A relative URL opens as resolved against its base.
    CFURLRef absolute = inURL ? CFURLCopyAbsoluteURL(inURL) : nullptr;
    // Covers both a null URL and one that could not be resolved.
    if (!absolute)
        return paramErr;
    std::string url;
    // CFURLGetString lends a string owned by the URL, so the text has to be copied out before the
    // release on the next line.
    const bool converted = UTF8Of(CFURLGetString(absolute), &url);
    CFRelease(absolute);
    if (!converted)
        return paramErr;
    auto opened = macsys::CurrentDesktopBackend().OpenUrl(url);
    if (!opened.ok())
        return FromDesktopError(opened.error);
    // The backend's value is treated as a path and handed out as a URL the caller releases. If no
    // URL can be made the output stays null, yet the open still counts as a success.
    if (outLaunchedURL)
        *outLaunchedURL = FileURLOf(opened.value);
    return noErr;
}
