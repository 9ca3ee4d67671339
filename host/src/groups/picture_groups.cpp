// Pictures in boxes: kind, link, bounds, file, format details and EPS
// records, all from the document model (what import learnt).
#include <platform/HFSPaths.h>
#include <platform/MacRoman.h>

#include <cstring>

#include "groups/GroupTables.h"
#include "groups/PictureAccess.h"

namespace xthost {

namespace {

using access::BoxText;
using access::PictureCall;

XTError GetPictureKind(UInt32 boxID, UInt32 form, SInt16* kind)
{
    PictureCall call("XTGetPictureKind", BoxText(boxID) + " " + std::to_string(form), kind);
    if (!call)
        return paramErr;
    if (form != 1)
        return call.misuse("form is 1");
    Picture* picture = call.pictureInBox(boxID);
    if (picture == nullptr)
        return paramErr;
    picture->checkFile();  // the file as it is now, not as it was at the import
    *kind = picture->currentKind();
    return 0;
}

XTError GetPictureKindName(SInt16 kind, QXStringRef* name, UInt32 reserved)
{
    PictureCall call("XTGetPictureKindName", std::to_string(kind), name);
    if (!call)
        return paramErr;
    *name = nullptr;
    if (reserved != 0)
        return call.misuse("reserved must be 0");
    std::optional<std::string> text = PictureKindName(kind);
    if (!text)
        return paramErr;
    *name = call.host().services().strings().make(*text);
    return 0;
}

XTError GetPictureKindText(SInt16 kind, StringPtr name)
{
    PictureCall call("XTGetPictureKindText", std::to_string(kind), name);
    if (!call)
        return paramErr;
    name[0] = 0;
    std::optional<std::string> text = PictureKindName(kind);
    if (!text)
        return paramErr;
    macsys::SetStr255(macsys::UTF8ToMacRoman(*text).value_or(*text), name);
    return 0;
}

XTError GetPictureLinkInfo(UInt32 boxID, QXStringRef* link, SInt16* status)
{
    PictureCall call("XTGetPictureLinkInfo", BoxText(boxID), link, status);
    if (!call)
        return paramErr;
    *link = nullptr;
    Picture* picture = call.pictureInBox(boxID);
    if (picture == nullptr)
        return paramErr;
    picture->checkFile();
    *status = picture->linkStatus();
    if (picture->hasFileOnDisk()) {
        std::optional<std::string> path = access::HFSPathOfFile(picture->file);
        *link = call.host().services().strings().make(path.value_or(picture->file.string()));
    }
    return 0;
}

XTError IsPictureEmpty(XTPictureRef object, Boolean* empty)
{
    PictureCall call("XTIsPictureEmpty", {}, empty);
    if (!call)
        return paramErr;
    access::PictureTarget target = call.target(object);
    if (target.box == nullptr)
        return paramErr;
    *empty = !target.box->picture;
    return 0;
}

XTError GetPictureBounds(XTPictureRef object, xtfixedrect* bounds)
{
    PictureCall call("XTGetPictureBounds", {}, bounds);
    Picture* picture = call ? call.pictureOf(object) : nullptr;
    if (picture == nullptr)
        return paramErr;
    const FixedRect& b = picture->imported.bounds;
    *bounds = {b.top, b.left, b.bottom, b.right};
    return 0;
}

XTError GetPictureFile(XTPictureRef object, XTFileRef* file)
{
    PictureCall call("XTGetPictureFile", {}, file);
    if (!call)
        return paramErr;
    *file = nullptr;
    access::PictureTarget target = call.target(object);
    if (target.box == nullptr)
        return paramErr;
    if (!target.box->picture || !target.box->picture->hasFileOnDisk())
        return fnfErr;
    *file = call.host().workspace().objects().makeFile(target.document->id(), target.box->id);
    return 0;
}

XTError GetPictureModDate(XTPictureRef object, UInt32* seconds)
{
    PictureCall call("XTGetPictureModDate", {}, seconds);
    Picture* picture = call ? call.pictureOf(object) : nullptr;
    if (picture == nullptr)
        return paramErr;
    *seconds = picture->modificationDate;
    return picture->modificationDateOutOfRange ? XTError(paramErr) : 0;
}

XTError GetPictureFileType(XTPictureRef object, OSType* type)
{
    PictureCall call("XTGetPictureFileType", {}, type);
    Picture* picture = call ? call.pictureOf(object) : nullptr;
    if (picture == nullptr)
        return paramErr;
    *type = picture->fileType();
    return 0;
}

XTError GetPictureResolution(XTPictureRef object, Float64* dotsPerInch)
{
    PictureCall call("XTGetPictureResolution", {}, dotsPerInch);
    Picture* picture = call ? call.pictureOf(object) : nullptr;
    // Only a raster picture read from its file has a resolution.
    if (picture == nullptr || !picture->hasFileOnDisk() || !picture->importedOK ||
        picture->imported.eps || picture->imported.pixelWidth == 0)
        return paramErr;
    *dotsPerInch = picture->imported.horizontalResolution;
    return 0;
}

XTError GetPictureColorSpace(XTPictureRef object, UInt32* space)
{
    PictureCall call("XTGetPictureColorSpace", {}, space);
    Picture* picture = call ? call.pictureOf(object) : nullptr;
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
    if (host->workspace().objects().isHeldEPSRecord(record)) {
        host->log().misuse(operation, "record filled again before " + std::string(release));
        return paramErr;
    }
    Picture* picture = access::PictureInBox(host, boxID);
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
        host->workspace().objects().holdEPSRecord(record, eps.plateNames, eps.secondPlateNames);
    else
        host->workspace().objects().holdEPSRecord(record, {}, {});
    *status = 0;
    return 0;
}

// Takes back a record filled by FillEPSRecord.
XTError ReleaseEPSRecord(const char* operation, xtepsinfo* record)
{
    PictureCall call(operation, {});
    if (!call)
        return paramErr;
    if (!call.host().workspace().objects().releaseEPSRecord(record))
        return call.misuse("not a record the host filled, or released twice");
    return 0;
}

XTError GetBoxEPSInfo(UInt32 boxID, UInt32 what, xtepsinfo* record, SInt16* status)
{
    PictureCall call("XTGetBoxEPSInfo", BoxText(boxID) + " " + std::to_string(what));
    if (!call)
        return paramErr;
    if ((what & ~UInt32(kXTEPSInfoValues | kXTEPSInfoPlateNames)) != 0)
        return call.misuse("unknown bits in what to fill");
    return FillEPSRecord("XTGetBoxEPSInfo", "XTReleaseEPSInfo", boxID, what, record, status);
}

XTError ReleaseEPSInfo(xtepsinfo* record) { return ReleaseEPSRecord("XTReleaseEPSInfo", record); }

XTError GetEPSRecord(UInt32 boxID, xtepsinfo* record, SInt16* status)
{
    if (!PictureCall("XTGetEPSRecord", BoxText(boxID)))
        return paramErr;
    return FillEPSRecord("XTGetEPSRecord", "XTDisposeEPSRecord", boxID,
                         kXTEPSInfoValues | kXTEPSInfoPlateNames, record, status);
}

XTError DisposeEPSRecord(xtepsinfo* record)
{
    return ReleaseEPSRecord("XTDisposeEPSRecord", record);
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
    if (host->workspace().view(*target.document).drawn.count(target.box->id) == 0)
        return 0;
    *image = host->services().images().make(picture->imported.preview);
    return 0;
}

XTError GetBoxPictureRecord(UInt32 boxID, xtboxpicturerecord* record)
{
    PictureCall call("XTGetBoxPictureRecord", BoxText(boxID), record);
    if (!call)
        return paramErr;
    std::memset(record, 0, sizeof *record);
    record->size = sizeof *record;
    Picture* picture = call.pictureInBox(boxID);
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
    macsys::SetStr255(path.value_or(std::string()), record->filePath);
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
    .getPictureKindText = XT_ENTRY(GetPictureKindText),
};

const xteps_group k_xteps_table = {
    .header = {sizeof(xteps_group), 1},
    .getEPSRecord = XT_ENTRY(GetEPSRecord),
    .disposeEPSRecord = XT_ENTRY(DisposeEPSRecord),
};

}  // namespace xthost
