// Collecting the picture info of one box: what the host knows of the box,
// its picture and the picture's file, the file's colour profile and default
// application, and the format-specific rows.
#include "inspect/PictureInfo.h"

#include <CFURL.h>
#include <DateTimeUtils.h>
#include <FixMath.h>
#include <Metadata.h>
#include <Resources.h>
#include <TextUtils.h>

#include <algorithm>
#include <cstring>

#include "PluginStrings.h"
#include "Q8_Library_CommonFunctions.h"
#include "XTBuildSwitches.h"
#include "inspect/ColourMode.h"
#include "inspect/FieldFormatting.h"

namespace {

// The host's link status of a picture without a file on disk.
constexpr SInt16 kNoFileOnDiskStatus = 3;
// Files up to this size are shown in kilobytes, larger ones in megabytes.
constexpr UInt64 kLargestKilobyteSize = 10490880;

void ResetRecord(picinfo* info)
{
    info->isNoDiskPicture = info->fileInfoMissing = info->fileUnreachable = false;
    info->colourModeUnknown = info->resolutionUnknown = false;
    info->fileSize = 0;
    SetRow(info->filePath, kEmptyRowText);
    SetRow(info->fileName, kEmptyRowText);
    for (PictureInfoRow* row :
         {&info->fileSizeText, &info->modifiedText, &info->formatText, &info->colourModeText,
          &info->resolutionText, &info->effectiveResolutionText, &info->applicationName,
          &info->plateCountText, &info->secondPlateCountText, &info->scaleText,
          &info->colourProfileName})
        SetRow(*row, kEmptyRowText);
    info->pictureKind = info->plateCount = info->secondPlateCount = 0;
    info->modifiedDate = 0;
    std::memset(&info->applicationSpec, 0, sizeof info->applicationSpec);
    // Nothing of the box shown before may stay: its dimensions and its file.
    info->pictureBounds = {0, 0, 0, 0};
    std::memset(&info->fileRef, 0, sizeof info->fileRef);
}

// One percentage, or horizontal " x " vertical when they differ.
void SetScaleRow(const BOX* box, picinfo* info)
{
    Str255 horizontal, vertical;
    horizontal[0] = vertical[0] = 0;
    val2strbufEX(kXTValuePercent, box->picHScale, horizontal);
    val2strbufEX(kXTValuePercent, box->picVScale, vertical);
    SetRow(info->scaleText, horizontal);
    if (XTComparePString(horizontal, vertical) != 0) {
        Str255 times;
        CopyCStringToPascal(" x ", times);
        AppendToRow(info->scaleText, times);
        AppendToRow(info->scaleText, vertical);
    }
}

// A picture without a file: its size is the box's picture rectangle.
void SetNoDiskPictureRows(const BOX* box, picinfo* info)
{
    info->isNoDiskPicture = true;
    Str255 name;
    GETSTRING(name, kNoDiskPictureNameString, 255);
    SetRow(info->fileName, name);
    Str255 pict;
    CopyCStringToPascal("PICT", pict);
    SetRow(info->formatText, pict);
    const Rect& r = box->picRect;
    info->pictureBounds = {Long2Fix(r.top), Long2Fix(r.left), Long2Fix(r.bottom),
                           Long2Fix(r.right)};
}

// Marks a path cut to its whole names from the volume down ("Volume:a:")
// as cut: "Volume:a:…".
void MarkCutPath(Str255 path)
{
    if (path[0] < 255)
        path[++path[0]] = kCutPathMark;
}

// Where the last name of an HFS path ("Volume:folder:name") starts.
const unsigned char* LastNameOfPath(ConstStr255Param path)
{
    const unsigned char* name = path + 1 + path[0];
    while (name > path + 1 && name[-1] != ':')
        --name;
    return name;
}

bool PathEndsWithName(ConstStr255Param path, ConstStr255Param name)
{
    const unsigned char* last = LastNameOfPath(path);
    const long length = path + 1 + path[0] - last;
    return length == name[0] && std::memcmp(last, name + 1, size_t(length)) == 0;
}

#if !XT_FILE_OBJECTS
// The file name row from the file's own name in its folder; a file that is
// gone has its name from the path.
void SetFileNameRowFromFile(const FSSpec& file, picinfo* info)
{
    FSRef ref;
    HFSUniStr255 name;
    if (FSpMakeFSRef(&file, &ref) == noErr &&
        FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, &name, nullptr, nullptr) == noErr) {
        CFStringRef text =
            CFStringCreateWithCharacters(kCFAllocatorDefault, name.unicode, CFIndex(name.length));
        if (text != nullptr) {
            Str255 row;
            CFStringToPString(text, row, 255);
            CFRelease(text);
            SetRow(info->fileName, row);
            return;
        }
    }
    const unsigned char* last = LastNameOfPath(info->filePath);
    Str255 row;
    row[0] = static_cast<unsigned char>(info->filePath + 1 + info->filePath[0] - last);
    std::memcpy(row + 1, last, row[0]);
    SetRow(info->fileName, row);
}

