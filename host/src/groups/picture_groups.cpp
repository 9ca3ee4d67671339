// Pictures in boxes: kind, link, bounds, file, format details and EPS
// records, all from the document model (what import learnt).
#include <cairo.h>

#include <platform/HFSPaths.h>
#include <platform/MacRoman.h>

#include <cstring>

#include "groups/GroupTables.h"
#include "groups/PictureAccess.h"

namespace xthost {

namespace {

using access::BoxText;

// The picture of box `boxID` of the current document; null for a box that
// is no picture box or holds no picture.
Picture* PictureInBox(Host* host, UInt32 boxID)
{
    Box* box = access::CurrentBox(host, boxID);
    if (box == nullptr || !box->isPictureBox() || !box->picture)
        return nullptr;
    return &*box->picture;
}

// The picture behind a picture object; null for an empty box (and for an
// object that is not the host's, with a misuse entry).
Picture* PictureOfObject(Host* host, XTPictureRef object, const char* operation)
{
    access::PictureTarget target = access::PictureOf(host, object, operation);
    if (target.box == nullptr || !target.box->picture)
        return nullptr;
    return &*target.box->picture;
}

XTError GetPictureKind(UInt32 boxID, UInt32 form, SInt16* kind)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTGetPictureKind", kind))
        return paramErr;
    host->log().record("XTGetPictureKind", BoxText(boxID) + " " + std::to_string(form));
    if (form != 1) {
        host->log().misuse("XTGetPictureKind", "form is 1");
        return paramErr;
    }
    Picture* picture = PictureInBox(host, boxID);
    if (picture == nullptr)
        return paramErr;
    picture->checkFile();  // the file as it is now, not as it was at the import
    *kind = picture->currentKind();
    return 0;
}

XTError GetPictureKindName(SInt16 kind, QXStringRef* name, UInt32 reserved)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTGetPictureKindName", name))
        return paramErr;
    host->log().record("XTGetPictureKindName", std::to_string(kind));
    *name = nullptr;
    if (reserved != 0) {
        host->log().misuse("XTGetPictureKindName", "reserved must be 0");
        return paramErr;
    }
    std::optional<std::string> text = PictureKindName(kind);
    if (!text)
        return paramErr;
    *name = host->strings().make(*text);
    return 0;
}

XTError GetPictureLinkInfo(UInt32 boxID, QXStringRef* link, SInt16* status)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTGetPictureLinkInfo", link) ||
        access::NullOutput(host, "XTGetPictureLinkInfo", status))
        return paramErr;
    host->log().record("XTGetPictureLinkInfo", BoxText(boxID));
    *link = nullptr;
    Picture* picture = PictureInBox(host, boxID);
    if (picture == nullptr)
        return paramErr;
    picture->checkFile();
    *status = picture->linkStatus();
    if (picture->hasFileOnDisk()) {
        std::optional<std::string> path = access::HFSPathOfFile(picture->file);
        *link = host->strings().make(path.value_or(picture->file.string()));
    }
    return 0;
}

XTError IsPictureEmpty(XTPictureRef object, Boolean* empty)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTIsPictureEmpty", empty))
        return paramErr;
    host->log().record("XTIsPictureEmpty");
    access::PictureTarget target = access::PictureOf(host, object, "XTIsPictureEmpty");
    if (target.box == nullptr)
        return paramErr;
    *empty = !target.box->picture;
    return 0;
}

XTError GetPictureBounds(XTPictureRef object, xtfixedrect* bounds)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTGetPictureBounds", bounds))
        return paramErr;
    host->log().record("XTGetPictureBounds");
    Picture* picture = PictureOfObject(host, object, "XTGetPictureBounds");
    if (picture == nullptr)
        return paramErr;
    const FixedRect& b = picture->imported.bounds;
    *bounds = {b.top, b.left, b.bottom, b.right};
    return 0;
}

XTError GetPictureFile(XTPictureRef object, XTFileRef* file)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTGetPictureFile", file))
        return paramErr;
    host->log().record("XTGetPictureFile");
    *file = nullptr;
    access::PictureTarget target = access::PictureOf(host, object, "XTGetPictureFile");
    if (target.box == nullptr)
        return paramErr;
    if (!target.box->picture || !target.box->picture->hasFileOnDisk())
        return fnfErr;
    *file = host->objects().makeFile(target.document->id(), target.box->id);
    return 0;
}

XTError GetPictureModDate(XTPictureRef object, UInt32* seconds)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTGetPictureModDate", seconds))
        return paramErr;
    host->log().record("XTGetPictureModDate");
    Picture* picture = PictureOfObject(host, object, "XTGetPictureModDate");
    if (picture == nullptr)
        return paramErr;
    *seconds = picture->modificationDate;
    return picture->modificationDateOutOfRange ? XTError(paramErr) : 0;
}

