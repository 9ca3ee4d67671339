#include "metadata/LineReader.h"

#include <algorithm>

namespace macsys::icc {
namespace {

constexpr size_t kWindow = 2 * LineReader::kMaxPiece;

}  // namespace

// Makes the window cover pos_ and at least kMaxPiece + 1 bytes beyond it,
// or up to the end of the range: enough for a whole piece and the LF of a
// CR LF that ends it.
bool LineReader::Fill()
{
    uint64_t windowEnd = windowAt_ + window_.size();
    uint64_t wanted = std::min<uint64_t>(end_ - pos_, LineReader::kMaxPiece + 1);
    if (pos_ >= windowAt_ && pos_ + wanted <= windowEnd)
        return true;
    size_t count = static_cast<size_t>(std::min<uint64_t>(end_ - pos_, kWindow));
    window_.resize(count);
    windowAt_ = pos_;
    if (src_.Read(pos_, count, window_.data()))
        return true;
    window_.clear();
    return false;
}

bool LineReader::Next(std::string_view& line, bool& continued)
{
    if (pos_ >= end_ || !Fill())
        return false;
    const char* start = reinterpret_cast<const char*>(window_.data()) + (pos_ - windowAt_);
    size_t available = static_cast<size_t>(windowAt_ + window_.size() - pos_);
    size_t limit = std::min(available, kMaxPiece);
    size_t length = 0;
    while (length < limit && start[length] != '\r' && start[length] != '\n')
        ++length;

    line = std::string_view(start, length);
    continued = midLine_;
    size_t lineEnd = 0;
    if (length < available) {
        if (start[length] == '\n') {
            lineEnd = 1;
        } else if (start[length] == '\r') {
            lineEnd = length + 1 < available && start[length + 1] == '\n' ? 2 : 1;
        }
    }
    midLine_ = lineEnd == 0 && length == kMaxPiece;
    pos_ += length + lineEnd;
    return true;
}

}  // namespace macsys::icc