// The host cuts a path longer than a Str255 inside a name: a full-length
// path that does not end with the file's name keeps its whole names, then
// the cut's mark.
void CutPathAtWholeNames(picinfo* info)
{
    Str255& path = info->filePath;
    if (path[0] < 255 || PathEndsWithName(path, info->fileName))
        return;
    do
        path[0] = static_cast<unsigned char>(LastNameOfPath(path) - (path + 1));
    while (path[0] == 255);
    MarkCutPath(path);
}
#endif

// The modified row: the date and time, " ? " when the host has a date it
// cannot give (outside the 32-bit range of seconds since 1904), and the
// empty-row text for no date at all (0, a picture never imported).
void SetModifiedRow(XTError dateError, UInt32 date, picinfo* info)
{
    if (dateError != 0) {
        SetRow(info->modifiedText, kUnknownRowText);
        return;
    }
    if (date == 0)
        return;
    Str255 text, time, comma;
    // Generation 7's window has the shorter form.
    constexpr DateForm form = XT_CLASSIC_ROWS ? abbrevDate : longDate;
    DateString(static_cast<long>(date), form, text, nullptr);
    TimeString(static_cast<long>(date), true, time, nullptr);
    CopyCStringToPascal(", ", comma);
    XTAppendPString(comma, text);
    XTAppendPString(time, text);
    SetRow(info->modifiedText, text);
}

// The format row's name of a host file type: a name of the string list, or
// the code's four characters.
void SetFormatRow(OSType type, picinfo* info)
{
    long entry = 0;
    switch (type) {
    case FOUR_CHAR_CODE("EPSF"): entry = kEPSFormatString; break;
    case FOUR_CHAR_CODE("..CT"): entry = kScitexFormatString; break;
    case FOUR_CHAR_CODE("pcd!"): entry = kPhotoCDFormatString; break;
    case FOUR_CHAR_CODE("GIFf"): entry = kGIFFormatString; break;
    case FOUR_CHAR_CODE("8BPS"): entry = kPhotoshopFormatString; break;
    default: break;
    }
    // Type 0 is no code to show: the row waits for the type in the file's
    // Finder info, read later, rather than showing four NUL characters.
    if (type == 0)
        return;
    Str255 name;
    if (entry != 0)
        GETSTRING(name, entry, 255);
    else
        MyOSTypeToString(type, name);
    SetRow(info->formatText, name);
}

void SetFileSizeRow(UInt64 size, picinfo* info)
{
    // The record keeps 32 bits; a larger file keeps the largest count.
    info->fileSize = static_cast<UInt32>(std::min<UInt64>(size, 0xFFFFFFFF));
    bool kilobytes = size <= kLargestKilobyteSize;
    Str255 text, suffix;
    NumToString(static_cast<long>(kilobytes ? size / 1024 : size / 1048576), text);
    GETSTRING(suffix, kilobytes ? kKilobyteSuffixString : kMegabyteSuffixString, 255);
    XTAppendPString(suffix, text);
    SetRow(info->fileSizeText, text);
}

// Whether the file can be reached through its link now; fills fileRef
// (generation 7 has it from the picture record already, and its FSSpec is
// valid while the File Manager finds the file it names).
bool FileIsReachable(XTFileRef file, picinfo* info)
{
    Boolean linked = false, available = false, valid = false;
    XTFileIsLinked(file, &linked);  // the answer counts, its error code does not
    XTError availableError = XTFileIsAvailable(file, &available);
#if XT_FILE_OBJECTS
    XTError refError = XTGetFileFSRef(file, &info->fileRef);
    XTError validError = XTFSRefIsValid(&info->fileRef, &valid);
#else
    FSRef ref;
    XTError refError = FSpMakeFSRef(&info->fileRef, &ref);
    XTError validError = noErr;
    valid = refError == noErr;
#endif
    return linked && availableError == 0 && available && refError == 0 && validError == 0 && valid;
}

