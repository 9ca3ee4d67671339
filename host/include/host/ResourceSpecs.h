// Resource specifications of plug-in bundles, and the string lists of the
// resource files attached to them.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "XTTypes.h"

namespace xthost {

// String lists by id, each entries by index, texts in UTF-8.
using StringLists = std::map<SInt32, std::map<SInt32, std::string>>;

// Parses the host's string-list file format ("[id]" headers, "N<TAB>text"
// lines, '#' comments, \t \n \\ escapes). False with `error` naming the line.
bool ParseStringLists(std::string_view text, StringLists* lists, std::string* error);

class ResourceSpecs {
public:
    // Registers a loaded bundle under its identifier.
    void addBundle(const std::string& identifier, std::filesystem::path resourcesFolder);
    // 0 when `identifier` names a registered bundle.
    XTError newSpec(const std::string& identifier, XTResSpecRef* out);
    // Attaches a file of the bundle's Resources folder (a plain name only).
    XTError addFile(XTResSpecRef spec, const std::string& fileName);
    // The text of an entry, or nullopt.
    std::optional<std::string> string(XTResSpecRef spec, SInt32 list, SInt32 index) const;
    // The attached files of a specification, in order.
    std::vector<std::string> files(XTResSpecRef spec) const;

private:
    struct Spec {
        std::filesystem::path folder;
        std::vector<std::string> files;
        StringLists lists;
    };
    std::map<std::string, std::filesystem::path> bundles_;
    std::map<XTResSpecRef, Spec> specs_;
    XTResSpecRef next_ = 1;
};

}  // namespace xthost
