// PNG previews through libpng: every colour type expanded to 8-bit RGB,
// transparency laid over white (the paper), read row by row. An interlaced
// picture is read whole (its passes need every row), up to a size.
//
// libpng reports a fatal error by jumping back to the setjmp of
// png_jmpbuf; what lives across the jump is on the heap, reached through a
// pointer that does not change after setjmp.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "document/import/PreviewDecode.h"

namespace xthost::import {

namespace {

// The largest interlaced picture read whole, in pixels (48 MiB of RGB).
constexpr std::uint64_t kLargestInterlaced = std::uint64_t(16) << 20;

struct Decoding {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<unsigned char> rows;
    std::optional<PreviewReducer> reducer;
    bool failed = true;  // until the decoding returned without a jump
};

// libpng's messages are not printed; an error jumps back to the setjmp.
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Quiet(png_structp, png_const_charp) {}

void Decode(Decoding* d, std::FILE* file)
{
    png_structp png = d->png;
    png_infop info = d->info;
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (!PreviewableSize(width, height))
        return;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_color_16 white = {0, 255, 255, 255, 255};
    png_set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_channels(png, info) != 3 || png_get_bit_depth(png, info) != 8)
        return;
    std::size_t rowBytes = std::size_t(width) * 3;
    d->reducer.emplace(width, height);
    if (passes == 1) {
        d->rows.resize(rowBytes);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, d->rows.data(), nullptr);
            d->reducer->addRow(d->rows.data());
        }
    } else {
        if (std::uint64_t(width) * height > kLargestInterlaced)
            return;
        d->rows.resize(rowBytes * height);
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y)
                png_read_row(png, &d->rows[rowBytes * y], nullptr);
        for (png_uint_32 y = 0; y < height; ++y)
            d->reducer->addRow(&d->rows[rowBytes * y]);
    }
    png_read_end(png, nullptr);
}

}  // namespace

std::optional<PreviewSize> PNGPreviewSize(const FileBytes& file)
{
    // The signature, then the IHDR chunk: its length and type, width,
    // height, bit depth, colour type, compression, filter and interlace.
    unsigned char header[29];
    if (!file.readExact(0, sizeof header, header) || std::memcmp(header + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const std::uint32_t width = BigEndian32(header + 16), height = BigEndian32(header + 20);
    if (!PreviewableSize(width, height) ||
        (header[28] != 0 && std::uint64_t(width) * height > kLargestInterlaced))
        return std::nullopt;
    return PreviewSize{width, height};
}

std::shared_ptr<const PreviewPixels> DecodePNGPreview(const FileBytes& bytes)
{
    std::FILE* file = bytes.openStream();
    if (file == nullptr)
        return nullptr;
    auto decoding = std::make_unique<Decoding>();
    Decoding* const d = decoding.get();
    d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (d->png != nullptr)
        d->info = png_create_info_struct(d->png);
    if (d->info != nullptr && setjmp(png_jmpbuf(d->png)) == 0) {
        Decode(d, file);
        d->failed = false;
    }
    png_destroy_read_struct(&d->png, d->info != nullptr ? &d->info : nullptr, nullptr);
    std::fclose(file);
    if (d->failed || !d->reducer)
        return nullptr;
    return d->reducer->finish();
}

}  // namespace xthost::import
