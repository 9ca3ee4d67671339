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
[[gnu::always_inline]] inline void FillRecord(BOX& record, const Box& box, SInt16 spread)
{
    record.size = sizeof record;
    record.boxID = box.id;
    // The interface names picture and text boxes only: a box of no content
    // (a shape of a document) is no picture box, which is what is asked.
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

BOX* GetBoxRecord(Call& call, SInt32 docID, UInt32 boxID, UInt32 form)
{
    // The detail is made only when it is kept.
    call.recordWith([docID, boxID] { return std::to_string(docID) + " " + BoxText(boxID); });
    if (form > 1)
        call.misuse("form is 0 or 1");
    Workspace& workspace = call.workspace();
    Document* document =
        docID < 0 ? nullptr : workspace.documents().find(static_cast<UInt32>(docID));
    // One lookup gives the box and its spread.
    int spread = 0;
    const Box* box = document == nullptr ? nullptr : document->findBox(boxID, &spread);
    if (box == nullptr)
        return nullptr;
    BOX* record = workspace.objects().makeBoxRecord();
    FillRecord(*record, *box, static_cast<SInt16>(spread));
    return record;
}

XTError DisposeBoxRecord(Call& call, BOX* box)
{
    HostObjects& objects = call.workspace().objects();
    // The record is read only once it is known to be the host's, and only
    // for a detail that is kept.
    call.recordWith([&objects, box] {
        return objects.isLiveBoxRecord(box) ? BoxText(box->boxID) : "unknown record";
    });
    if (!objects.takeBackBoxRecord(box))
        return call.misuse("not a box record the host handed out, or given back twice");
    return 0;
}

Boolean IsPictureBox(Call& call, UInt32 boxID)
{
    call.recordWith([boxID] { return BoxText(boxID); });
    const Box* box = access::CurrentBox(call, boxID);
    return box != nullptr && box->isPictureBox();
}

XTError GetBoxPicture(Call& call, UInt32 boxID, XTPictureRef* picture)
{
    if (call.nullOutput(picture))
        return paramErr;
    call.record(BoxText(boxID));
    *picture = nullptr;
    const Box* box = access::CurrentBox(call, boxID);
    if (box == nullptr || !box->isPictureBox())
        return paramErr;
    *picture =
        call.workspace().objects().picture(call.workspace().documents().current()->id(), boxID);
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
