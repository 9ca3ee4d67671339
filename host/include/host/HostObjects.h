// Objects the host hands a plug-in and takes back within a callback: box
// records, file objects and filled EPS records. Each is counted while the
// plug-in holds it, so a test can prove that every path gives back what it
// got (tests/support/PluginHost.h checks it at teardown). Picture objects
// are the host's own for as long as a box holds its picture and are not
// counted.
#pragma once

#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "XTPictureOps.h"
#include "host/Document.h"

// The host's side of the plug-in's opaque references.
struct XTFile {
    UInt32 documentID;
    xthost::BoxID boxID;
};
struct XTPicture {
    UInt32 documentID;
    xthost::BoxID boxID;
};

namespace xthost {

// Box records come from a pool: a walk over a spread's boxes gets and gives
// back one record a box, and reuses the same few records instead of
// allocating each. A record given back is poisoned, so a plug-in that reads
// it afterwards sees garbage rather than the last box.
class BoxRecordPool {
public:
    // A record of zeros.
    BOX* take()
    {
        if (hasSpare())
            return takeSpare();
        if (free_.empty())
            grow();
        // The last record, when out, stays out: its flag says so.
        last_ = free_.back();
        free_.pop_back();
        return takeSpare();
    }
    // False when `box` is no record of the pool or is not out.
    bool isOut(const BOX* box) const;
    bool giveBack(BOX* box)
    {
        // A walk gives back the record it took last before it takes the
        // next: that one is known without a search of the slabs.
        if (isLastTaken(box)) {
            giveBackLastTaken();
            return true;
        }
        const Free place = find(box);
        if (place.record == nullptr || !*place.out)
            return false;
        *place.out = 0;
        std::memset(static_cast<void*>(box), 0xA5, sizeof *box);
        free_.push_back(place);
        --out_;
        return true;
    }
    std::size_t out() const { return out_; }

private:
    // Whether take() has a record at hand: the one taken last, given back.
    bool hasSpare() const { return last_.record != nullptr && !*last_.out; }
    // Whether `box` is the record taken last, still out: giveBack() needs
    // no search for it.
    bool isLastTaken(const BOX* box) const
    {
        return box != nullptr && box == last_.record && *last_.out;
    }
    // take() and giveBack() of the record taken last.
    BOX* takeSpare()
    {
        *last_.out = 1;
        *last_.record = BOX{};
        ++out_;
        return last_.record;
    }
    void giveBackLastTaken()
    {
        *last_.out = 0;
        std::memset(static_cast<void*>(last_.record), 0xA5, sizeof *last_.record);
        --out_;
    }

    struct Slab {
        std::unique_ptr<BOX[]> records;
        std::vector<unsigned char> out;  // 1: handed out
    };
    struct Slot {
        Slab* slab = nullptr;
        std::size_t index = 0;
    };
    static constexpr std::size_t kSlabSize = 64;
    // Where `box` is in the pool; no slab when it is none of its records.
    Slot locate(const BOX* box) const;
    // Adds a slab of free records.
    void grow();

    std::vector<Slab> slabs_;
    // The records not out, each with its flag: taking one needs no search
    // and no lookup of its slab (a slab's records and flags stay where they
    // are when slabs_ grows).
    struct Free {
        BOX* record = nullptr;
        unsigned char* out = nullptr;
    };
    std::vector<Free> free_;
    // The place of `box`; no record when it is none of the pool's.
    Free find(const BOX* box) const;
    // The record taken last; when given back it is not among free_ but
    // taken again first.
    Free last_;
    std::size_t out_ = 0;
};

class HostObjects {
public:
    // A record of zeros, filled in by the caller.
    BOX* makeBoxRecord() { return boxes_.take(); }
    bool isLiveBoxRecord(const BOX* box) const { return boxes_.isOut(box); }
    bool takeBackBoxRecord(BOX* box) { return boxes_.giveBack(box); }
    std::size_t liveBoxRecords() const { return boxes_.out(); }

    XTFileRef makeFile(UInt32 documentID, BoxID boxID);
    const XTFile* file(XTFileRef file) const;
    bool releaseFile(XTFileRef file);
    std::size_t liveFiles() const { return files_.size(); }

    // The one picture object of box `boxID` of a document.
    XTPictureRef picture(UInt32 documentID, BoxID boxID);
    const XTPicture* findPicture(XTPictureRef picture) const;
    // Forgets the picture objects of a closed document.
    void forgetDocument(UInt32 documentID);

    // A record the host filled; its plate names live here until released.
    void holdEPSRecord(xtepsinfo* record, std::vector<std::string> plates,
                       std::vector<std::string> secondPlates);
    bool isHeldEPSRecord(const xtepsinfo* record) const { return eps_.count(record) != 0; }
    bool releaseEPSRecord(xtepsinfo* record);
    std::size_t liveEPSRecords() const { return eps_.size(); }

private:
    struct Names {
        std::vector<Str255> plates, secondPlates;
    };
    BoxRecordPool boxes_;
    std::map<const XTFile*, std::unique_ptr<XTFile>> files_;
    std::map<std::pair<UInt32, BoxID>, std::unique_ptr<XTPicture>> pictures_;
    std::map<const XTPicture*, XTPicture*> pictureIndex_;
    std::map<const xtepsinfo*, Names> eps_;
};

}  // namespace xthost
