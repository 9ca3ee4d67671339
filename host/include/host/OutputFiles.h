// Files that xthost writes for a person (snapshots, reports): each is there
// whole or not at all. A full disk, a file-size limit or a name the file
// system cannot hold never leaves a file cut short in its place.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace xthost {

// Writes `bytes` as the file `path`: into a new file beside it that is
// renamed over `path` once every byte is written and the file is closed. On
// any failure the new file is removed, `path` is left as it was, and
// `error` says the path and the cause ("the name is too long for its file
// system: 300 bytes, at most 255", or the system's text of the errno).
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string* error);

}  // namespace xthost
