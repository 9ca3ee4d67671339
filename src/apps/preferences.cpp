// The preferences file: read once at the end of set-up, written each time the
// picture window closes.
#include "apps/Preferences.h"

#include <Resources.h>

#include <cstring>

#include "Q8_Library_CommonFunctions.h"


void LoadDefaultUserPrefs()
{
    G_USERPREFS.postAppCount = 0;
    // dimensionUnits and the eight reserved words: 36 bytes.
    std::memset(&G_USERPREFS.dimensionUnits, 0,
                sizeof G_USERPREFS.dimensionUnits + sizeof G_USERPREFS.prefsReserved);
}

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

OSErr OpenPrefsFile(long* refNum)
{
    SInt16 previous = CurResFile();
    SInt16 own = -1;
    XTGetXTensionResFile(&own);
    UseResFile(own);

    QXStringRef name = NewPrefsFileName();
    long opened = -1;
    XTError err = XTOpenNamedFile(name, 1, 3, &opened);
    if (err != 0)
        XTReportErrorCode(static_cast<OSErr>(err));
    else
        *refNum = opened;

    UseResFile(previous);
    if (name != nullptr)
        XTDisposeString(name);
    return static_cast<OSErr>(err);
}

OSErr ClosePrefsFile(long refNum)
{
    if (refNum == -1)
        return noErr;
    return static_cast<OSErr>(XTCloseFile(refNum, 1));
}

// A record whose list count lies outside 0 to 30 is not one this build
// wrote (a build of the other byte order shares the file name): the rest of
// the plug-in relies on the range, so such a file is ignored like a file of
// the wrong length.
static bool IsUsablePrefsImage(const UserPrefs& image)
{
    return image.postAppCount >= 0 && image.postAppCount <= kPostAppListMax;
}

void GetPreferences()
{
    LoadDefaultUserPrefs();
    long refNum = -1;
    if (OpenPrefsFile(&refNum) != noErr || refNum == -1)
        return;
    long length = 0;
    if (GetEOF(static_cast<FSIORefNum>(refNum), &length) == noErr &&
        length == static_cast<long>(sizeof(UserPrefs))) {
        UserPrefs image;
        std::memcpy(&image, &G_USERPREFS, sizeof image);
        long count = sizeof image;
        FSRead(static_cast<FSIORefNum>(refNum), &count, &image);
        if (IsUsablePrefsImage(image))
            std::memcpy(&G_USERPREFS, &image, sizeof image);
    }
    ClosePrefsFile(refNum);
}

OSErr SavePreferences()
{
    long refNum = -1;
    OSErr err = OpenPrefsFile(&refNum);
    if (err != noErr) {
        QXStringRef name = NewPrefsFileName();
        XTCreateNamedFile(name);
        err = OpenPrefsFile(&refNum);
        if (name != nullptr)
            XTDisposeString(name);
        if (err != noErr)
            return err;
    }
    if (refNum == -1)
        return noErr;
    auto ref = static_cast<FSIORefNum>(refNum);
    SetFPos(ref, fsFromStart, 0);
    long count = sizeof G_USERPREFS;
    FSWrite(ref, &count, &G_USERPREFS);
    // A longer file would stay ignored at every load; the file holds exactly
    // the record from now on.
    SetEOF(ref, sizeof G_USERPREFS);
    return ClosePrefsFile(refNum);
}
