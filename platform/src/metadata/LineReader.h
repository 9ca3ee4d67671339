// Lines of a byte range of a ByteSource, read through a window so that a
// large PostScript section is scanned with a few big reads. Lines end at
// CR, LF or CR LF. A line longer than kMaxPiece comes in pieces; every piece
// after the first is marked as a continuation, so that callers looking for
// comments at the start of a line are not fooled by the middle of one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "metadata/ByteSource.h"

namespace macsys::icc {

class LineReader {
public:
    static constexpr size_t kMaxPiece = 32 * 1024;

    LineReader(ByteSource& src, uint64_t begin, uint64_t end) : src_(src), pos_(begin), end_(end) {}

    // The next line or piece, without its line end; valid until the next
    // call. False at the end of the range or when a read fails.
    bool Next(std::string_view& line, bool& continued);
    // Passes over `count` bytes from the current position (binary data).
    void Skip(uint64_t count) { pos_ = count < end_ - pos_ ? pos_ + count : end_; }

private:
    // How far a search for one line end has gone: no such byte lies from
    // the position of the search up to clearTo, and the next one is at hit
    // (kNone: not found yet). The position only moves forward.
    static constexpr uint64_t kNone = ~uint64_t(0);
    struct Scan {
        uint64_t clearTo = 0;
        uint64_t hit = kNone;
    };
    bool Fill();
    uint64_t FirstOf(char c, Scan& scan, const char* start, uint64_t to) const;

    ByteSource& src_;
    uint64_t pos_;
    uint64_t end_;
    std::vector<uint8_t> window_;
    uint64_t windowAt_ = 0;
    bool midLine_ = false;
    Scan lf_, cr_;
};

}  // namespace macsys::icc
