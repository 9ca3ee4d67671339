// Files the host opens by name for a plug-in: a per-user folder
// ($XDG_CONFIG_HOME/xthost/XTension Files, or the one a test names).
#pragma once

#include <filesystem>
#include <set>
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
    OSErr close(FSIORefNum refNum);
    std::size_t openCount() const { return open_.size(); }

    static std::filesystem::path defaultFolder();

private:
    std::filesystem::path folder_;
    std::set<FSIORefNum> open_;
};

}  // namespace xthost
