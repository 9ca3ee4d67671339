// Which decoder makes a picture's preview, and the reduction that every
// decoder feeds its rows into.
#include "document/import/PreviewDecode.h"

#include <algorithm>

namespace xthost {

namespace {

// The preview side for a source side, the longer source side being `longer`.
std::uint32_t Reduced(std::uint32_t side, std::uint32_t longer)
{
    // A picture that already fits keeps its size; nothing is enlarged.
    if (longer <= kPreviewMaxSide)
        return side;
    // Adding half the divisor rounds to nearest, and the product is formed in 64 bits so that it
    // cannot overflow. If the maximum were 1000, a side of 3000 in a picture 4000 long would give
    // 3002000 / 4000 = 750. A very thin picture still keeps one pixel across.
    std::uint64_t scaled = (std::uint64_t(side) * kPreviewMaxSide + longer / 2) / longer;
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(scaled, 1));
}

}  // namespace

Preview::Preview(std::shared_ptr<const PreviewPixels> pixels)
    : width_(pixels->width), height_(pixels->height), pixels_(std::move(pixels))
{
}

Preview::Preview(std::uint32_t width, std::uint32_t height, Decode decode)
    : width_(width), height_(height), decode_(std::move(decode))
{
}

std::shared_ptr<const PreviewPixels> Preview::pixels() const
{
    if (decode_) {
        Decode decode = std::move(decode_);
        decode_ = nullptr;  // tried once, whatever it gives
        std::shared_ptr<const PreviewPixels> made = decode();
        if (made != nullptr && made->width == width_ && made->height == height_)
            pixels_ = std::move(made);
    }
    return pixels_;
}

