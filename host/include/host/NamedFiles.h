// Files the host opens by name for a plug-in: a per-user folder
// ($XDG_CONFIG_HOME/xthost/XTension Files, or the one a test names).
//
// A file opened for writing is replaced safely: the fork the plug-in gets is
// on a copy of the file, and only at close, when something was written and
// every FSWrite and SetEOF through the fork succeeded, is the copy synced
// and renamed over the file. The copy of a small file is made in memory
// (/dev/shm) when the target's folder has room for it, and moved beside the
// file (".NAME.XXXXXX") only at close; otherwise it is made beside the file
// at once. A failed or partial save leaves the old file as it was, a save of
// the bytes the file already holds leaves it untouched (no new file, no
// sync, no rename), and a crash in the middle leaves at worst a stray copy,
// never a torn file. When no copy can be made (a full disk) the file is
// opened for reading only, so a load still works and a save fails at its
// first write.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include <Files.h>

namespace xthost {

class NamedFiles {
public:
    void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    const std::filesystem::path& folder() const { return folder_; }

    // The file's path, or empty when `name` is not a plain file name (empty,
    // "." or "..", or holding a '/'), so a name can never leave the folder.
    std::filesystem::path pathFor(const std::string& name) const;

    OSErr open(const std::string& name, SInt8 permission, FSIORefNum* refNum);
    OSErr create(const std::string& name);
    // Closes the fork and, for a file opened for writing, puts the copy in
    // place or throws it away. rfNumErr for a number this table did not
    // open; otherwise the close's error, or the error that kept the copy
    // from replacing the file (the first failed write's, or the sync's or
    // rename's).
    OSErr close(FSIORefNum refNum);
    std::size_t openCount() const { return open_.size(); }

    static std::filesystem::path defaultFolder();

private:
    // Where the writes of a fork go, and the file they replace at close.
    struct Replacement {
        std::filesystem::path copy;    // empty: the fork is on the file itself
        std::filesystem::path target;
        bool staged = false;           // the copy is in memory, not beside the target
    };

    OSErr openFork(const std::filesystem::path& path, SInt8 permission, FSIORefNum* refNum);

    std::filesystem::path folder_;
    std::map<FSIORefNum, Replacement> open_;
};

}  // namespace xthost
