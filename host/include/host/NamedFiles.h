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
// first write. The copy of a save that changed nothing is kept in memory
// for the next save of the same file (a window saves its settings each time
// it closes), as long as the file stays as it was; it is removed with the
// table.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <Files.h>

namespace xthost {

class NamedFiles {
public:
    NamedFiles() = default;
    ~NamedFiles();
    NamedFiles(const NamedFiles&) = delete;
    NamedFiles& operator=(const NamedFiles&) = delete;

    void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    const std::filesystem::path& folder() const { return folder_; }
    // Whether a replacement is synced to disk before and after its rename;
    // off only for a folder that is thrown away (a crash loses it anyway).
    void setDurable(bool durable) { durable_ = durable; }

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
        std::filesystem::path copy;  // empty: the fork is on the file itself
        std::filesystem::path target;
        bool staged = false;  // the copy is in memory, not beside the target
    };

    // What tells one state of a file from another: identity, size and times.
    struct Stamp {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0, modified = 0, changed = 0;  // times in nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    // A staged copy holding the bytes `target` had when `stamp` was taken.
    struct Spare {
        std::filesystem::path copy;
        std::filesystem::path target;
        Stamp stamp;
    };

    static std::optional<Stamp> StampOf(const std::filesystem::path& file);
    // Whether a change made after the stamp would show in the file's times.
    static bool Settled(const Stamp& stamp);

    OSErr openFork(const std::filesystem::path& path, SInt8 permission, FSIORefNum* refNum);
    // The staged copy to write `target` through: the spare when it still
    // holds the file's bytes, else a new one; empty when none can be staged.
    std::filesystem::path stagedCopyOf(const std::filesystem::path& target);
    // Keeps the staged copy of a save that changed nothing as the spare.
    void keepSpare(const Replacement& replacement);
    void dropSpare();

    std::filesystem::path folder_;
    bool durable_ = true;
    std::map<FSIORefNum, Replacement> open_;
    std::optional<Spare> spare_;
};

}  // namespace xthost
