// The directory ids handed out, kept in a file so that an FSSpec saved by one
// process (in a preferences file, say) names the same folder in the next.
//
// The file holds one line per id: volume number, id and the folder's path
// (with '\\' and newline escaped), appended as ids are handed out. Several
// processes may append to it; the first line for an id wins. The first load
// of each process prunes it: lines of folders that no longer exist, lines
// said before and lines that lost their id to another folder are dropped.
//
// Location: macsys::SetDirectoryIdFile, else $XDG_STATE_HOME/macsys/directory-ids
// (default ~/.local/state). Without a usable location the record is kept for
// the process only. It is a cache: ids are derived from the folders
// (FolderIdentity.h), so a lost record is rebuilt as its ids are asked for.
#pragma once

#include <MacTypes.h>

#include <string>

namespace macsys::files {

// Reads lines added since the last load into the DirectoryIds store.
void LoadDirectoryIdRecord();
// Appends a new pair.
void RecordDirectoryId(SInt16 vRefNum, SInt32 dirID, const std::string& path);

}  // namespace macsys::files
