// Small images that tests write as files (icons, pictures).
#pragma once

#include <MacTypes.h>

#include <string>

namespace zptest {

// The bytes of a PNG of `size` x `size` pixels of one colour, 0xRRGGBB.
std::string OneColourPNG(UInt32 rgb, int size = 32);
// A `width` by `height` PNG of one colour.
std::string OneColourPNG(UInt32 rgb, int width, int height);

// An EPS header as the Mac writes it, lines ended by CR (where a
// "%%CyanPlate:" name ends): a bounding box 360 points wide, `comments`, and
// the image-data comment unless `imageData` is empty.
std::string MacEPS(const std::string& comments, const std::string& imageData);

// The plate comments of a DCS 1.0 main file whose plates are NAME.C and so on.
std::string DCS1Plates(const std::string& name);

}  // namespace zptest
