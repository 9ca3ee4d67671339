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

XTError GetPictureKind(Call& call, UInt32 boxID, UInt32 form, SInt16* kind)
{
    if (!access::Begin(call, BoxText(boxID) + " " + std::to_string(form), kind))
        return paramErr;
    if (form != 1)
        return call.misuse("form is 1");
    Picture* picture = access::PictureInBox(call, boxID);
    if (picture == nullptr)
        return paramErr;
    picture->checkFile();  // the file as it is now, not as it was at the import
    *kind = picture->currentKind();
    return 0;
}

XTError GetPictureKindName(Call& call, SInt16 kind, QXStringRef* name, UInt32 reserved)
{
    if (!access::Begin(call, std::to_string(kind), name))
        return paramErr;
    *name = nullptr;
    if (reserved != 0)
        return call.misuse("reserved must be 0");
    std::optional<std::string> text = PictureKindName(kind);
    if (!text)
        return paramErr;
    *name = call.services().strings().make(*text);
    return 0;
}

XTError GetPictureKindText(Call& call, SInt16 kind, StringPtr name)
{
    if (!access::Begin(call, std::to_string(kind), name))
        return paramErr;
    name[0] = 0;
    std::optional<std::string> text = PictureKindName(kind);
    if (!text)
        return paramErr;
    macsys::SetStr255(macsys::UTF8ToMacRoman(*text).value_or(*text), name);
    return 0;
}

XTError GetPictureLinkInfo(Call& call, UInt32 boxID, QXStringRef* link, SInt16* status)
{
    if (!access::Begin(call, BoxText(boxID), link, status))
        return paramErr;
    *link = nullptr;
    Picture* picture = access::PictureInBox(call, boxID);
    if (picture == nullptr)
        return paramErr;
    picture->checkFile();
    *status = picture->linkStatus();
    if (picture->hasFileOnDisk()) {
        std::optional<std::string> path = access::HFSPathOfFile(picture->file);
        *link = call.services().strings().make(path.value_or(picture->file.string()));
    }
    return 0;
}

XTError IsPictureEmpty(Call& call, XTPictureRef object, Boolean* empty)
{
    if (!access::Begin(call, {}, empty))
        return paramErr;
    access::PictureTarget target = access::PictureOf(call, object);
    if (target.box == nullptr)
        return paramErr;
    *empty = !target.box->picture;
    return 0;
}

XTError GetPictureBounds(Call& call, XTPictureRef object, xtfixedrect* bounds)
{
    Picture* picture =
        access::Begin(call, {}, bounds) ? access::PictureOfObject(call, object) : nullptr;
    if (picture == nullptr)
        return paramErr;
    const FixedRect& b = picture->imported.bounds;
    *bounds = {b.top, b.left, b.bottom, b.right};
    return 0;
}

XTError GetPictureFile(Call& call, XTPictureRef object, XTFileRef* file)
{
    if (!access::Begin(call, {}, file))
        return paramErr;
    *file = nullptr;
    access::PictureTarget target = access::PictureOf(call, object);
    if (target.box == nullptr)
        return paramErr;
    if (!target.box->picture || !target.box->picture->hasFileOnDisk())
        return fnfErr;
    *file = call.workspace().objects().makeFile(target.document->id(), target.box->id);
    return 0;
}

XTError GetPictureModDate(Call& call, XTPictureRef object, UInt32* seconds)
{
    Picture* picture =
        access::Begin(call, {}, seconds) ? access::PictureOfObject(call, object) : nullptr;
    if (picture == nullptr)
        return paramErr;
    *seconds = picture->modificationDate;
    return picture->modificationDateOutOfRange ? XTError(paramErr) : 0;
}

XTError GetPictureFileType(Call& call, XTPictureRef object, OSType* type)
{
    Picture* picture =
        access::Begin(call, {}, type) ? access::PictureOfObject(call, object) : nullptr;
    if (picture == nullptr)
        return paramErr;
    *type = picture->fileType();
    return 0;
}

