// GIF pictures: the logical screen size of the header.
#include "document/import/Readers.h"

namespace xthost::import {

bool ReadGIF(const FileBytes& file, ImportedPicture* picture, std::string* error)
{
    unsigned char header[10];  // signature and version, logical screen width and height
    if (!file.readExact(0, sizeof header, header)) {
        *error = "GIF file shorter than its header";
        return false;
    }
    picture->pixelWidth = LittleEndian16(header + 6);
    picture->pixelHeight = LittleEndian16(header + 8);
    if (picture->pixelWidth == 0 || picture->pixelHeight == 0) {
        *error = "GIF file without a size";
        return false;
    }
    picture->colourSpace = kColourSpaceIndexed;
    return true;
}

}  // namespace xthost::import
