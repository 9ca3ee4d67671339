// Layout files: a document, its spreads and boxes, the pictures by path, and
// which XTensions the host has loaded, as JSON. The format is described in
// docs/layout-format.md.
//
// A layout file that is not valid is refused whole, with an error naming the
// file, the place (a JSON pointer such as /spreads/0/boxes/2/picture/scale,
// or the line and column of a syntax error) and the fault. A picture file
// that cannot be read is no error of the layout: its picture is imported as
// Missing, as a host shows it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/Document.h"
#include "host/XTensionRegistry.h"

namespace xthost {

struct LayoutError {
    std::string file;   // the layout file as named
    std::string place;  // JSON pointer, or "line L, column C"
    std::string fault;
    // "FILE: PLACE: FAULT"
    std::string message() const;
};

struct LoadedLayout {
    std::unique_ptr<Document> document;  // with its pictures imported
    std::vector<std::pair<UInt32, XTensionPresence>> xtensions;
};

// Reads and checks the layout file at `path`; relative picture paths are
// taken from its folder.
std::optional<LoadedLayout> LoadLayoutFile(const std::filesystem::path& path, LayoutError* error);

// The same over text already read; `file` names it in errors and gives the
// folder for relative picture paths.
std::optional<LoadedLayout> ParseLayout(std::string_view json, const std::filesystem::path& file,
                                        LayoutError* error);

}  // namespace xthost
