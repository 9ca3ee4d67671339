#include "metadata/LineReader.h"

#include <algorithm>
#include <cstring>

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

// Where the first `c` at or after pos_ and before `to` is, or `to`; `start`
// holds the bytes from pos_. memchr finds it, and `scan` keeps how far the
// last search went, so each byte is searched once for each line end however
// the lines fall (a file of CR lines is not searched to the limit for an LF
// at every line).
uint64_t LineReader::FirstOf(char c, Scan& scan, const char* start, uint64_t to) const
{
    if (scan.hit != kNone && scan.hit >= pos_)
        return std::min(scan.hit, to);
    const uint64_t from = std::max(pos_, scan.clearTo);
    if (from >= to)
        return to;
    const void* found = std::memchr(start + (from - pos_), c, size_t(to - from));
    if (found == nullptr) {
        scan.clearTo = to;
        return to;
    }
    scan.hit = pos_ + uint64_t(static_cast<const char*>(found) - start);
    scan.clearTo = scan.hit;
    return scan.hit;
}

bool LineReader::Next(std::string_view& line, bool& continued)
{
    if (pos_ >= end_ || !Fill())
        return false;
    const char* start = reinterpret_cast<const char*>(window_.data()) + (pos_ - windowAt_);
    size_t available = static_cast<size_t>(windowAt_ + window_.size() - pos_);
    size_t limit = std::min(available, kMaxPiece);
    const uint64_t to = pos_ + limit;
    size_t length =
        size_t(std::min(FirstOf('\n', lf_, start, to), FirstOf('\r', cr_, start, to)) - pos_);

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
