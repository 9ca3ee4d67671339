// Boxes of the current layout: box records and picture objects.
#include <FixMath.h>

#include "groups/GroupTables.h"
#include "groups/PictureAccess.h"

namespace xthost {

namespace {

using access::BoxText;

// Fills `record` (all zeros) for `box`, which stands on spread `spread` (0:
// a master page). Written in place: a record built aside and copied in
// stalls the copy on the writes just made.
void FillRecord(BOX& record, const Box& box, SInt16 spread)
{
    record.size = sizeof record;
    record.boxID = box.id;
    record.boxType = box.isPictureBox() ? kXTPictureBox : kXTTextBox;
    record.spread = spread;
    record.frameTop = box.frame.top;
    record.frameLeft = box.frame.left;
    record.frameBottom = box.frame.bottom;
    record.frameRight = box.frame.right;
    record.picHScale = record.picVScale = fixed1;
    if (box.picture) {
        record.picRect = box.picture->pictureRect();
        record.picHScale = box.picture->horizontalScale;
        record.picVScale = box.picture->verticalScale;
        record.oneBit = box.picture->imported.oneBit ? 1 : 0;
    }
}

BOX* GetBoxRecord(SInt32 docID, UInt32 boxID, UInt32 form)
{
    Host* host = Host::current();
    if (host == nullptr)
        return nullptr;
    // Called once a box in a walk over a spread: the detail is made only
    // when it is kept.
    host->log().recordWith("XTGetBoxRecord",
                           [docID, boxID] { return std::to_string(docID) + " " + BoxText(boxID); });
    if (form > 1)
        host->log().misuse("XTGetBoxRecord", "form is 0 or 1");
    Document* document = docID < 0 ? nullptr : host->documents().find(static_cast<UInt32>(docID));
    // One lookup gives the box and its spread.
    int spread = 0;
    const Box* box = document == nullptr ? nullptr : document->findBox(boxID, &spread);
    if (box == nullptr)
        return nullptr;
    BOX* record = host->objects().makeBoxRecord();
    FillRecord(*record, *box, static_cast<SInt16>(spread));
    return record;
}

XTError DisposeBoxRecord(BOX* box)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    // The record is read only once it is known to be the host's, and only
    // for a detail that is kept.
    host->log().recordWith("disposextbox", [host, box] {
        return host->objects().isLiveBoxRecord(box) ? BoxText(box->boxID) : "unknown record";
    });
    if (!host->objects().takeBackBoxRecord(box)) {
        host->log().misuse("disposextbox",
                           "not a box record the host handed out, or given back twice");
        return paramErr;
    }
    return 0;
}

Boolean IsPictureBox(UInt32 boxID)
{
    Host* host = Host::current();
    if (host == nullptr)
        return false;
    host->log().recordWith("XTIsPictureBox", [boxID] { return BoxText(boxID); });
    const Box* box = access::CurrentBox(host, boxID);
    return box != nullptr && box->isPictureBox();
}

XTError GetBoxPicture(UInt32 boxID, XTPictureRef* picture)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTGetBoxPicture", picture))
        return paramErr;
    host->log().record("XTGetBoxPicture", BoxText(boxID));
    *picture = nullptr;
    const Box* box = access::CurrentBox(host, boxID);
    if (box == nullptr || !box->isPictureBox())
        return paramErr;
    *picture = host->objects().picture(host->documents().current()->id(), boxID);
    return 0;
}

}  // namespace

const xtbox_group k_xtbox_table = {
    .header = {sizeof(xtbox_group), 1},
    .getBoxRecord = XT_ENTRY(GetBoxRecord),
    .disposeBoxRecord = XT_ENTRY(DisposeBoxRecord),
    .isPictureBox = XT_ENTRY(IsPictureBox),
    .getBoxPicture = XT_ENTRY(GetBoxPicture),
};

}  // namespace xthost
