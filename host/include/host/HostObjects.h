// Objects the host hands a plug-in and takes back within a callback: box
// records, file objects and filled EPS records. Each is counted while the
// plug-in holds it, so a test can prove that every path gives back what it
// got (tests/support/PluginHost.h checks it at teardown). Picture objects
// are the host's own for as long as a box holds its picture and are not
// counted.
#pragma once

#include <cstddef>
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

class HostObjects {
public:
    BOX* makeBoxRecord(const BOX& contents);
    bool isLiveBoxRecord(const BOX* box) const { return boxes_.count(box) != 0; }
    bool takeBackBoxRecord(BOX* box);
    std::size_t liveBoxRecords() const { return boxes_.size(); }

    XTFileRef makeFile(UInt32 documentID, BoxID boxID);
    const XTFile* file(XTFileRef file) const;
    bool releaseFile(XTFileRef file);
    std::size_t liveFiles() const { return files_.size(); }

    // The one picture object of box `boxID` of a document.
    XTPictureRef picture(UInt32 documentID, BoxID boxID);
    const XTPicture* findPicture(XTPictureRef picture) const;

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
    std::map<const BOX*, std::unique_ptr<BOX>> boxes_;
    std::map<const XTFile*, std::unique_ptr<XTFile>> files_;
    std::map<std::pair<UInt32, BoxID>, std::unique_ptr<XTPicture>> pictures_;
    std::map<const XTPicture*, XTPicture*> pictureIndex_;
    std::map<const xtepsinfo*, Names> eps_;
};

}  // namespace xthost