XTError GetPictureFileType(XTPictureRef object, OSType* type)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTGetPictureFileType", type))
        return paramErr;
    host->log().record("XTGetPictureFileType");
    Picture* picture = PictureOfObject(host, object, "XTGetPictureFileType");
    if (picture == nullptr)
        return paramErr;
    *type = picture->fileType();
    return 0;
}

XTError GetPictureResolution(XTPictureRef object, Float64* dotsPerInch)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTGetPictureResolution", dotsPerInch))
        return paramErr;
    host->log().record("XTGetPictureResolution");
    Picture* picture = PictureOfObject(host, object, "XTGetPictureResolution");
    // Only a raster picture read from its file has a resolution.
    if (picture == nullptr || !picture->hasFileOnDisk() || !picture->importedOK ||
        picture->imported.eps || picture->imported.pixelWidth == 0)
        return paramErr;
    *dotsPerInch = picture->imported.horizontalResolution;
    return 0;
}

XTError GetPictureColorSpace(XTPictureRef object, UInt32* space)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTGetPictureColorSpace", space))
        return paramErr;
    host->log().record("XTGetPictureColorSpace");
    Picture* picture = PictureOfObject(host, object, "XTGetPictureColorSpace");
    if (picture == nullptr || !picture->importedOK || !picture->imported.colourSpace)
        return paramErr;
    *space = *picture->imported.colourSpace;
    return 0;
}

// Fills an EPS record for `operation` (the two groups' getters share it);
// `release` names the operation that gives it back.
XTError FillEPSRecord(const char* operation, const char* release, UInt32 boxID, UInt32 what,
                      xtepsinfo* record, SInt16* status)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, operation, record) ||
        access::NullOutput(host, operation, status))
        return paramErr;
    if (host->objects().isHeldEPSRecord(record)) {
        host->log().misuse(operation, "record filled again before " + std::string(release));
        return paramErr;
    }
    Picture* picture = PictureInBox(host, boxID);
    if (picture == nullptr)
        return paramErr;
    if (picture->fileType() != kEPSType && !picture->imported.eps) {
        *status = 1;
        return 0;
    }
    if (!picture->importedOK || !picture->imported.eps) {
        *status = 2;
        return 0;
    }
    const EPSDetails& eps = *picture->imported.eps;
    record->size = sizeof(xtepsinfo);
    if (what & kXTEPSInfoValues) {
        record->flags = eps.flags;
        record->postScriptOffset = static_cast<SInt32>(eps.postScriptOffset);
        record->bboxLeft = eps.llx;
        record->bboxBottom = eps.lly;
        record->bboxRight = eps.urx;
        record->bboxTop = eps.ury;
        record->previewOffset = static_cast<SInt32>(eps.previewOffset);
        record->previewLength = static_cast<SInt32>(eps.previewLength);
    }
    if (what & kXTEPSInfoPlateNames)
        host->objects().holdEPSRecord(record, eps.plateNames, eps.secondPlateNames);
    else
        host->objects().holdEPSRecord(record, {}, {});
    *status = 0;
    return 0;
}

// Takes back a record filled by FillEPSRecord.
XTError ReleaseEPSRecord(const char* operation, xtepsinfo* record)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record(operation);
    if (!host->objects().releaseEPSRecord(record)) {
        host->log().misuse(operation, "not a record the host filled, or released twice");
        return paramErr;
    }
    return 0;
}

XTError GetBoxEPSInfo(UInt32 boxID, UInt32 what, xtepsinfo* record, SInt16* status)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTGetBoxEPSInfo", BoxText(boxID) + " " + std::to_string(what));
    if ((what & ~UInt32(kXTEPSInfoValues | kXTEPSInfoPlateNames)) != 0) {
        host->log().misuse("XTGetBoxEPSInfo", "unknown bits in what to fill");
        return paramErr;
    }
    return FillEPSRecord("XTGetBoxEPSInfo", "XTReleaseEPSInfo", boxID, what, record, status);
}

XTError ReleaseEPSInfo(xtepsinfo* record) { return ReleaseEPSRecord("XTReleaseEPSInfo", record); }

XTError GetEPSRecord(UInt32 boxID, xtepsinfo* record, SInt16* status)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTGetEPSRecord", BoxText(boxID));
    return FillEPSRecord("XTGetEPSRecord", "XTDisposeEPSRecord", boxID,
                         kXTEPSInfoValues | kXTEPSInfoPlateNames, record, status);
}

XTError DisposeEPSRecord(xtepsinfo* record) { return ReleaseEPSRecord("XTDisposeEPSRecord", record); }

