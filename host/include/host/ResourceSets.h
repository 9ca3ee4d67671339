// Resource sets of plug-in bundles, and the string lists of the
// resource files attached to them.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "XTTypes.h"
#include "host/WindowDescriptions.h"
#include "platform/StringList.h"

namespace xthost {

// The string-list file format is the Resource Manager's, so the host and
// GetIndString read "Master.strings" alike (platform/StringList.h).
using StringLists = macsys::StringLists;
using macsys::ParseStringLists;

class ResourceSets {
public:
    // Registers a loaded bundle under its identifier.
    void addBundle(const std::string& identifier, std::filesystem::path resourcesFolder);
    // 0 when `identifier` names a registered bundle.
    XTError newSet(const std::string& identifier, XTResSpecRef* out);
    // Attaches a file of the bundle's Resources folder (a plain name only):
    // string lists (".strings") and window descriptions (".nib") are read
    // then. paramErr when the file cannot be parsed (lastError() says why).
    XTError addFile(XTResSpecRef resourceSet, const std::string& fileName);
    // Why the last addFile failed, naming the file, the line and the fault.
    const std::string& lastError() const { return lastError_; }
    // The text of an entry, or nullopt.
    std::optional<std::string> string(XTResSpecRef resourceSet, SInt32 list, SInt32 index) const;
    // A window description, menu or picture of the set's window
    // description files, or null.
    const WindowDescription* window(XTResSpecRef resourceSet, SInt32 windowID) const;
    const MenuDescription* menu(XTResSpecRef resourceSet, SInt32 menuID) const;
    const PictureDescription* picture(XTResSpecRef resourceSet, SInt32 pictureID) const;
    // The attached files of a set, in order.
    std::vector<std::string> files(XTResSpecRef resourceSet) const;

    // Generation 7's windows are classic resources of the plug-in's resource
    // file, found through the Resource Manager from the current file down
    // the chain: window N is the 'WDSC' resource N, a text in the window
    // description format (WindowDescriptions.h) that describes window N and
    // the menus its pop-ups take; picture N is the 'PNGf' resource N, a PNG
    // image. The set holding the classic window `windowID`, read when first
    // asked for; 0 with `error` saying why when there is no such resource or
    // it breaks a rule of the format.
    XTResSpecRef classicWindowSet(SInt32 windowID, std::string* error);

private:
    struct ResourceSet {
        std::filesystem::path folder;
        std::vector<std::string> files;
        StringLists lists;
        WindowDescriptions descriptions;
        // The classic set's pictures, found as they are asked for.
        bool classic = false;
        mutable std::map<SInt16, PictureDescription> classicPictures;
    };
    const ResourceSet* find(XTResSpecRef ref) const;
    std::map<std::string, std::filesystem::path> bundles_;
    std::map<XTResSpecRef, ResourceSet> sets_;
    XTResSpecRef next_ = 1;
    XTResSpecRef classic_ = 0;
    std::string lastError_;
};

}  // namespace xthost
