// Files the host opens by name for a plug-in: a per-user folder
// ($XDG_CONFIG_HOME/xthost/XTension Files, or the one a test names).
//
// A file opened for writing is replaced safely: the fork the plug-in gets is
// on a copy of the file, and only at close, when something was written and
// every FSWrite and SetEOF through the fork succeeded, is the copy synced
// and renamed over the file. The copy of a small file is held in the fork
// itself (a memory fork), so a save creates nothing beside the file
// until its close shows that the bytes changed; a larger one is made beside
// the file (".NAME.XXXXXX") at once. A failed or partial save leaves the old
// file as it was (a full disk fails the close, or, for a copy beside, the
// first write), a save of the bytes the file already holds leaves it
// untouched (no new file, no sync, no rename), and a crash in the middle
// leaves at worst a stray copy, never a torn file; such copies are removed at
// the next save once no process has them open. A file locked by its owner
// (no write permission) or that cannot be opened for writing is not opened
// for writing (permErr), so it is never replaced.
//
// The table remembers the bytes it last read from or wrote to a file, with
// the file's identity, size and times then (a window reads and saves its
// settings each time it opens and closes): while the file on disk still
// shows that stamp, a new save starts from those bytes and one that writes
// them again costs a look at the file's status, not a read of it. A stamp
// taken within the times' granularity of the file's last change is not
// trusted, and another program's change shows as a new stamp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <Files.h>

struct stat;

namespace xthost {

class NamedFiles {
public:
    NamedFiles() = default;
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

    // $XDG_CONFIG_HOME/xthost/XTension Files (default ~/.config, the home
    // from the password database when HOME is unset); empty when there is
    // no home at all.
    static std::filesystem::path defaultFolder();

private:
    // What tells one state of a file from another: identity, size and times.
    struct Stamp {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0, modified = 0, changed = 0;  // times in nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    // The bytes of `target` when it was last read or written, with its
    // stamp then when that can be trusted.
    struct Known {
        std::filesystem::path target;
        std::optional<Stamp> stamp;
        std::string bytes;
    };
    // Where the writes of a fork go, and the file they replace at close.
    struct Replacement {
        std::filesystem::path target;
        bool inMemory = false;        // the fork is a memory fork
        std::filesystem::path copy;   // else the copy beside; empty: the fork is on the file
        std::optional<Known> before;  // a memory fork's first bytes, and the file's stamp then
    };

    static std::optional<Stamp> StampOf(const std::filesystem::path& file);
    static Stamp StampOfStatus(const struct stat& status);
    // Whether a change made after the stamp would show in the file's times.
    static bool Settled(const Stamp& stamp);

    OSErr openFork(const std::filesystem::path& path, SInt8 permission, FSIORefNum* refNum);
    // The bytes of `target` as it is now (from memory while it shows the
    // stamp they were known at); nullopt when it is no regular file, cannot
    // be read or is too large to hold in memory.
    std::optional<Known> currentBytes(const std::filesystem::path& target);
    // A memory fork's close: the written bytes replace the file unless it
    // holds them already.
    OSErr putInPlace(const Replacement& replacement, const std::string& written);
    // Removes the copies that saves of `name` killed midway left, at most
    // once a minute.
    void removeStaleCopiesOf(const std::string& name);

    std::filesystem::path folder_;
    bool durable_ = true;
    std::map<FSIORefNum, Replacement> open_;
    std::optional<Known> known_;
    std::map<std::string, std::int64_t> sweptAt_;  // a name's last sweep, monotonic seconds
};

}  // namespace xthost