// A cairo surface over the preview's pixels; it keeps the pixels alive.
cairo_surface_t* PreviewSurface(const std::shared_ptr<const PreviewPixels>& preview)
{
    auto* data = const_cast<unsigned char*>(
        reinterpret_cast<const unsigned char*>(preview->argb.data()));
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, int(preview->width),
                                            int(preview->height), int(preview->width * 4));
    static cairo_user_data_key_t pixelsKey;
    auto* keep = new std::shared_ptr<const PreviewPixels>(preview);
    cairo_surface_set_user_data(surface, &pixelsKey, keep, [](void* kept) {
        delete static_cast<std::shared_ptr<const PreviewPixels>*>(kept);
    });
    return surface;
}

XTError GetPreviewImage(XTPictureRef object, XTImageRef* image)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTGetPreviewImage", image))
        return paramErr;
    *image = nullptr;
    access::PictureTarget target = access::PictureOf(host, object, "XTGetPreviewImage");
    if (target.box == nullptr) {
        host->log().record("XTGetPreviewImage");
        return paramErr;
    }
    host->log().record("XTGetPreviewImage", BoxText(target.box->id));
    const Picture* picture = target.box->picture ? &*target.box->picture : nullptr;
    if (picture == nullptr || !picture->importedOK || !picture->imported.preview)
        return fnfErr;
    // Rendered lazily: the layout window has not drawn the box yet.
    if (host->view(*target.document).drawn.count(target.box->id) == 0)
        return 0;
    cairo_surface_t* surface = PreviewSurface(picture->imported.preview);
    *image = host->images().make(surface);
    cairo_surface_destroy(surface);
    return 0;
}

// A path in the File Manager's bytes as a length-prefixed string, cut at 255
// bytes; a path held as UTF-8 is cut at the end of its last whole character.
void PathToPascal(const std::string& path, Str255 out)
{
    std::size_t length = std::min<std::size_t>(path.size(), 255);
    if (length < path.size() && macsys::IsUTF8Fallback(path))
        while (length > 0 && (static_cast<unsigned char>(path[length]) & 0xC0) == 0x80)
            --length;
    out[0] = static_cast<unsigned char>(length);
    std::memcpy(out + 1, path.data(), length);
}

XTError GetBoxPictureRecord(UInt32 boxID, xtboxpicturerecord* record)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTGetBoxPictureRecord", record))
        return paramErr;
    host->log().record("XTGetBoxPictureRecord", BoxText(boxID));
    std::memset(record, 0, sizeof *record);
    record->size = sizeof *record;
    Picture* picture = PictureInBox(host, boxID);
    if (picture == nullptr)
        return paramErr;
    const FixedRect& b = picture->imported.bounds;
    record->bounds = {b.top, b.left, b.bottom, b.right};
    if (!picture->hasFileOnDisk())
        return fnfErr;
    // A file that is gone keeps the FSSpec of its name in its folder, as
    // FSMakeFSSpec gives it; without even its folder the FSSpec stays empty.
    FSSpec spec;
    OSErr specErr = macsys::FSSpecFromPosixPath(picture->file.string(), &spec);
    if (specErr == noErr || specErr == fnfErr)
        record->fileSpec = spec;
    std::optional<std::string> path = access::HFSPathMacRoman(picture->file);
    PathToPascal(path.value_or(std::string()), record->filePath);
    record->modDate = picture->modificationDate;
    record->modDateOutOfRange = picture->modificationDateOutOfRange ? 1 : 0;
    return 0;
}

}  // namespace

const xtpicture_group k_xtpicture_table = {
    .header = {sizeof(xtpicture_group), 1},
    .getPictureKind = XT_ENTRY(GetPictureKind),
    .getPictureKindName = XT_ENTRY(GetPictureKindName),
    .getPictureLinkInfo = XT_ENTRY(GetPictureLinkInfo),
    .isPictureEmpty = XT_ENTRY(IsPictureEmpty),
    .getPictureBounds = XT_ENTRY(GetPictureBounds),
    .getPictureFile = XT_ENTRY(GetPictureFile),
    .getPictureModDate = XT_ENTRY(GetPictureModDate),
    .getPictureFileType = XT_ENTRY(GetPictureFileType),
    .getPictureResolution = XT_ENTRY(GetPictureResolution),
    .getPictureColorSpace = XT_ENTRY(GetPictureColorSpace),
    .getBoxEPSInfo = XT_ENTRY(GetBoxEPSInfo),
    .releaseEPSInfo = XT_ENTRY(ReleaseEPSInfo),
    .getPreviewImage = XT_ENTRY(GetPreviewImage),
    .getBoxPictureRecord = XT_ENTRY(GetBoxPictureRecord),
};

const xteps_group k_xteps_table = {
    .header = {sizeof(xteps_group), 1},
    .getEPSRecord = XT_ENTRY(GetEPSRecord),
    .disposeEPSRecord = XT_ENTRY(DisposeEPSRecord),
};

}  // namespace xthost
