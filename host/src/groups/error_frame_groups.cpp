// Error frames (group xtxerr): the plug-in pushes a frame around a run of
// host calls, host operations that fail raise their error in it, and the pop
// gives the first one.
#include <algorithm>
#include <string>

#include "groups/GroupTables.h"
#include "host/Host.h"

namespace xthost {

namespace {

XTError PushErrorFrame(xterrorframe* frame)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    if (frame == nullptr || frame->size < sizeof(xterrorframe)) {
        host->log().misuse("XTPushErrorFrame", "needs a frame of its full size");
        return paramErr;
    }
    auto& frames = host->services().errorFrames();
    if (std::find(frames.begin(), frames.end(), frame) != frames.end()) {
        host->log().misuse("XTPushErrorFrame", "the frame is already pushed");
        return paramErr;
    }
    frame->error = 0;
    frames.push_back(frame);
    host->log().record("XTPushErrorFrame", std::to_string(frames.size()));
    return 0;
}

XTError RaiseFrameError(xterrorframe* frame, XTError error)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    auto& frames = host->services().errorFrames();
    if (frame == nullptr || std::find(frames.begin(), frames.end(), frame) == frames.end()) {
        host->log().misuse("XTRaiseFrameError", "the frame is not pushed");
        return paramErr;
    }
    if (frame->error == 0)
        frame->error = error;
    host->log().record("XTRaiseFrameError", std::to_string(error));
    return 0;
}

XTError PopErrorFrame(xterrorframe* frame)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    auto& frames = host->services().errorFrames();
    if (frames.empty() || frames.back() != frame) {
        host->log().misuse("XTPopErrorFrame", "the frame is not the innermost one");
        return paramErr;
    }
    frames.pop_back();
    host->log().record("XTPopErrorFrame", std::to_string(frame->error));
    return frame->error;
}

}  // namespace

const xtxerr_group k_xtxerr_table = {
    .header = {sizeof(xtxerr_group), 1},
    .pushErrorFrame = XT_ENTRY(PushErrorFrame),
    .raiseFrameError = XT_ENTRY(RaiseFrameError),
    .popErrorFrame = XT_ENTRY(PopErrorFrame),
};

}  // namespace xthost
