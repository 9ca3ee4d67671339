// TIFF pictures through libtiff: the first directory's size, resolution and
// colour space, and its preview from the same open. libtiff's messages are
// kept for the import error instead of going to stderr.
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>

#include "document/import/PreviewDecode.h"
#include "document/import/Readers.h"
#include "document/import/TiffClient.h"

namespace xthost::import {

namespace {

// libtiff's message is a printf format of its own.
__attribute__((format(printf, 4, 0))) int KeepMessage(TIFF*, void* user, const char*,
                                                      const char* format, va_list args)
{
    auto* message = static_cast<std::string*>(user);
    // Only the first message is kept; one that comes later, for instance while the preview is
    // decoded, leaves it as it is.
    if (message->empty()) {
        char text[512];
        // A longer message is cut to 511 characters and still ends in a null.
        std::vsnprintf(text, sizeof text, format, args);
        *message = text;
    }
    return 1;  // handled: libtiff prints nothing
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Tells the colour space from the photometric tag, with the sample count deciding where the tag
// alone is ambiguous. Separated inks with 3 samples give multichannel, with 5 (CMYK and an extra
// channel) CMYK. Nothing is returned for an interpretation not listed.
std::optional<UInt32> ColourSpaceOf(uint16_t photometric, uint16_t bitsPerSample,
                                    uint16_t samplesPerPixel)
{
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        return bitsPerSample == 1 && samplesPerPixel == 1 ? kColourSpaceBitmap : kColourSpaceGrey;
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_YCBCR: return kColourSpaceRGB;
    case PHOTOMETRIC_PALETTE: return kColourSpaceIndexed;
    case PHOTOMETRIC_SEPARATED:
        return samplesPerPixel >= 4 ? kColourSpaceCMYK : kColourSpaceMultichannel;
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
    case PHOTOMETRIC_ITULAB: return kColourSpaceLab;
    default: return std::nullopt;
    }
}

}  // namespace

bool ReadTIFF(const FileBytes& file, ImportedPicture* picture, std::string* error)
{
    std::string message;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, KeepMessage, &message);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, nullptr);
    TIFFByteRange range{&file, 0, file.size()};
    TIFF* tiff = OpenTIFFRange(&range, file.path().c_str(), options);
    TIFFOpenOptionsFree(options);
    if (tiff == nullptr) {
        *error = "not a readable TIFF: " + (message.empty() ? "libtiff refused it" : message);
        return false;
    }
    uint32_t width = 0, height = 0;
    uint16_t bitsPerSample = 1, samplesPerPixel = 1, photometric = 0xFFFF;
    uint16_t unit = RESUNIT_INCH;
    float xResolution = 0, yResolution = 0;
    bool sized = TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) == 1 &&
                 TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) == 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    bool hasPhotometric = TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
    bool hasX = TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xResolution) == 1;
    bool hasY = TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &yResolution) == 1;
    if (sized)
        picture->preview = TIFFPreview(tiff, file);
    TIFFClose(tiff);
    if (!sized) {
        *error = "TIFF without image width or length";
        return false;
    }
    picture->pixelWidth = width;
    picture->pixelHeight = height;
    // Without a unit (1) the numbers only give the aspect: the picture is
    // taken at 72 dpi, as when the tags are missing.
    double perInch = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    if (unit != RESUNIT_NONE) {
        if (hasX)
            picture->horizontalResolution = xResolution * perInch;
        if (hasY)
            picture->verticalResolution = yResolution * perInch;
        if (hasX && !hasY)
            picture->verticalResolution = picture->horizontalResolution;
        if (hasY && !hasX)
            picture->horizontalResolution = picture->verticalResolution;
    }
    picture->oneBit = bitsPerSample == 1 && samplesPerPixel == 1;
    if (hasPhotometric)
        picture->colourSpace = ColourSpaceOf(photometric, bitsPerSample, samplesPerPixel);
    return true;
}

}  // namespace xthost::import
