// Where an item is, in the File Manager's terms: from a canonical POSIX path
// to (volume, parent directory id, HFS name) and back, and the walk of HFS
// paths. This is the policy over the volume table, the directory-id store
// and the naming rules of HFSNames.
#pragma once

#include <Files.h>

#include "files/VolumeTable.h"

#include <optional>
#include <string>
#include <string_view>

namespace macsys::files {

struct Location {
    SInt16 vRefNum = 0;
    SInt32 parID = 0;
    std::string hfsName;  // whole, not shortened
};

// A path that need not exist past its parent; the parent must be canonical.
Location LocationOfPath(const std::string& canonicalPath);
// The id of a folder (fsRtDirID for a volume's mount point), handed out when
// new.
SInt32 DirectoryIdFor(const Volume& volume, const std::string& canonicalFolder);

// The folder of (vRefNum, dirID): vRefNum 0 is the root volume, dirID 0 the
// volume's root folder. nsvErr, dirNFErr.
OSErr FolderOfId(SInt16 vRefNum, SInt32 dirID, std::string* folder);

// The POSIX path of the item named `hfsName` (possibly a short form) in an
// existing folder; *exists tells whether it is there. bdNamErr for a name no
// item can have.
OSErr ChildPath(const std::string& folder, std::string_view hfsName, std::string* path,
                bool* exists, bool* isFolder = nullptr);

// The POSIX path an FSSpec names: noErr, or fnfErr with *path set when only
// the item itself is missing, or nsvErr/dirNFErr/bdNamErr.
OSErr PathOfSpec(const FSSpec& spec, std::string* path);
// Fills an FSSpec for a location (the name shortened to fit).
void SpecOfLocation(const Location& location, FSSpec* spec);

// Walks an HFS path: a full path "Volume:dir:name" when it holds a colon
// that is not its first character, else relative to `start` (a leading
// colon is dropped; each further empty component goes up one folder). A
// trailing colon asks for a folder. noErr, or fnfErr with *path set when
// only the last item is missing, or nsvErr/dirNFErr/bdNamErr.
OSErr WalkHFSPath(const std::string& start, std::string_view hfsPath, std::string* path);

// Joins and splits POSIX paths ("/" has no parent).
std::string JoinPath(const std::string& folder, const std::string& name);
std::string ParentOf(const std::string& path);
std::string LastComponentOf(const std::string& path);

// The full HFS path of an existing canonical path, a trailing colon for a
// folder or volume.
std::string HFSPathOfPath(const std::string& canonicalPath, bool isFolder);

}  // namespace macsys::files
