// Photoshop previews: the composite image at the end of a PSD or PSB file
// (raw or PackBits rows, channel after channel), for bitmap, grey, indexed,
// RGB, CMYK, duotone, Lab and multichannel pictures of 1, 8 or 16 bits
// (Lab, duotone and multichannel are shown as the grey of their first
// channel). One row of each channel is read at a time; every offset comes
// from the file and is checked against its size first.
#include <algorithm>
#include <array>

#include "document/import/PreviewDecode.h"

namespace xthost::import {

namespace {

enum Mode : std::uint16_t {
    kBitmap = 0,
    kGrey = 1,
    kIndexed = 2,
    kRGB = 3,
    kCMYK = 4,
    kMultichannel = 7,
    kDuotone = 8,
    kLab = 9,
};

struct Layout {
    bool large = false;  // PSB: 4-byte row counts, 8-byte layer section length
    std::uint16_t channels = 0;
    std::uint32_t height = 0, width = 0;
    std::uint16_t depth = 0;
    std::uint16_t mode = 0;
    std::array<unsigned char, 768> palette = {};
    std::uint64_t imageData = 0;  // the compression field of the composite
};

// Reads a big-endian length at `*at` of `size` bytes and steps past it and
// the section it measures; false when the section ends past the file.
bool SkipSection(const FileBytes& file, std::uint64_t* at, int size,
                 std::uint64_t* length = nullptr)
{
    unsigned char bytes[8];
    if (!file.readExact(*at, size, bytes))
        return false;
    std::uint64_t value = size == 8
                              ? std::uint64_t(BigEndian32(bytes)) << 32 | BigEndian32(bytes + 4)
                              : BigEndian32(bytes);
    *at += size;
    if (value > file.size() - *at)
        return false;
    if (length != nullptr)
        *length = value;
    *at += value;
    return true;
}

bool ReadLayout(const FileBytes& file, Layout* layout)
{
    unsigned char header[26];
    if (!file.readExact(0, sizeof header, header) || BigEndian32(header) != 0x38425053)
        return false;
    std::uint16_t version = BigEndian16(header + 4);
    if (version != 1 && version != 2)
        return false;
    layout->large = version == 2;
    layout->channels = BigEndian16(header + 12);
    layout->height = BigEndian32(header + 14);
    layout->width = BigEndian32(header + 18);
    layout->depth = BigEndian16(header + 22);
    layout->mode = BigEndian16(header + 24);
    std::uint64_t at = sizeof header;
    std::uint64_t colourData = 0;
    std::uint64_t colourStart = at + 4;
    if (!SkipSection(file, &at, 4, &colourData))  // colour mode data (the palette)
        return false;
    if (layout->mode == kIndexed &&
        (colourData < 768 || !file.readExact(colourStart, 768, layout->palette.data())))
        return false;
    if (!SkipSection(file, &at, 4) ||                    // image resources
        !SkipSection(file, &at, layout->large ? 8 : 4))  // layers and masks
        return false;
    layout->imageData = at;
    return true;
}

// How many channels a mode's pixels are made of.
int ChannelsOf(std::uint16_t mode)
{
    switch (mode) {
    case kRGB: return 3;
    case kCMYK: return 4;
    case kBitmap:
    case kGrey:
    case kIndexed:
    case kMultichannel:
    case kDuotone:
    case kLab: return 1;
    default: return 0;
    }
}

// Unpacks one PackBits row into `out` (rowBytes); false when it is short
// or runs over.
bool UnpackBits(const std::vector<unsigned char>& in, std::vector<unsigned char>& out)
{
    std::size_t i = 0, o = 0;
    while (o < out.size()) {
        if (i >= in.size())
            return false;
        auto n = static_cast<signed char>(in[i++]);
        if (n >= 0) {
            std::size_t count = std::size_t(n) + 1;
            if (i + count > in.size() || o + count > out.size())
                return false;
            std::copy_n(in.begin() + std::ptrdiff_t(i), count, out.begin() + std::ptrdiff_t(o));
            i += count;
            o += count;
        } else if (n != -128) {
            std::size_t count = std::size_t(1 - n);
            if (i >= in.size() || o + count > out.size())
                return false;
            std::fill_n(out.begin() + std::ptrdiff_t(o), count, in[i++]);
            o += count;
        }
    }
    return true;
}

// The 8-bit value of sample `x` of an unpacked row.
unsigned Sample(const std::vector<unsigned char>& row, std::uint16_t depth, std::uint32_t x)
{
    switch (depth) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;  // 1 is black
    case 16: return row[std::size_t(x) * 2];                   // the high byte
    default: return row[x];
    }
}

// The layout of a composite image this reader decodes, and its compression
// (0 raw, 1 PackBits); false when the header shows it is not one.
bool ReadableComposite(const FileBytes& file, Layout* layout, std::uint16_t* compression)
{
    if (!file.ok() || !ReadLayout(file, layout) || !PreviewableSize(layout->width, layout->height))
        return false;
    int used = ChannelsOf(layout->mode);
    bool depthFits =
        layout->mode == kBitmap ? layout->depth == 1 : layout->depth == 8 || layout->depth == 16;
    if (used == 0 || used > layout->channels || !depthFits ||
        (layout->mode == kIndexed && layout->depth != 8))
        return false;
    unsigned char compressionField[2];
    if (!file.readExact(layout->imageData, 2, compressionField))
        return false;
    *compression = BigEndian16(compressionField);
    return *compression <= 1;  // ZIP-compressed composites are not read
}

// Where each row of the channels used starts in the file, and its packed
// length; false when the rows do not fit in the file.
struct CompositeRows {
    std::vector<std::uint64_t> start;
    std::vector<std::uint32_t> packed;
};
bool LocateRows(const FileBytes& file, const Layout& layout, std::uint16_t compression,
                std::uint64_t rowBytes, CompositeRows* rows)
{
    const int used = ChannelsOf(layout.mode);
    const std::uint64_t allRows = std::uint64_t(layout.height) * layout.channels;
    const std::uint64_t data = layout.imageData + 2;
    rows->start.resize(std::size_t(used) * layout.height);
    rows->packed.resize(rows->start.size());
    if (compression == 0) {
        if (allRows * rowBytes > file.size() - std::min(file.size(), data))
            return false;
        for (std::size_t r = 0; r < rows->start.size(); ++r) {
            rows->start[r] = data + r * rowBytes;
            rows->packed[r] = static_cast<std::uint32_t>(rowBytes);
        }
        return true;
    }
    const int countSize = layout.large ? 4 : 2;
    if (allRows * countSize > file.size() - std::min(file.size(), data))
        return false;
    std::vector<unsigned char> counts = file.read(data, std::size_t(allRows) * countSize);
    std::uint64_t at = data + allRows * countSize;
    for (std::size_t r = 0; r < rows->start.size(); ++r) {
        const unsigned char* field = &counts[r * countSize];
        std::uint32_t length = countSize == 4 ? BigEndian32(field) : BigEndian16(field);
        if (length > file.size() - std::min(file.size(), at))
            return false;
        rows->start[r] = at;
        rows->packed[r] = length;
        at += length;
    }
    return true;
}

std::uint64_t RowBytes(const Layout& layout)
{
    return layout.depth == 1 ? (std::uint64_t(layout.width) + 7) / 8
                             : std::uint64_t(layout.width) * (layout.depth / 8);
}

}  // namespace

