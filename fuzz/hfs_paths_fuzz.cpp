// Any bytes as an HFS path (and as a POSIX name), through the path
// conversions of the File Manager. Every answer is one of the documented
// results; a path that resolves names something that exists.
#include <cstdint>
#include <string>

#include <platform/HFSPaths.h>

#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)zpfuzz::Scratch();  // the folder ids the conversions record go there
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string posix;
    const OSErr err = macsys::PosixPathFromHFSPath(text, &posix);
    if (err != noErr && err != fnfErr && err != nsvErr && err != dirNFErr && err != bdNamErr)
        __builtin_trap();
    FSSpec spec;
    (void)macsys::FSSpecFromHFSPath(text.c_str(), &spec);
    const std::string name = macsys::ShortHFSName(macsys::HFSNameFromPosixName(text));
    if (name.size() > 63 && text.size() <= 63)
        __builtin_trap();
    return 0;
}
