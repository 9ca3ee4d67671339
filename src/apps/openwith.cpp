// The Open-With list of the preferences record, and the rows of the
// window's Open-With pop-up that show it.
#include "apps/OpenWith.h"

#include <Files.h>

#include <cstring>

#include "PluginStrings.h"
#include "Q8_Library_CommonFunctions.h"

namespace {

// Entry of the string list that labels the browse row.
constexpr long kBrowseRowString = 45;

// Whether the File Manager still finds the picked application.
bool PostAppExists(const FSSpec& entry)
{
    // The name is copied so that the call can never write into the list.
    Str255 name;
    std::memcpy(name, entry.name, size_t(entry.name[0]) + 1);
    CInfoPBRec pb;
    std::memset(&pb, 0, sizeof pb);
    pb.hFileInfo.ioVRefNum = entry.vRefNum;
    pb.hFileInfo.ioDirID = entry.parID;
    pb.hFileInfo.ioNamePtr = name;
    pb.hFileInfo.ioFDirIndex = 0;
    return PBGetCatInfoSync(&pb) == noErr;
}

bool SameName(const FSSpec& a, const FSSpec& b) { return StringsAreEqual(a.name, b.name); }

OpenWithRow& AddRow(OpenWithRow rows[], SInt32* count, bool separator)
{
    OpenWithRow& row = rows[(*count)++];
    row.separator = separator;
    row.text[0] = 0;
    return row;
}

}  // namespace

void DropMissingPostApps()
{
    SInt16 count = G_USERPREFS.postAppCount;
    SInt16 i = 0;
    while (i < count) {
        if (PostAppExists(G_USERPREFS.postAppList[i])) {
            ++i;
            continue;
        }
        std::memmove(&G_USERPREFS.postAppList[i], &G_USERPREFS.postAppList[i + 1],
                     sizeof(FSSpec) * size_t(count - 1 - i));
        --count;
    }
    G_USERPREFS.postAppCount = count;
}

void DropDuplicatePostApps()
{
    SInt16 kept = 0;
    for (SInt16 i = 0; i < G_USERPREFS.postAppCount; ++i) {
        bool seen = false;
        for (SInt16 j = 0; j < kept && !seen; ++j)
            seen = SameName(G_USERPREFS.postAppList[j], G_USERPREFS.postAppList[i]);
        if (!seen)
            G_USERPREFS.postAppList[kept++] = G_USERPREFS.postAppList[i];
    }
    G_USERPREFS.postAppCount = kept;
}

void PostAppRowText(SInt16 index, Str255 text)
{
    GetFileNameFromFileFSSpec(G_USERPREFS.postAppList[index], text);
}

SInt32 MakeOpenWithRows(ConstStr255Param applicationName, OpenWithRow rows[kMaxOpenWithRows])
{
    SInt32 count = 0;
    OpenWithRow& first = AddRow(rows, &count, false);
    XTCopyPString(applicationName, first.text);
    static const unsigned char kDefaultSuffix[] = "\x0A (Default)";
    XTAppendPString(kDefaultSuffix, first.text);
    if (G_USERPREFS.postAppCount > 0) {
        AddRow(rows, &count, true);
        for (SInt16 i = 0; i < G_USERPREFS.postAppCount; ++i)
            PostAppRowText(i, AddRow(rows, &count, false).text);
    }
    AddRow(rows, &count, true);
    GETSTRING(AddRow(rows, &count, false).text, kBrowseRowString, 255);
    return count;
}

SInt16 PostAppNamedLike(const FSSpec& application)
{
    for (SInt16 i = 0; i < G_USERPREFS.postAppCount; ++i)
        if (SameName(G_USERPREFS.postAppList[i], application))
            return i;
    return -1;
}

SInt32 OpenWithRowOf(const FSSpec& application)
{
    const SInt16 index = PostAppNamedLike(application);
    return index >= 0 ? index + kFirstPostAppRow : -1;
}

PostAppAddition AddPostApp(const FSSpec& application)
{
    const SInt16 same = PostAppNamedLike(application);
    if (same >= 0) {
        // The same application found elsewhere: its new place replaces the
        // old one, and its row stays where it is.
        G_USERPREFS.postAppList[same] = application;
        return PostAppAddition::Replaced;
    }
    SInt16& count = G_USERPREFS.postAppCount;
    if (count < kPostAppListMax) {
        G_USERPREFS.postAppList[count++] = application;
        return PostAppAddition::Appended;
    }
    std::memmove(&G_USERPREFS.postAppList[0], &G_USERPREFS.postAppList[1],
                 sizeof(FSSpec) * (kPostAppListMax - 1));
    G_USERPREFS.postAppList[kPostAppListMax - 1] = application;
    return PostAppAddition::OldestDropped;
}

OpenWithChoice OpenWithChoiceOfRow(SInt32 row, SInt32 rowCount)
{
    if (row == rowCount - 1)
        return {OpenWithChoice::kBrowse, -1};
    if (row == 0)
        return {OpenWithChoice::kDefault, -1};
    // Separators cannot be chosen, so the row is a picked application's.
    const SInt32 index = row - kFirstPostAppRow;
    if (index < 0 || index >= G_USERPREFS.postAppCount)
        return {OpenWithChoice::kNothing, -1};
    return {OpenWithChoice::kPostApp, static_cast<SInt16>(index)};
}
