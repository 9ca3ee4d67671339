// MyParseTIFF over any bytes, read from a file through the File Manager.
// Besides the sanitizers' checks: the only failure a readable file can give
// is eofErr, and every fork is closed again.
#include "fuzz_input_file.h"
#include "inspect/tiff_header_reader.h"

#include <platform/FaultInjection.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FSRef file = zpfuzz::InputAsFile(data, size);
    short photometric, unit, compression;
    long numerator, denominator;
    const OSErr err =
        MyParseTIFF(file, &photometric, &numerator, &denominator, &unit, &compression);
    if ((err != noErr && err != eofErr) || macsys::OpenForkCount() != 0) {
        __builtin_trap();
    }
    return 0;
}
