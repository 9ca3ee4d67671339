// A process-wide store of absolute POSIX paths, each under a small number, so
// that an 80-byte FSRef can name a path of any length.
//
// What it does not do: it never forgets a path (numbers stay valid for the
// life of the process, and the store grows with the number of distinct paths
// seen), it does not know whether anything exists at a path, and it does not
// follow renames. Staleness is decided by FSRefImage, not here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace macsys::files {

// The number of `path`, adding it when new. 0 is never used.
uint32_t InternPath(const std::string& path);
// The path of a number given out by InternPath.
std::optional<std::string> PathOfId(uint32_t id);

}  // namespace macsys::files
