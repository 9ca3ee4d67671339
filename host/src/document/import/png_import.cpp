// PNG pictures through libpng: size, pHYs resolution and colour type from
// the chunks before the image data. libpng reports errors by jumping back to
// png_jmpbuf; nothing with a destructor lives in the function that sets it.
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "document/import/Readers.h"

namespace xthost::import {

namespace {

struct HeaderFields {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    bool hasPhys = false;
    png_uint_32 xPerUnit = 0, yPerUnit = 0;
    int unit = 0;
};

// libpng requires an error handler not to return, so this one keeps the text and jumps to the
// setjmp in ReadHeader. The error pointer is the caller's message buffer, which must hold
// kLibraryMessageSize bytes.
void KeepError(png_structp png, png_const_charp text)
{
    auto* message = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(message, kLibraryMessageSize, "%s", text);
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

bool ReadHeader(std::FILE* file, HeaderFields* fields, char* message)
{
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, message, KeepError, IgnoreWarning);
    if (png == nullptr) {
        std::snprintf(message, kLibraryMessageSize, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(message, kLibraryMessageSize, "out of memory");
        return false;
    }
    // This must precede the first call that reads, as KeepError jumps here. Both pointers are set
    // before it and not changed until they are destroyed, so they are still valid after a jump,
    // and the message is already filled in.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    // Reads up to the first image data chunk. pHYs has to come before that, so its values are
    // known once this returns.
    png_read_info(png, info);
    fields->width = png_get_image_width(png, info);
    fields->height = png_get_image_height(png, info);
    fields->bitDepth = png_get_bit_depth(png, info);
    fields->colourType = png_get_color_type(png, info);
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    // The result is 0 when the file has no pHYs chunk; hasPhys then stays false and the resolution
    // is left alone.
    if (png_get_pHYs(png, info, &x, &y, &unit) != 0) {
        fields->hasPhys = true;
        fields->xPerUnit = x;
        fields->yPerUnit = y;
        fields->unit = unit;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool ReadPNG(const FileBytes& bytes, ImportedPicture* picture, std::string* error)
{
    HeaderFields fields;
    if (!ReadHeaderFromStream(bytes, "PNG", error, [&](std::FILE* file, char* message) {
            return ReadHeader(file, &fields, message);
        }))
        return false;
    picture->pixelWidth = fields.width;
    picture->pixelHeight = fields.height;
    // Only pHYs in pixels per metre gives a resolution; an unknown unit gives
    // the aspect alone.
    if (fields.hasPhys && fields.unit == PNG_RESOLUTION_METER && fields.xPerUnit != 0 &&
        fields.yPerUnit != 0) {
        // An inch is 0.0254 metres, so 2835 pixels per metre give 2835 * 0.0254 = 72.009 dots per
        // inch.
        picture->horizontalResolution = fields.xPerUnit * 0.0254;
        picture->verticalResolution = fields.yPerUnit * 0.0254;
    }
    switch (fields.colourType) {
    case PNG_COLOR_TYPE_GRAY:
        // Only grey without alpha at one bit per pixel counts as a bitmap. Depths 2 to 16 are
        // grey, and a palette picture of one bit stays indexed.
        picture->oneBit = fields.bitDepth == 1;
        picture->colourSpace = picture->oneBit ? kColourSpaceBitmap : kColourSpaceGrey;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: picture->colourSpace = kColourSpaceGrey; break;
    case PNG_COLOR_TYPE_PALETTE: picture->colourSpace = kColourSpaceIndexed; break;
    // What remains is truecolour, with or without alpha.
    default: picture->colourSpace = kColourSpaceRGB; break;
    }
    return true;
}

}  // namespace xthost::import
