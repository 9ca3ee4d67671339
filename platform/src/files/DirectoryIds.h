// A plain store of directory ids: (volume, id) <-> absolute folder path.
//
// What it does not do: it does not choose ids (Locations does), does not look
// at the file system (a folder that is removed or renamed keeps its entry,
// and its id then names whatever is found at the old path), and does not
// save itself (DirectoryIdRecord does). An id, once stored, keeps its path.
#pragma once

#include <MacTypes.h>

#include <optional>
#include <string>

namespace macsys::files {

std::optional<std::string> PathOfDirectoryId(SInt16 vRefNum, SInt32 dirID);
std::optional<SInt32> DirectoryIdOfPath(SInt16 vRefNum, const std::string& path);
// Stores the pair unless the id or the path already has another partner;
// returns whether the store now holds exactly this pair.
bool StoreDirectoryId(SInt16 vRefNum, SInt32 dirID, const std::string& path);
// Stores a further id for a path that has one already (an id saved before
// the path's current one was handed out): the id then names the path, the
// path keeps its own id. False when the id names another path.
bool StoreDirectoryIdAlias(SInt16 vRefNum, SInt32 dirID, const std::string& path);
void ClearDirectoryIds();

}  // namespace macsys::files
