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

// The box operations are called once a box in a walk over a spread. Each
// answers the walk's case first, with no call at all: the box is the one
// found last, the call is only counted and a record is at hand. Any other
// case is the operation's whole version (...Recorded), which records the
// call and answers it; the walk's case has counted nothing then.

[[gnu::noinline]] BOX* GetBoxRecordRecorded(Host* host, SInt32 docID, UInt32 boxID, UInt32 form)
{
    // The detail is made only when it is kept.
    host->log().recordWith("XTGetBoxRecord",
                           [docID, boxID] { return std::to_string(docID) + " " + BoxText(boxID); });
    if (form > 1)
        host->log().misuse("XTGetBoxRecord", "form is 0 or 1");
    Document* document =
        docID < 0 ? nullptr : host->workspace().documents().find(static_cast<UInt32>(docID));
    // One lookup gives the box and its spread.
    int spread = 0;
    const Box* box = document == nullptr ? nullptr : document->findBox(boxID, &spread);
    if (box == nullptr)
        return nullptr;
    BOX* record = host->workspace().objects().makeBoxRecord();
    FillRecord(*record, *box, static_cast<SInt16>(spread));
    return record;
}

BOX* GetBoxRecord(SInt32 docID, UInt32 boxID, UInt32 form)
{
    Host* host = Host::current();
    if (host == nullptr)
        return nullptr;
    Document* front = host->workspace().documents().current();
    if (docID == 0 && form <= 1 && front != nullptr &&
        host->workspace().objects().hasSpareBoxRecord())
        if (const Box* box = front->foundAgain(boxID);
            box != nullptr && host->log().countOnly("XTGetBoxRecord")) {
            BOX* record = host->workspace().objects().makeSpareBoxRecord();
            FillRecord(*record, *box, static_cast<SInt16>(front->foundSpread()));
            return record;
        }
    return GetBoxRecordRecorded(host, docID, boxID, form);
}

[[gnu::noinline]] XTError DisposeBoxRecordRecorded(Host* host, BOX* box)
{
    // The record is read only once it is known to be the host's, and only
    // for a detail that is kept.
    host->log().recordWith("disposextbox", [host, box] {
        return host->workspace().objects().isLiveBoxRecord(box) ? BoxText(box->boxID)
                                                                : "unknown record";
    });
    if (!host->workspace().objects().takeBackBoxRecord(box)) {
        host->log().misuse("disposextbox",
                           "not a box record the host handed out, or given back twice");
        return paramErr;
    }
    return 0;
}

XTError DisposeBoxRecord(BOX* box)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    if (host->workspace().objects().isLastBoxRecord(box) && host->log().countOnly("disposextbox")) {
        host->workspace().objects().takeBackLastBoxRecord();
        return 0;
    }
    return DisposeBoxRecordRecorded(host, box);
}

[[gnu::noinline]] Boolean IsPictureBoxRecorded(Host* host, UInt32 boxID)
{
    host->log().recordWith("XTIsPictureBox", [boxID] { return BoxText(boxID); });
    const Box* box = access::CurrentBox(host, boxID);
    return box != nullptr && box->isPictureBox();
}

Boolean IsPictureBox(UInt32 boxID)
{
    Host* host = Host::current();
    if (host == nullptr)
        return false;
    Document* front = host->workspace().documents().current();
    if (const Box* box = front == nullptr ? nullptr : front->foundAgain(boxID);
        box != nullptr && host->log().countOnly("XTIsPictureBox"))
        return box->isPictureBox();
    return IsPictureBoxRecorded(host, boxID);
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
    *picture =
        host->workspace().objects().picture(host->workspace().documents().current()->id(), boxID);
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