XTError GetPictureResolution(Call& call, XTPictureRef object, Float64* dotsPerInch)
{
    Picture* picture =
        access::Begin(call, {}, dotsPerInch) ? access::PictureOfObject(call, object) : nullptr;
    // Only a raster picture read from its file has a resolution.
    if (picture == nullptr || !picture->hasFileOnDisk() || !picture->importedOK ||
        picture->imported.eps || picture->imported.pixelWidth == 0)
        return paramErr;
    *dotsPerInch = picture->imported.horizontalResolution;
    return 0;
}

XTError GetPictureColorSpace(Call& call, XTPictureRef object, UInt32* space)
{
    Picture* picture =
        access::Begin(call, {}, space) ? access::PictureOfObject(call, object) : nullptr;
    if (picture == nullptr || !picture->importedOK || !picture->imported.colourSpace)
        return paramErr;
    *space = *picture->imported.colourSpace;
    return 0;
}

// Fills an EPS record (the two groups' getters share it); `release` names
// the operation that gives it back.
XTError FillEPSRecord(Call& call, const char* release, UInt32 boxID, UInt32 what, xtepsinfo* record,
                      SInt16* status)
{
    if (call.nullOutput(record) || call.nullOutput(status))
        return paramErr;
    if (call.workspace().objects().isHeldEPSRecord(record))
        return call.misuse("record filled again before " + std::string(release));
    Picture* picture = access::PictureInBox(call, boxID);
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
        call.workspace().objects().holdEPSRecord(record, eps.plateNames, eps.secondPlateNames);
    else
        call.workspace().objects().holdEPSRecord(record, {}, {});
    *status = 0;
    return 0;
}

// Takes back a record filled by FillEPSRecord.
XTError ReleaseEPSRecord(Call& call, xtepsinfo* record)
{
    call.record();
    if (!call.workspace().objects().releaseEPSRecord(record))
        return call.misuse("not a record the host filled, or released twice");
    return 0;
}

XTError GetBoxEPSInfo(Call& call, UInt32 boxID, UInt32 what, xtepsinfo* record, SInt16* status)
{
    call.record(BoxText(boxID) + " " + std::to_string(what));
    if ((what & ~UInt32(kXTEPSInfoValues | kXTEPSInfoPlateNames)) != 0)
        return call.misuse("unknown bits in what to fill");
    return FillEPSRecord(call, "XTReleaseEPSInfo", boxID, what, record, status);
}

XTError ReleaseEPSInfo(Call& call, xtepsinfo* record) { return ReleaseEPSRecord(call, record); }

XTError GetEPSRecord(Call& call, UInt32 boxID, xtepsinfo* record, SInt16* status)
{
    call.record(BoxText(boxID));
    return FillEPSRecord(call, "XTDisposeEPSRecord", boxID, kXTEPSInfoValues | kXTEPSInfoPlateNames,
                         record, status);
}

XTError DisposeEPSRecord(Call& call, xtepsinfo* record) { return ReleaseEPSRecord(call, record); }

XTError GetPreviewImage(Call& call, XTPictureRef object, XTImageRef* image)
{
    if (call.nullOutput(image))
        return paramErr;
    *image = nullptr;
    access::PictureTarget target = access::PictureOf(call, object);
    if (target.box == nullptr) {
        call.record();
        return paramErr;
    }
    call.record(BoxText(target.box->id));
    const Picture* picture = target.box->picture ? &*target.box->picture : nullptr;
    if (picture == nullptr || !picture->importedOK || !picture->imported.preview)
        return fnfErr;
    // Rendered lazily: the layout window has not drawn the box yet.
    if (call.workspace().view(*target.document).drawn.count(target.box->id) == 0)
        return 0;
    *image = call.services().images().make(picture->imported.preview);
    return 0;
}

XTError GetBoxPictureRecord(Call& call, UInt32 boxID, xtboxpicturerecord* record)
{
    if (!access::Begin(call, BoxText(boxID), record))
        return paramErr;
    std::memset(record, 0, sizeof *record);
    record->size = sizeof *record;
    Picture* picture = access::PictureInBox(call, boxID);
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

// These entries share their fill and release code, and the set of held records, with the EPS
// entries of the picture table above.
const xteps_group k_xteps_table = {
    .header = {sizeof(xteps_group), 1},
    .getEPSRecord = XT_ENTRY(GetEPSRecord),
    .disposeEPSRecord = XT_ENTRY(DisposeEPSRecord),
};

}  // namespace xthost
