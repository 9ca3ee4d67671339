// The host's picture import over any bytes, previews included: the file
// type is sniffed, the header read and the pixels decoded by libtiff,
// libjpeg, libpng or the Photoshop composite reader. Besides the
// sanitizers' checks: a preview is never larger than the largest side and
// always holds width x height pixels.
#include "fuzz_input_file.h"
#include "host/PictureImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    auto picture = xthost::ImportPictureFile(zpfuzz::InputAsPath(data, size), &error);
    if (picture && picture->preview) {
        const xthost::PreviewPixels& preview = *picture->preview;
        if (preview.width == 0 || preview.height == 0 || preview.width > xthost::kPreviewMaxSide ||
            preview.height > xthost::kPreviewMaxSide ||
            preview.argb.size() != size_t(preview.width) * preview.height) {
            __builtin_trap();
        }
    }
    return 0;
}
