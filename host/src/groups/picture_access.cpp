#include "groups/PictureAccess.h"

#include <platform/HFSPaths.h>
#include <platform/MacRoman.h>
#include <platform/Unicode.h>

#include <vector>

namespace xthost::access {

PictureTarget PictureOf(Call& call, XTPictureRef picture)
{
    Workspace& workspace = call.workspace();
    const XTPicture* object = workspace.objects().findPicture(picture);
    if (object == nullptr) {
        call.misuse("not a picture object of the host");
        return {};
    }
    Document* document = workspace.documents().find(object->documentID);
    Box* box = document == nullptr ? nullptr : document->findBox(object->boxID);
    if (box == nullptr) {
        call.misuse("the picture object's box is gone");
        return {};
    }
    return {document, box};
}

Picture* PictureInBox(Call& call, BoxID boxID)
{
    Box* box = CurrentBox(call, boxID);
    if (box == nullptr || !box->isPictureBox() || !box->picture)
        return nullptr;
    return &*box->picture;
}

Picture* PictureOfObject(Call& call, XTPictureRef object)
{
    PictureTarget found = PictureOf(call, object);
    if (found.box == nullptr || !found.box->picture)
        return nullptr;
    return &*found.box->picture;
}

Picture* PictureOfFile(Call& call, XTFileRef file)
{
    Workspace& workspace = call.workspace();
    const XTFile* object = workspace.objects().file(file);
    if (object == nullptr) {
        call.misuse("not a live file object of the host");
        return nullptr;
    }
    Document* document = workspace.documents().find(object->documentID);
    Box* box = document == nullptr ? nullptr : document->findBox(object->boxID);
    if (box == nullptr || !box->picture || !box->picture->hasFileOnDisk()) {
        call.misuse("the file object's picture is gone");
        return nullptr;
    }
    return &*box->picture;
}

namespace {

// An HFS path as the File Manager writes it holds each name in Mac Roman,
// or as UTF-8 when Mac Roman cannot spell it; host strings are UTF-8.
std::string HFSPathInUTF8(const std::string& hfs)
{
    std::string out;
    std::size_t at = 0;
    // The test is <= so that a path ending in a colon still yields its last, empty name: "Disk:A:"
    // is read as "Disk", "A" and "", and keeps both colons. Names are converted one at a time
    // because each may be in a different encoding.
    while (at <= hfs.size()) {
        std::size_t colon = hfs.find(':', at);
        std::string_view name(hfs.data() + at,
                              (colon == std::string::npos ? hfs.size() : colon) - at);
        out += macsys::PascalTextToUTF8(name);
        if (colon == std::string::npos)
            break;
        out += ':';
        at = colon + 1;
    }
    return out;
}

}  // namespace

std::optional<std::string> HFSPathOfFile(const std::filesystem::path& file)
{
    std::optional<std::string> path = HFSPathMacRoman(file);
    if (!path)
        return std::nullopt;
    return HFSPathInUTF8(*path);
}

std::optional<std::string> HFSPathMacRoman(const std::filesystem::path& file)
{
    std::string hfs;
    if (macsys::HFSPathFromPosixPath(file.string(), &hfs) == noErr)
        return hfs;
    std::vector<std::string> missing;
    std::filesystem::path at = file;
    // Climbs until a parent folder converts, collecting the names below it, innermost first. If
    // /a/b/c.eps converts only from /a as "Disk:a:", the collected c.eps and b are appended in
    // reverse to give "Disk:a:b:c.eps". The loop ends at the root, which is itself tried.
    while (at.has_relative_path()) {
        missing.push_back(at.filename().string());
        at = at.parent_path();
        if (macsys::HFSPathFromPosixPath(at.string(), &hfs) != noErr)
            continue;
        // A folder's HFS path ends in ':'.
        for (auto name = missing.rbegin(); name != missing.rend(); ++name) {
            if (hfs.back() != ':')
                hfs += ':';
            hfs += macsys::HFSNameFromPosixName(*name);
        }
        return hfs;
    }
    return std::nullopt;
}

}  // namespace xthost::access
