// Error frames (group xtxerr): the plug-in pushes a frame around a run of
// host calls, host operations that fail raise their error in it, and the pop
// gives the first one.
#include <algorithm>
#include <string>

#include "groups/GroupTables.h"

namespace xthost {

namespace {

XTError PushErrorFrame(Call& call, xterrorframe* frame)
{
    if (frame == nullptr || frame->size < sizeof(xterrorframe))
        return call.misuse("needs a frame of its full size");
    auto& frames = call.services().errorFrames();
    if (std::find(frames.begin(), frames.end(), frame) != frames.end())
        return call.misuse("the frame is already pushed");
    frame->error = 0;
    frames.push_back(frame);
    call.record(std::to_string(frames.size()));
    return 0;
}

XTError RaiseFrameError(Call& call, xterrorframe* frame, XTError error)
{
    auto& frames = call.services().errorFrames();
    if (frame == nullptr || std::find(frames.begin(), frames.end(), frame) == frames.end())
        return call.misuse("the frame is not pushed");
    if (frame->error == 0)
        frame->error = error;
    call.record(std::to_string(error));
    return 0;
}

XTError PopErrorFrame(Call& call, xterrorframe* frame)
{
    auto& frames = call.services().errorFrames();
    if (frames.empty() || frames.back() != frame)
        return call.misuse("the frame is not the innermost one");
    frames.pop_back();
    call.record(std::to_string(frame->error));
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
