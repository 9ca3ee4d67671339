// JPEG pictures through libjpeg: size, JFIF density and colour space from
// the header, no image data. libjpeg reports a fatal error by calling
// error_exit, which here jumps back to the reader; nothing with a destructor
// lives between the setjmp and the calls that may jump.
#include <csetjmp>
#include <cstdio>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "document/import/Readers.h"

namespace xthost::import {

namespace {

struct ErrorManager {
    jpeg_error_mgr manager;  // first, so libjpeg's pointer is also ours
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

struct HeaderFields {
    JDIMENSION width = 0, height = 0;
    J_COLOR_SPACE colourSpace = JCS_UNKNOWN;
    bool sawJFIF = false;
    UINT8 densityUnit = 0;
    UINT16 xDensity = 0, yDensity = 0;
};

// Reads the header of `file` into `fields`; false with libjpeg's message.
bool ReadHeader(std::FILE* file, HeaderFields* fields, char* message)
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ErrorExit;
    errors.manager.output_message = IgnoreMessage;
    errors.message[0] = '\0';
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    fields->width = info.image_width;
    fields->height = info.image_height;
    fields->colourSpace = info.jpeg_color_space;
    fields->sawJFIF = info.saw_JFIF_marker != 0;
    fields->densityUnit = info.density_unit;
    fields->xDensity = info.X_density;
    fields->yDensity = info.Y_density;
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

bool ReadJPEG(const std::filesystem::path& path, ImportedPicture* picture, std::string* error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *error = "cannot be opened";
        return false;
    }
    HeaderFields fields;
    char message[JMSG_LENGTH_MAX] = {};
    bool read = ReadHeader(file, &fields, message);
    std::fclose(file);
    if (!read) {
        *error = std::string("not a readable JPEG: ") + message;
        return false;
    }
    picture->pixelWidth = fields.width;
    picture->pixelHeight = fields.height;
    // JFIF density unit 1 is dots per inch, 2 dots per centimetre; 0 (or no
    // JFIF segment) gives only the aspect, and the picture is taken at 72.
    if (fields.sawJFIF && (fields.densityUnit == 1 || fields.densityUnit == 2) &&
        fields.xDensity != 0 && fields.yDensity != 0) {
        double perInch = fields.densityUnit == 2 ? 2.54 : 1.0;
        picture->horizontalResolution = fields.xDensity * perInch;
        picture->verticalResolution = fields.yDensity * perInch;
    }
    switch (fields.colourSpace) {
    case JCS_GRAYSCALE: picture->colourSpace = kColourSpaceGrey; break;
    case JCS_RGB:
    case JCS_YCbCr: picture->colourSpace = kColourSpaceRGB; break;
    case JCS_CMYK:
    case JCS_YCCK: picture->colourSpace = kColourSpaceCMYK; break;
    default: break;
    }
    return true;
}

}  // namespace xthost::import
