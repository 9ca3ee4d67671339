// The block cache of one open file: a few ranges of its bytes, read with one
// system call each, from which the many small reads of a header parser are
// served. Writes through the File Manager update the cached bytes in place,
// so the cache never disagrees with what this process wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace macsys::files {

class BlockCache {
public:
    // Bytes fetched per fill, and how far before the wanted position a fill
    // starts (a parser that moves back a little, to a value stored just
    // before its directory, is still served).
    static constexpr int64_t kFillSize = 32 * 1024;
    static constexpr int64_t kBackReach = 8 * 1024;
    static constexpr size_t kMaxRanges = 4;

    // Copies the bytes from `position` on that the cache holds contiguously,
    // at most `count`; returns how many (0 when `position` is not cached).
    size_t CopyOut(int64_t position, void* destination, size_t count);

    // Where a fill for `position` should start, given the end of file.
    static int64_t FillStart(int64_t position);

    // Adds bytes read from the file at `start` (dropping the least recently
    // used range when full).
    void Add(int64_t start, std::vector<char> bytes);

    void ApplyWrite(int64_t position, const void* source, size_t count);
    void Truncate(int64_t endOfFile);
    void Clear() { ranges_.clear(); }
    bool Empty() const { return ranges_.empty(); }

private:
    struct Range {
        int64_t start;
        std::vector<char> bytes;
        uint64_t lastUse;
    };
    std::vector<Range> ranges_;
    uint64_t clock_ = 0;
};

}  // namespace macsys::files
