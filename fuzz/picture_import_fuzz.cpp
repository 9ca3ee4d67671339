// Any bytes as a picture file, through the host's import (the type sniffed
// from the bytes, then its format's reader). A picture is either imported
// with sound values or refused with an error.
#include <cmath>
#include <cstdint>

#include "fuzz_input_file.h"
#include "host/PictureImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zpfuzz::InputAsPath(data, size);
    std::string error;
    const auto picture = xthost::ImportPictureFile(path, &error);
    if (!picture ? error.empty()
                 : picture->fileType == 0 || !(picture->horizontalResolution > 0) ||
                       !(picture->verticalResolution > 0) ||
                       !std::isfinite(picture->horizontalResolution) ||
                       !std::isfinite(picture->verticalResolution))
        __builtin_trap();
    return 0;
}
