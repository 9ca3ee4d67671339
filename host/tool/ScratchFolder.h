// A command's folder of its own in $TMPDIR (else /tmp), for the
// preferences the window saves as it closes, so that inspecting leaves the
// user's preferences alone.
//
// Its name carries the process's id ("xthost-inspect-PID-XXXXXX"): the
// folders of processes that are gone (killed before they could remove
// theirs) are removed when the next one is made. SIGINT and SIGTERM remove
// the folder before the process ends as the signal says.
#pragma once

#include <filesystem>

namespace xthosttool {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace xthosttool
