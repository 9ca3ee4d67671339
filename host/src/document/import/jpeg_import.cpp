// JPEG pictures through libjpeg: size, JFIF density and colour space from
// the header, no image data. libjpeg reports a fatal error by calling
// error_exit, which here jumps back to the reader; nothing with a destructor
// lives between the setjmp and the calls that may jump.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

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
    // The resolution of the EXIF block (APP1), in dots per inch; 0 when it
    // has none or gives only the aspect.
    double exifX = 0, exifY = 0;
};

// The unsigned number of `size` (2 or 4) bytes at `p`, in the byte order
// of a TIFF structure.
std::uint32_t Number(const unsigned char* p, int size, bool bigEndian)
{
    if (size == 2)
        return bigEndian ? BigEndian16(p) : LittleEndian16(p);
    return bigEndian ? BigEndian32(p) : LittleEndian32(p);
}

// XResolution, YResolution and ResolutionUnit of the first directory of the
// EXIF block `data` ("Exif\0\0" and a TIFF structure), as cameras and
// editors write them; every offset is checked against the block's size.
void ReadExifResolution(const unsigned char* data, std::size_t size, HeaderFields* fields)
{
    if (size < 6 + 8 || std::memcmp(data, "Exif\0\0", 6) != 0)
        return;
    const unsigned char* tiff = data + 6;
    const std::size_t length = size - 6;
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!(big || (tiff[0] == 'I' && tiff[1] == 'I')) || Number(tiff + 2, 2, big) != 42)
        return;
    const std::uint64_t directory = Number(tiff + 4, 4, big);
    if (directory + 2 > length)
        return;
    const unsigned count = Number(tiff + directory, 2, big);
    double x = 0, y = 0;
    unsigned unit = 2;  // inches unless the block says otherwise
    for (unsigned i = 0; i < count; ++i) {
        const std::uint64_t entry = directory + 2 + 12 * std::uint64_t(i);
        if (entry + 12 > length)
            return;
        const unsigned char* e = tiff + entry;
        const unsigned tag = Number(e, 2, big), type = Number(e + 2, 2, big);
        if (tag == 0x0128 && type == 3) {  // ResolutionUnit, SHORT
            unit = Number(e + 8, 2, big);
        } else if ((tag == 0x011A || tag == 0x011B) && type == 5) {  // X/YResolution, RATIONAL
            const std::uint64_t at = Number(e + 8, 4, big);
            if (at + 8 > length)
                continue;
            const std::uint32_t numerator = Number(tiff + at, 4, big);
            const std::uint32_t denominator = Number(tiff + at + 4, 4, big);
            const double value = denominator != 0 ? double(numerator) / denominator : 0;
            (tag == 0x011A ? x : y) = value;
        }
    }
    if (unit != 2 && unit != 3)
        return;  // 1: no unit, the numbers are only the aspect
    const double perInch = unit == 3 ? 2.54 : 1.0;
    fields->exifX = x * perInch;
    fields->exifY = y * perInch;
}

// Reads the header of `file` into `fields`; false with libjpeg's message
// (JMSG_LENGTH_MAX bytes at most).
static_assert(JMSG_LENGTH_MAX <= kLibraryMessageSize);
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
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next)
        if (marker->marker == JPEG_APP0 + 1 && fields->exifX == 0)
            ReadExifResolution(marker->data, marker->data_length, fields);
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

bool ReadJPEG(const FileBytes& bytes, ImportedPicture* picture, std::string* error)
{
    HeaderFields fields;
    if (!ReadHeaderFromStream(bytes, "JPEG", error, [&](std::FILE* file, char* message) {
            return ReadHeader(file, &fields, message);
        }))
        return false;
    picture->pixelWidth = fields.width;
    picture->pixelHeight = fields.height;
    // JFIF density unit 1 is dots per inch, 2 dots per centimetre; 0 (or no
    // JFIF segment) gives only the aspect. Then the EXIF block's resolution
    // holds, as cameras and many editors write only that one; without
    // either the picture is taken at 72. Below 1 dpi an EXIF resolution is
    // none, as a Photoshop one is (a third of a dot per inch is no scan).
    const double exifX = fields.exifX >= 1 ? fields.exifX : 0;
    const double exifY = fields.exifY >= 1 ? fields.exifY : 0;
    if (fields.sawJFIF && (fields.densityUnit == 1 || fields.densityUnit == 2) &&
        fields.xDensity != 0 && fields.yDensity != 0) {
        double perInch = fields.densityUnit == 2 ? 2.54 : 1.0;
        picture->horizontalResolution = fields.xDensity * perInch;
        picture->verticalResolution = fields.yDensity * perInch;
    } else if (exifX > 0 && exifY > 0) {
        picture->horizontalResolution = exifX;
        picture->verticalResolution = exifY;
    } else if (exifX > 0 || exifY > 0) {
        picture->horizontalResolution = picture->verticalResolution = std::max(exifX, exifY);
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