#if XT_CLASSIC_ROWS
// No application: entry 21, then the file's creator between single quotes,
// "????" when the file has none.
void SetNoApplicationRow(UInt32 creator, picinfo* info)
{
    SetRowToEntry(info->applicationName, kNoApplicationString);
    Str255 text, code;
    CopyCStringToPascal(": '", text);
    if (creator == 0)
        creator = FOUR_CHAR_CODE("????");
    MyOSTypeToString(creator, code);
    XTAppendPString(code, text);
    CopyCStringToPascal("'", code);
    XTAppendPString(code, text);
    AppendToRow(info->applicationName, text);
}
#endif

void SetApplicationRow(ApplicationFinder findApplication, picinfo* info)
{
#if XT_CLASSIC_ROWS
    UInt32 creator = 0;
    if (findApplication(&info->fileRef, &info->applicationSpec, &creator) != noErr) {
        SetNoApplicationRow(creator, info);
        return;
    }
#else
    if (findApplication(info->fileRef, &info->applicationSpec) != noErr) {
        SetRowToEntry(info->applicationName, kNoApplicationString);
        return;
    }
#endif
    Str255 name;
    GetFileNameFromFileFSSpec(info->applicationSpec, name);
    // Without its display name the application is shown by its file's name,
    // never by an empty row.
    if (name[0] == 0)
        std::memcpy(name, info->applicationSpec.name, info->applicationSpec.name[0] + 1u);
    SetRow(info->applicationName, name);
}

// The description of the file's embedded ICC profile; the row keeps " – "
// when there is none.
void SetColourProfileRow(picinfo* info)
{
#if XT_FILE_OBJECTS
    const FSRef& file = info->fileRef;
#else
    FSRef file;
    if (FSpMakeFSRef(&info->fileRef, &file) != noErr)
        return;
#endif
    CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &file);
    CFStringRef path =
        url != nullptr ? CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle) : nullptr;
    MDItemRef item = path != nullptr ? MDItemCreate(kCFAllocatorDefault, path) : nullptr;
    CFTypeRef name = item != nullptr ? MDItemCopyAttribute(item, kMDItemProfileName) : nullptr;
    if (name != nullptr && CFGetTypeID(name) == CFStringGetTypeID()) {
        Str255 text;
        CFStringToPString(static_cast<CFStringRef>(name), text, sizeof info->colourProfileName - 1);
        if (text[0] != 0)
            SetRow(info->colourProfileName, text);
    }
    for (CFTypeRef object : {name, static_cast<CFTypeRef>(item), static_cast<CFTypeRef>(path),
                             static_cast<CFTypeRef>(url)})
        if (object != nullptr)
            CFRelease(object);
}

// What the picture gives of its file: path, name, bounds and date. False
// when a step fails, and the rows that need the file stay as they are.
struct PictureDate {
    UInt32 date = 0;
    XTError error = 0;
};

#if XT_FILE_OBJECTS
// The picture object gives its bounds, its file object, the file's path as a
// host string (released by the caller), the name reduced from it, and the
// date.
bool CollectFileFromPicture(XTPictureRef picture, picinfo* info, XTFileRef* file, QXStringRef* path,
                            PictureDate* date)
{
    xtfixedrect bounds;
    if (XTGetPictureBounds(picture, &bounds) != 0)
        return false;
    info->pictureBounds = bounds;

    if (XTGetPictureFile(picture, file) != 0 || *file == nullptr)
        return false;
    Boolean linked = false;
    if (XTFileIsLinked(*file, &linked) != 0 || !linked)
        return false;
    if (XTGetFilePath(*file, path) != 0 || *path == nullptr)
        return false;
    // One byte is kept back for the mark of a path cut to fit.
    if (!GetLocalPathFromQXStringRef(*path, info->filePath, sizeof info->filePath - 2))
        MarkCutPath(info->filePath);

    QXMutableStringRef copy = nullptr;
    if (XTNewMutableStringCopy(*path, &copy) != 0 || copy == nullptr)
        return false;
    QXStringRef name = nullptr;
    bool named = XTReduceToFileName(copy) == 0 && XTMutableStringAsString(copy, &name) == 0;
    if (named)
        GetLocalStringFromQXStringRef(name, reinterpret_cast<char*>(info->fileName), 1, -1);
    XTDisposeMutableString(copy);
    if (!named)
        return false;
    date->error = XTGetPictureModDate(picture, &date->date);
    return true;
}
#else
// Generation 7's host gives the file, its path, the bounds and the date in
// the box's picture record.
bool CollectFileFromPicture(XTPictureRef picture, picinfo* info, XTFileRef* file, QXStringRef*,
                            PictureDate* date)
{
    xtboxpicturerecord record;
    if (XTGetBoxPictureRecord(info->boxID, &record) != 0)
        return false;
    info->pictureBounds = record.bounds;

    if (XTGetPictureFile(picture, file) != 0 || *file == nullptr)
        return false;
    Boolean linked = false;
    if (XTFileIsLinked(*file, &linked) != 0 || !linked || record.filePath[0] == 0)
        return false;
    info->fileRef = record.fileSpec;
    SetRow(info->filePath, record.filePath);
    SetFileNameRowFromFile(record.fileSpec, info);
    CutPathAtWholeNames(info);
    date->date = record.modDate;
    date->error = record.modDateOutOfRange ? XTError(paramErr) : 0;
    return true;
}
#endif

