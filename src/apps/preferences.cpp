// The preferences file: read once at the end of set-up, written each time the
// picture window closes.
#include "apps/Preferences.h"

#include <Resources.h>

#include <cstring>

#include "PluginStrings.h"
#include "Q8_Library_CommonFunctions.h"
#include "XTBuildSwitches.h"
#include "apps/OpenWith.h"
#include "apps/PrefsByteOrder.h"

bool IsDimensionUnitsRow(SInt32 row)
{
    return row >= 0 && row < kDimensionUnitsRowCount && row != kDimensionUnitsSeparatorRow;
}

void LoadDefaultUserPrefs()
{
    G_USERPREFS.postAppCount = 0;
    // dimensionUnits and the eight reserved words: 36 bytes.
    std::memset(&G_USERPREFS.dimensionUnits, 0,
                sizeof G_USERPREFS.dimensionUnits + sizeof G_USERPREFS.prefsReserved);
}

// Makes the plug-in's resource file current; gives the one that was.
static SInt16 UseOwnResFile()
{
    SInt16 previous = CurResFile();
    SInt16 own = -1;
    XTGetXTensionResFile(&own);
    UseResFile(own);
    return previous;
}

#if XT_HOST_STRINGS
// Makes a host string of the preferences file's name; null when the host
// cannot make one. The caller disposes of it.
static QXStringRef NewPrefsFileName()
{
    Str255 name;
    GETSTRING(name, kPrefsFileNameString, 255);
    QXStringRef string = nullptr;
    if (XTCreateStringFromStr255(name, 0, name[0], &string) != 0)
        string = nullptr;
    return string;
}
#else
// Generation 7's host takes the name as it stands in the string list (the
// plug-in's resource file must be current).
static void GetPrefsFileName(Str255 name)
{
    GetIndString(name, kZorvaneStringList, kPrefsFileNameString);
}
#endif

OSErr OpenPrefsFile(long* refNum)
{
    SInt16 previous = UseOwnResFile();
#if XT_HOST_STRINGS
    QXStringRef name = NewPrefsFileName();
#else
    Str255 name;
    GetPrefsFileName(name);
#endif
    long opened = -1;
    XTError err = XTOpenNamedFile(name, 1, 3, &opened);
    if (err != 0)
        XTReportErrorCode(static_cast<OSErr>(err));
    else
        *refNum = opened;

    UseResFile(previous);
#if XT_HOST_STRINGS
    if (name != nullptr)
        XTDisposeString(name);
#endif
    return static_cast<OSErr>(err);
}

// Creates the empty preferences file.
static void CreatePrefsFile()
{
#if XT_HOST_STRINGS
    QXStringRef name = NewPrefsFileName();
    XTCreateNamedFile(name);
    if (name != nullptr)
        XTDisposeString(name);
#else
    Str255 name;
    SInt16 previous = UseOwnResFile();
    GetPrefsFileName(name);
    UseResFile(previous);
    XTCreateNamedFile(name);
#endif
}

OSErr ClosePrefsFile(long refNum)
{
    if (refNum == -1)
        return noErr;
    return static_cast<OSErr>(XTCloseFile(refNum, 1));
}

// True when every name the record may be asked for fits a Str63: the
// application and the valid entries of the list.
static bool NamesFitTheirFields(const UserPrefs& image)
{
    if (image.openWithApp.name[0] > 63)
        return false;
    for (SInt16 i = 0; i < image.postAppCount; ++i)
        if (image.postAppList[i].name[0] > 63)
            return false;
    return true;
}

// A record whose list count lies outside 0 to 30, whose units select no row
// of the units pop-up, or whose names overrun their fields is not one a
// build of this byte order wrote: the rest of the plug-in relies on all
// three.
static bool IsUsablePrefsImage(const UserPrefs& image)
{
    return image.postAppCount >= 0 && image.postAppCount <= kPostAppListMax &&
           IsDimensionUnitsRow(image.dimensionUnits) && NamesFitTheirFields(image);
}

// Builds of both byte orders share the file name. A record that is not
// usable as it stands but is once its integers are reversed was written by
// a build of the other order (a count and a units row that read the same in
// both orders make a record usable as it stands, so the order is only taken
// to be the other one where the record shows it); it is read as written.
// Neither: the file is damaged, the record keeps the defaults, and the file
// is kept as it is until the user changes a setting.
static void TakePrefsImage(UserPrefs* image)
{
    if (!IsUsablePrefsImage(*image)) {
        SwapUserPrefsByteOrder(image);
        if (!IsUsablePrefsImage(*image)) {
            G_PREFSKEPTFILE = true;
            return;
        }
    }
    std::memcpy(&G_USERPREFS, image, sizeof *image);
}

// Reads the record from the open file. A file of another length is ignored
// (noErr: the next save replaces it). A failed or short read is an error,
// and the record keeps the defaults.
static OSErr ReadPrefsImage(FSIORefNum ref)
{
    long length = 0;
    if (OSErr err = GetEOF(ref, &length); err != noErr)
        return err;
    if (length != static_cast<long>(sizeof(UserPrefs)))
        return noErr;
    UserPrefs image;
    std::memcpy(&image, &G_USERPREFS, sizeof image);
    long count = sizeof image;
    OSErr err = FSRead(ref, &count, &image);
    if (err == noErr && count != static_cast<long>(sizeof image))
        err = eofErr;
    if (err != noErr)
        return err;
    TakePrefsImage(&image);
    return noErr;
}

void NoteUserPrefsChange() { G_PREFSKEPTFILE = false; }

void GetPreferences()
{
    LoadDefaultUserPrefs();
    G_PREFSLOADERROR = noErr;
    G_PREFSKEPTFILE = false;
    long refNum = -1;
    OSErr err = OpenPrefsFile(&refNum);
    if (err != noErr) {
        // No file is a first run; any other failure leaves a file there that
        // the defaults must not be saved over.
        if (err != fnfErr)
            G_PREFSLOADERROR = err;
        return;
    }
    if (refNum == -1)
        return;
    G_PREFSLOADERROR = ReadPrefsImage(static_cast<FSIORefNum>(refNum));
    DropDuplicatePostApps();
    // The record is read or the error kept; a failed close changes neither.
    ClosePrefsFile(refNum);
}

// Writes the whole record from byte 0. The length is set only after every
// byte was written, so a failed write never pads the file out to a record.
static OSErr WritePrefsImage(FSIORefNum ref)
{
    if (OSErr err = SetFPos(ref, fsFromStart, 0); err != noErr)
        return err;
    long count = sizeof G_USERPREFS;
    OSErr err = FSWrite(ref, &count, &G_USERPREFS);
    if (err == noErr && count != static_cast<long>(sizeof G_USERPREFS))
        err = ioErr;
    if (err != noErr)
        return err;
    // A longer file would stay ignored at every load; the file holds exactly
    // the record from now on.
    return SetEOF(ref, sizeof G_USERPREFS);
}

OSErr SavePreferences()
{
    if (G_PREFSLOADERROR != noErr)
        return G_PREFSLOADERROR;
    if (G_PREFSKEPTFILE)
        return noErr;
    long refNum = -1;
    OSErr err = OpenPrefsFile(&refNum);
    if (err != noErr) {
        CreatePrefsFile();
        err = OpenPrefsFile(&refNum);
        if (err != noErr)
            return err;
    }
    if (refNum == -1)
        return noErr;
    err = WritePrefsImage(static_cast<FSIORefNum>(refNum));
    OSErr closed = ClosePrefsFile(refNum);
    return err != noErr ? err : closed;
}
