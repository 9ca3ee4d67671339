/*
 * Keeps a few byte ranges of a file in memory and serves reads from them, leaving the file reading
 * to its caller. On a miss, CopyOut returns 0; the caller can then read from FillStart and hand
 * the bytes to Add. CopyOut and Add stamp ranges from one counter, which decides the range to
 * drop. Writes and truncation must be passed on too, or the ranges go stale.
 */
#include "files/BlockCache.h"

#include <algorithm>
#include <cstring>

namespace macsys::files {

size_t BlockCache::CopyOut(int64_t position, void* destination, size_t count)
{
    for (Range& r : ranges_) {
        int64_t end = r.start + int64_t(r.bytes.size());
        if (position < r.start || position >= end)
            continue;
        // A read that runs past this range is cut short, so the caller must ask again for the
        // rest.
        size_t n = std::min<size_t>(count, size_t(end - position));
        std::memcpy(destination, r.bytes.data() + (position - r.start), n);
        r.lastUse = ++clock_;
        return n;
    }
    return 0;
}

int64_t BlockCache::FillStart(int64_t position)
{
    constexpr int64_t kAlign = 4096;
    // Position 20000 rounds down to 16384 and, less the 8192 of back reach, gives 8192. Small
    // positions would go below zero and are raised to 0.
    int64_t start = (position / kAlign) * kAlign - kBackReach;
    return std::max<int64_t>(start, 0);
}

void BlockCache::Add(int64_t start, std::vector<char> bytes)
{
    if (bytes.empty())
        return;
    if (ranges_.size() >= kMaxRanges) {
        auto oldest =
            std::min_element(ranges_.begin(), ranges_.end(),
                             [](const Range& a, const Range& b) { return a.lastUse < b.lastUse; });
        ranges_.erase(oldest);
    }
    ranges_.push_back(Range{start, std::move(bytes), ++clock_});
}

void BlockCache::ApplyWrite(int64_t position, const void* source, size_t count)
{
    const char* src = static_cast<const char*>(source);
    int64_t writeEnd = position + int64_t(count);
    for (Range& r : ranges_) {
        int64_t end = r.start + int64_t(r.bytes.size());
        int64_t from = std::max(position, r.start);
        int64_t to = std::min(writeEnd, end);
        // Only the overlap is copied, and a write outside the range changes nothing. Ranges may
        // overlap each other, so all are visited.
        if (from < to)
            std::memcpy(r.bytes.data() + (from - r.start), src + (from - position),
                        size_t(to - from));
    }
}

void BlockCache::Truncate(int64_t endOfFile)
{
    for (auto it = ranges_.begin(); it != ranges_.end();) {
        if (it->start >= endOfFile) {
            it = ranges_.erase(it);
            continue;
        }
        // A range from 4096 to 8192 cut at 5000 keeps 904 bytes.
        if (it->start + int64_t(it->bytes.size()) > endOfFile)
            it->bytes.resize(size_t(endOfFile - it->start));
        ++it;
    }
}

}  // namespace macsys::files