// The rows that need the picture and its file, once the box record is
// there. The file and path it obtains are released by the caller.
void CollectFromPicture(const BOX* box, ApplicationFinder findApplication, picinfo* info,
                        XTFileRef* file, QXStringRef* path)
{
    XTPictureRef picture = nullptr;
    if (XTGetBoxPicture(info->boxID, &picture) != 0 || picture == nullptr)
        return;
    Boolean empty = true;
    if (XTIsPictureEmpty(picture, &empty) != 0 || empty)
        return;
    PictureDate modified;
    if (!CollectFileFromPicture(picture, info, file, path, &modified))
        return;
    const UInt32 date = modified.date;
    const XTError dateError = modified.error;
    info->modifiedDate = dateError == 0 ? date : 0;
    SetModifiedRow(dateError, info->modifiedDate, info);
    OSType type = 0;
    XTGetPictureFileType(picture, &type);
    SetFormatRow(type, info);

    if (info->pictureKind == kPictureKindMissing) {
        SetRow(info->fileSizeText, kUnknownRowText);
        SetRow(info->colourProfileName, kUnknownRowText);
        info->fileInfoMissing = true;
        return;
    }
    FInfo finderInfo;
    std::memset(&finderInfo, 0, sizeof finderInfo);
    UInt64 dataSize = 0;
    if (XTGetFileInfo(*file, &finderInfo, &dataSize) != 0) {
        info->fileInfoMissing = true;
        return;
    }
    if (type == 0) {
        // The Finder's type, as its four characters: no name is looked up
        // (and none is shown when the Finder has no type either).
        type = finderInfo.fdType;
        Str255 code;
        MyOSTypeToString(type, code);
        if (type != 0)
            SetRow(info->formatText, code);
    }
    SetFileSizeRow(dataSize, info);

    if (!FileIsReachable(*file, info)) {
        info->fileUnreachable = true;
        return;
    }
    SetApplicationRow(findApplication, info);
    SetColourProfileRow(info);
    GetColourModeAndResolution(type, picture, box, info);
}

}  // namespace

bool IsCutPath(ConstStr255Param path, ConstStr255Param fileName)
{
    static const unsigned char kMark[] = {1, kCutPathMark};
    return path[0] >= 2 && path[path[0] - 1] == ':' && PathEndsWithName(path, kMark) &&
           !PathEndsWithName(kMark, fileName);
}

Boolean IsNoDiskPicture(UInt32 boxID)
{
    if (!XTIsPictureBox(boxID))
        return false;
    QXStringRef link = nullptr;
    SInt16 status = 0;
    XTGetPictureLinkInfo(boxID, &link, &status);
    if (link != nullptr)
        XTDisposeString(link);
    return status == kNoFileOnDiskStatus;
}

OSErr GetPictureInfo(picinfo* info, ApplicationFinder findApplication)
{
    ResetRecord(info);
    BOX* box = XTGetBoxRecord(0, info->boxID, 0);
    XTGetPictureKind(info->boxID, 1, &info->pictureKind);
    XTFileRef file = nullptr;
    QXStringRef path = nullptr;
    // No record: the box is gone, and every row stays empty.
    if (box != nullptr) {
        SetScaleRow(box, info);
        if (IsNoDiskPicture(info->boxID))
            SetNoDiskPictureRows(box, info);
        else
            CollectFromPicture(box, findApplication, info, &file, &path);
    }
    disposextbox(box, 1);
    if (file != nullptr)
        XTReleaseFile(file);
    if (path != nullptr)
        XTDisposeString(path);
    return noErr;
}
