// The host's picture import over any bytes, previews included: the file
// type is sniffed, the header read and the pixels decoded by libtiff,
// libjpeg, libpng or the Photoshop composite reader. Besides the
// sanitizers' checks: a preview is never larger than the largest side,
// always holds width x height pixels, and its pixels (decoded when asked
// for) are of the size it gave before.
#include "fuzz_input_file.h"
#include "host/PictureImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    auto picture = xthost::ImportPictureFile(zpfuzz::InputAsPath(data, size), &error);
    if (picture && picture->preview) {
        const xthost::Preview& promised = *picture->preview;
        if (promised.width() == 0 || promised.height() == 0 ||
            promised.width() > xthost::kPreviewMaxSide ||
            promised.height() > xthost::kPreviewMaxSide)
            __builtin_trap();
        if (auto pixels = promised.pixels()) {
            if (pixels->width != promised.width() || pixels->height != promised.height() ||
                pixels->argb.size() != size_t(pixels->width) * pixels->height)
                __builtin_trap();
        }
    }
    return 0;
}