namespace import {

PreviewSize PreviewSizeFor(std::uint32_t width, std::uint32_t height)
{
    std::uint32_t longer = std::max(width, height);
    return {Reduced(width, longer), Reduced(height, longer)};
}

bool PreviewableSize(std::uint64_t width, std::uint64_t height)
{
    constexpr std::uint64_t kLargestSide = std::uint64_t(1) << 20;
    constexpr std::uint64_t kLargestArea = std::uint64_t(1) << 28;
    // The sides are tested first, so the product is at most 2^40 and cannot wrap. A picture of
    // 16384 by 16384 is exactly at the area limit and passes.
    return width >= 1 && height >= 1 && width <= kLargestSide && height <= kLargestSide &&
           width * height <= kLargestArea;
}

PreviewReducer::PreviewReducer(std::uint32_t width, std::uint32_t height)
    : width_(width), height_(height), out_(std::make_shared<PreviewPixels>())
{
    PreviewSize size = PreviewSizeFor(width, height);
    out_->width = size.width;
    out_->height = size.height;
    out_->argb.resize(std::size_t(out_->width) * out_->height);
    if (out_->width == width && out_->height == height)
        return;  // nothing to reduce
    column_.resize(width);
    for (std::uint32_t x = 0; x < width; ++x)
        column_[x] = static_cast<std::uint32_t>(std::uint64_t(x) * out_->width / width);
    sums_.assign(std::size_t(out_->width) * 3, 0);
    counts_.assign(out_->width, 0);
}

void PreviewReducer::addRow(const unsigned char* rgb)
{
    if (rowsAdded_ >= height_)
        return;
    if (out_->width == width_ && out_->height == height_) {
        // A picture that fits is its own preview: each row is copied, with
        // no sums to divide.
        std::uint32_t* row = &out_->argb[std::size_t(rowsAdded_++) * width_];
        for (std::uint32_t x = 0; x < width_; ++x)
            row[x] = 0xFF000000u | std::uint32_t(rgb[x * 3]) << 16 |
                     std::uint32_t(rgb[x * 3 + 1]) << 8 | rgb[x * 3 + 2];
        return;
    }
    auto target = static_cast<std::uint32_t>(std::uint64_t(rowsAdded_) * out_->height / height_);
    if (target != outRow_) {
        flushRow();
        outRow_ = target;
    }
    for (std::uint32_t x = 0; x < width_; ++x) {
        std::uint64_t* sum = &sums_[std::size_t(column_[x]) * 3];
        sum[0] += rgb[x * 3];
        sum[1] += rgb[x * 3 + 1];
        sum[2] += rgb[x * 3 + 2];
        counts_[column_[x]]++;
    }
    if (++rowsAdded_ == height_)
        flushRow();
}

void PreviewReducer::flushRow()
{
    std::uint32_t* row = &out_->argb[std::size_t(outRow_) * out_->width];
    for (std::uint32_t x = 0; x < out_->width; ++x) {
        std::uint64_t n = std::max<std::uint64_t>(counts_[x], 1);
        const std::uint64_t* sum = &sums_[std::size_t(x) * 3];
        // The mean rounded to nearest: a sum of 10 over 4 pixels gives (10 + 2) / 4 = 3.
        auto channel = [&](int c) { return static_cast<std::uint32_t>((sum[c] + n / 2) / n); };
        row[x] = 0xFF000000u | channel(0) << 16 | channel(1) << 8 | channel(2);
    }
    // Sums and counts serve one output row at a time and must be zero before the next one starts.
    std::fill(sums_.begin(), sums_.end(), 0);
    std::fill(counts_.begin(), counts_.end(), 0);
}

std::shared_ptr<const PreviewPixels> PreviewReducer::finish()
{
    // A decoder that stopped early has left output rows unwritten, so it gets no preview rather
    // than a partial one.
    if (rowsAdded_ < height_)
        return nullptr;
    return out_;
}

std::shared_ptr<const Preview> DeferredPreview(const FileBytes& file, PreviewSize size,
                                               PreviewDecoder decode)
{
    PreviewSize shown = PreviewSizeFor(size.width, size.height);
    if (std::shared_ptr<const std::vector<unsigned char>> bytes = file.heldBytes()) {
        return std::make_shared<const Preview>(
            shown.width, shown.height, [path = file.path(), bytes = std::move(bytes), decode]() {
                FileBytes held(path, bytes);
                return decode(held);
            });
    }
    return std::make_shared<const Preview>(shown.width, shown.height,
                                           [path = file.path(), identity = file.identity(),
                                            decode]() -> std::shared_ptr<const PreviewPixels> {
                                               FileBytes again(path);
                                               if (!again.ok() || !(again.identity() == identity))
                                                   return nullptr;
                                               return decode(again);
                                           });
}

std::shared_ptr<const Preview> PreviewFor(const FileBytes& file, const ImportedPicture& picture)
{
    std::optional<PreviewSize> size;
    PreviewDecoder decode = nullptr;
    switch (picture.fileType) {
    case kTIFFType: return nullptr;  // ReadTIFF made it on the TIFF it opened
    case kJPEGType:
        size = JPEGPreviewSize(picture.pixelWidth, picture.pixelHeight);
        decode = DecodeJPEGPreview;
        break;
    case kPNGType:
        size = PNGPreviewSize(file);
        decode = DecodePNGPreview;
        break;
    case kPhotoshopType:
        size = PhotoshopPreviewSize(file);
        decode = DecodePhotoshopPreview;
        break;
    case kEPSType:
        // Only a DOS binary EPS file carries pixels: its TIFF preview, whose
        // size is known only once it is read.
        if (picture.eps && picture.eps->previewLength != 0) {
            std::shared_ptr<const PreviewPixels> pixels =
                DecodeTIFFPreview(file, picture.eps->previewOffset, picture.eps->previewLength);
            return pixels ? std::make_shared<const Preview>(std::move(pixels)) : nullptr;
        }
        return nullptr;
    default: return nullptr;  // GIF and PICT: no decoder here
    }
    if (!size)
        return nullptr;
    return DeferredPreview(file, *size, decode);
}

}  // namespace import
}  // namespace xthost
