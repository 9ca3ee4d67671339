#include "host/HostObjects.h"

#include <platform/MacRoman.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace xthost {

BoxRecordPool::Slot BoxRecordPool::locate(const BOX* box) const
{
    // Only pointers into a slab are compared with its records; a stranger
    // pointer is found in none.
    for (const Slab& slab : slabs_) {
        const BOX* first = slab.records.get();
        if (std::less<const BOX*>()(box, first) || !std::less<const BOX*>()(box, first + kSlabSize))
            continue;
        std::size_t index = std::size_t(box - first);
        if (first + index == box)
            return {const_cast<Slab*>(&slab), index};
        break;
    }
    return {};
}

void BoxRecordPool::grow()
{
    slabs_.push_back(
        {std::make_unique<BOX[]>(kSlabSize), std::vector<unsigned char>(kSlabSize, 0)});
    Slab& slab = slabs_.back();
    // Handed out from the front of the slab first.
    for (std::size_t i = kSlabSize; i-- > 0;)
        free_.push_back({&slab.records[i], &slab.out[i]});
}

BoxRecordPool::Free BoxRecordPool::find(const BOX* box) const
{
    Slot slot = locate(box);
    if (slot.slab == nullptr)
        return {};
    return {&slot.slab->records[slot.index], &slot.slab->out[slot.index]};
}

bool BoxRecordPool::isOut(const BOX* box) const
{
    Slot slot = locate(box);
    return slot.slab != nullptr && slot.slab->out[slot.index];
}

XTFileRef HostObjects::makeFile(UInt32 documentID, BoxID boxID)
{
    auto file = std::make_unique<XTFile>(XTFile{documentID, boxID});
    XTFile* ref = file.get();
    files_.emplace(ref, std::move(file));
    return ref;
}

const XTFile* HostObjects::file(XTFileRef file) const
{
    auto it = files_.find(file);
    return it == files_.end() ? nullptr : it->second.get();
}

bool HostObjects::releaseFile(XTFileRef file) { return files_.erase(file) == 1; }

XTPictureRef HostObjects::picture(UInt32 documentID, BoxID boxID)
{
    auto& slot = pictures_[{documentID, boxID}];
    if (!slot) {
        slot = std::make_unique<XTPicture>(XTPicture{documentID, boxID});
        pictureIndex_[slot.get()] = slot.get();
    }
    return slot.get();
}

const XTPicture* HostObjects::findPicture(XTPictureRef picture) const
{
    auto it = pictureIndex_.find(picture);
    return it == pictureIndex_.end() ? nullptr : it->second;
}

void HostObjects::forgetDocument(UInt32 documentID)
{
    auto first = pictures_.lower_bound({documentID, 0});
    auto last = pictures_.upper_bound({documentID, std::numeric_limits<BoxID>::max()});
    for (auto it = first; it != last; ++it)
        pictureIndex_.erase(it->second.get());
    pictures_.erase(first, last);
}

namespace {

// Names as Str255 in Mac Roman; a name Mac Roman cannot spell keeps its
// UTF-8 bytes. Cut at 255 bytes.
std::vector<Str255> PascalNames(const std::vector<std::string>& names)
{
    std::vector<Str255> out(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string text = macsys::UTF8ToMacRoman(names[i]).value_or(names[i]);
        std::size_t length = std::min<std::size_t>(text.size(), 255);
        out[i][0] = static_cast<unsigned char>(length);
        std::memcpy(out[i] + 1, text.data(), length);
    }
    return out;
}

}  // namespace

void HostObjects::holdEPSRecord(xtepsinfo* record, std::vector<std::string> plates,
                                std::vector<std::string> secondPlates)
{
    Names& names = eps_[record];
    names.plates = PascalNames(plates);
    names.secondPlates = PascalNames(secondPlates);
    record->plateNameCount = static_cast<SInt32>(names.plates.size());
    record->plateNames = names.plates.empty() ? nullptr : names.plates.data();
    record->secondPlateNameCount = static_cast<SInt32>(names.secondPlates.size());
    record->secondPlateNames = names.secondPlates.empty() ? nullptr : names.secondPlates.data();
}

bool HostObjects::releaseEPSRecord(xtepsinfo* record)
{
    if (eps_.erase(record) != 1)
        return false;
    record->plateNameCount = record->secondPlateNameCount = 0;
    record->plateNames = record->secondPlateNames = nullptr;
    return true;
}

}  // namespace xthost