std::optional<PreviewSize> PhotoshopPreviewSize(const FileBytes& file)
{
    // The rows are located too, as a file cut short shows by them.
    Layout layout;
    std::uint16_t compression = 0;
    CompositeRows rows;
    if (!ReadableComposite(file, &layout, &compression) ||
        !LocateRows(file, layout, compression, RowBytes(layout), &rows))
        return std::nullopt;
    return PreviewSize{layout.width, layout.height};
}

std::shared_ptr<const PreviewPixels> DecodePhotoshopPreview(const FileBytes& file)
{
    Layout layout;
    std::uint16_t compression = 0;
    CompositeRows rows;
    if (!ReadableComposite(file, &layout, &compression) ||
        !LocateRows(file, layout, compression, RowBytes(layout), &rows))
        return nullptr;
    const std::uint64_t rowBytes = RowBytes(layout);
    const int used = ChannelsOf(layout.mode);
    const std::vector<std::uint64_t>& start = rows.start;
    const std::vector<std::uint32_t>& packed = rows.packed;

    PreviewReducer reducer(layout.width, layout.height);
    std::vector<std::vector<unsigned char>> channel(used, std::vector<unsigned char>(rowBytes));
    std::vector<unsigned char> rgb(std::size_t(layout.width) * 3);
    for (std::uint32_t y = 0; y < layout.height; ++y) {
        for (int c = 0; c < used; ++c) {
            std::size_t r = std::size_t(c) * layout.height + y;
            if (compression == 0) {
                if (!file.readExact(start[r], rowBytes, channel[c].data()))
                    return nullptr;
            } else if (!UnpackBits(file.read(start[r], packed[r]), channel[c])) {
                return nullptr;
            }
        }
        for (std::uint32_t x = 0; x < layout.width; ++x) {
            unsigned char* out = &rgb[std::size_t(x) * 3];
            if (layout.mode == kRGB) {
                for (int c = 0; c < 3; ++c)
                    out[c] = static_cast<unsigned char>(Sample(channel[c], layout.depth, x));
            } else if (layout.mode == kCMYK) {
                // Photoshop stores inks inverted: 255 is no ink.
                unsigned k = Sample(channel[3], layout.depth, x);
                for (int c = 0; c < 3; ++c)
                    out[c] = static_cast<unsigned char>(
                        (Sample(channel[c], layout.depth, x) * k + 127) / 255);
            } else if (layout.mode == kIndexed) {
                unsigned index = channel[0][x];
                for (int c = 0; c < 3; ++c)
                    out[c] = layout.palette[std::size_t(c) * 256 + index];
            } else {
                out[0] = out[1] = out[2] =
                    static_cast<unsigned char>(Sample(channel[0], layout.depth, x));
            }
        }
        reducer.addRow(rgb.data());
    }
    return reducer.finish();
}

}  // namespace xthost::import
