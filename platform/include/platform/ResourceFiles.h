// Opening resource folders into the Resource Manager's chain (Linux only).
#pragma once

#include <filesystem>

#include <MacTypes.h>

namespace macsys {

// Opens the folder as a resource file and returns its reference (above 0);
// -1 when the folder does not exist. Opening the same folder twice gives
// the same reference.
SInt16 OpenResourceFolder(const std::filesystem::path& folder);
// Closes a reference from OpenResourceFolder; the system file becomes
// current if it was.
void CloseResourceFolder(SInt16 refNum);
// The folder behind an open reference; empty when it is not open.
std::filesystem::path ResourceFolderPath(SInt16 refNum);

}  // namespace macsys
