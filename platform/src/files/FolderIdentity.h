// Directory ids that outlive the directory-id file.
//
// A folder's id is derived from what the file system keeps for it: its inode
// number, on file systems whose inode numbers stay with a folder for its
// whole life (and follow it when it is renamed, as a Mac OS directory id
// does); else from a hash of its path. So an id saved in a preferences file
// still names its folder when the directory-id file has been lost, damaged
// or could never be written: FindFolderOfId finds the folder again by
// walking the volume, and the table is rebuilt from what it finds.
#pragma once

#include <MacTypes.h>

#include "files/VolumeTable.h"

#include <optional>
#include <string>

namespace macsys::files {

// Ids below this are the File Manager's own (fsRtParID, fsRtDirID, ...).
inline constexpr SInt32 kFirstFolderId = 16;

// The id the file system keeps for an existing folder (its inode number),
// when its file system keeps inode numbers stable and the number fits an id.
std::optional<SInt32> StableFolderId(const std::string& folder);
// The id derived from a folder's path (before any collision is resolved).
SInt32 PathFolderId(const std::string& folder);

// Looks for the folder of `volume` whose stable id or path id is `dirID`,
// walking the places where applications and documents are kept first, then
// the whole volume, within a bound on the folders visited. Folders walked
// are remembered for a short while, so that a list of ids is resolved with
// one walk.
std::optional<std::string> FindFolderOfId(const Volume& volume, SInt32 dirID);
// Forgets what walks found (as a new process starts).
void ForgetFolderWalk();

}  // namespace macsys::files
