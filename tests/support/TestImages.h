// Small images that tests write as files (icons, pictures).
#pragma once

#include <MacTypes.h>

#include <string>

namespace zptest {

// The bytes of a PNG of `size` x `size` pixels of one colour, 0xRRGGBB.
std::string OneColourPNG(UInt32 rgb, int size = 32);

}  // namespace zptest
