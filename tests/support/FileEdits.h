// The ways a file changes under a reader that keeps what it read, and the
// wait after a change that makes the next reading one that may be kept.
#pragma once

#include <string>

namespace zptest {

// Writes `bytes` over the file at `path`, keeping the file (no rename).
void EditInPlace(const std::string& path, const std::string& bytes);

// Puts `bytes` in place of `path` by a rename from beside it, as editors and
// package managers do: a new file where the old one was.
void ReplaceByRename(const std::string& path, const std::string& bytes);

// Waits until the files changed so far are older than the file times'
// granularity (macsys::kUnsettledNanoseconds): a reading made sooner after a
// change is never kept. The readers judge this by a file's change time
// (st_ctime), which no call can set into the past (utimensat sets it to
// now), so the test waits.
void WaitPastTimeGranularity();

}  // namespace zptest
