// Reading the small text files of the desktop (mimeapps lists, desktop
// entries, icon themes, toolkit settings) from regular files only.
//
// A plain open for reading (ifstream, g_key_file_load_from_file) waits for a
// writer when the name is a FIFO, so one planted where such a file is looked
// for would hang every lookup; these open without blocking and refuse
// anything but a regular file at once.
#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>

namespace macsys {

// The bytes of `path` when it is a regular file that can be read; nullopt
// for anything else.
std::optional<std::string> RegularFileText(const std::string& path);

// Loads `file` from `path` (see RegularFileText); false when it is no
// regular file or not a key file.
bool LoadKeyFile(GKeyFile* file, const std::string& path);

}  // namespace macsys
