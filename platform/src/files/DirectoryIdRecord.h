// The directory ids handed out, kept in a file so that an FSSpec saved by one
// process (in a preferences file, say) names the same folder in the next.
//
// The file holds one line per id: volume number, id and the folder's path
// (with '\\' and newline escaped), appended as ids are handed out. Several
// processes may append to it; the first line for an id or a path wins.
// When it holds more than kCompactAbove lines, folders that no longer exist
// are dropped from it at the next load.
//
// Location: macsys::SetDirectoryIdFile, else $XDG_STATE_HOME/macsys/directory-ids
// (default ~/.local/state). Without a usable location ids are kept for the
// process only.
#pragma once

#include <MacTypes.h>

#include <string>

namespace macsys::files {

inline constexpr size_t kCompactAbove = 4096;

// Reads lines added since the last load into the DirectoryIds store.
void LoadDirectoryIdRecord();
// Appends a new pair.
void RecordDirectoryId(SInt16 vRefNum, SInt32 dirID, const std::string& path);

}  // namespace macsys::files
