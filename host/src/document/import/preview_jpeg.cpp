// JPEG previews through libjpeg, which reduces by 1/2, 1/4 or 1/8 while it
// decodes (scaled DCT), so a large photograph is never held whole. CMYK and
// YCCK pictures come out as CMYK and are turned into RGB here; Adobe's
// files store their inks inverted.
//
// libjpeg reports a fatal error by calling error_exit, which jumps back
// here; what lives across the jump is on the heap, reached through a
// pointer that does not change after setjmp.
#include <csetjmp>
#include <cstdio>
#include <memory>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "document/import/PreviewDecode.h"

namespace xthost::import {

namespace {

struct Decoding {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    std::vector<unsigned char> row;
    std::vector<unsigned char> rgb;
    std::optional<PreviewReducer> reducer;
    bool failed = true;  // until the decoding returned without a jump
};

[[noreturn]] void ErrorExit(j_common_ptr info)
{
    std::longjmp(static_cast<Decoding*>(info->client_data)->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

// The largest reduction that keeps the longer side at least the preview's.
unsigned ScaleDenominator(JDIMENSION width, JDIMENSION height)
{
    JDIMENSION longer = std::max(width, height);
    unsigned denominator = 1;
    while (denominator < 8 && longer / (denominator * 2) >= kPreviewMaxSide)
        denominator *= 2;
    return denominator;
}

void CMYKToRGB(const unsigned char* cmyk, std::size_t pixels, bool inverted, unsigned char* rgb)
{
    for (std::size_t i = 0; i < pixels; ++i) {
        unsigned k = inverted ? cmyk[i * 4 + 3] : 255u - cmyk[i * 4 + 3];
        for (int c = 0; c < 3; ++c) {
            unsigned ink = inverted ? cmyk[i * 4 + c] : 255u - cmyk[i * 4 + c];
            rgb[i * 3 + c] = static_cast<unsigned char>((ink * k + 127) / 255);
        }
    }
}

void Decode(Decoding* d, std::FILE* file)
{
    jpeg_decompress_struct& info = d->info;
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (!PreviewableSize(info.image_width, info.image_height))
        return;  // the whole picture is decoded, however much it is reduced
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = ScaleDenominator(info.image_width, info.image_height);
    jpeg_start_decompress(&info);
    if (!PreviewableSize(info.output_width, info.output_height) ||
        info.output_components != (cmyk ? 4 : 3)) {
        jpeg_abort_decompress(&info);
        return;
    }
    d->row.resize(std::size_t(info.output_width) * info.output_components);
    d->rgb.resize(std::size_t(info.output_width) * 3);
    d->reducer.emplace(info.output_width, info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {d->row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            break;
        if (cmyk) {
            CMYKToRGB(d->row.data(), info.output_width, info.saw_Adobe_marker != 0, d->rgb.data());
            d->reducer->addRow(d->rgb.data());
        } else {
            d->reducer->addRow(d->row.data());
        }
    }
    jpeg_finish_decompress(&info);
}

}  // namespace

std::optional<PreviewSize> JPEGPreviewSize(std::uint32_t width, std::uint32_t height)
{
    if (!PreviewableSize(width, height))
        return std::nullopt;
    // libjpeg rounds a reduced side up.
    const unsigned denominator = ScaleDenominator(width, height);
    PreviewSize decoded{(width + denominator - 1) / denominator,
                        (height + denominator - 1) / denominator};
    if (!PreviewableSize(decoded.width, decoded.height))
        return std::nullopt;
    return decoded;
}

std::shared_ptr<const PreviewPixels> DecodeJPEGPreview(const FileBytes& bytes)
{
    std::FILE* file = bytes.openStream();
    if (file == nullptr)
        return nullptr;
    auto decoding = std::make_unique<Decoding>();
    Decoding* const d = decoding.get();
    d->info.err = jpeg_std_error(&d->errors);
    d->errors.error_exit = ErrorExit;
    d->errors.output_message = IgnoreMessage;
    d->info.client_data = d;
    if (setjmp(d->jump) == 0) {
        jpeg_create_decompress(&d->info);
        Decode(d, file);
        d->failed = false;
    }
    jpeg_destroy_decompress(&d->info);
    std::fclose(file);
    if (d->failed || !d->reducer)
        return nullptr;
    return d->reducer->finish();
}

}  // namespace xthost::import
