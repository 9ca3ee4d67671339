#include "groups/PictureAccess.h"

#include <platform/HFSPaths.h>
#include <platform/MacRoman.h>
#include <platform/Unicode.h>

#include <vector>

namespace xthost::access {

PictureTarget PictureOf(Host* host, XTPictureRef picture, const char* operation)
{
    const XTPicture* object = host->workspace().objects().findPicture(picture);
    if (object == nullptr) {
        host->log().misuse(operation, "not a picture object of the host");
        return {};
    }
    Document* document = host->workspace().documents().find(object->documentID);
    Box* box = document == nullptr ? nullptr : document->findBox(object->boxID);
    if (box == nullptr) {
        host->log().misuse(operation, "the picture object's box is gone");
        return {};
    }
    return {document, box};
}

XTError PictureCall::misuse(std::string_view why)
{
    host_->log().misuse(operation_, why);
    return paramErr;
}

Picture* PictureInBox(Host* host, BoxID boxID)
{
    Box* box = CurrentBox(host, boxID);
    if (box == nullptr || !box->isPictureBox() || !box->picture)
        return nullptr;
    return &*box->picture;
}

Picture* PictureCall::pictureOf(XTPictureRef object)
{
    PictureTarget found = target(object);
    if (found.box == nullptr || !found.box->picture)
        return nullptr;
    return &*found.box->picture;
}

Picture* PictureOfFile(Host* host, XTFileRef file, const char* operation)
{
    const XTFile* object = host->workspace().objects().file(file);
    if (object == nullptr) {
        host->log().misuse(operation, "not a live file object of the host");
        return nullptr;
    }
    Document* document = host->workspace().documents().find(object->documentID);
    Box* box = document == nullptr ? nullptr : document->findBox(object->boxID);
    if (box == nullptr || !box->picture || !box->picture->hasFileOnDisk()) {
        host->log().misuse(operation, "the file object's picture is gone");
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
