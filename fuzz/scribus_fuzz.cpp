// Any bytes as a Scribus document, plain or gzip-compressed, through the
// Scribus reader. A document is either loaded whole or refused with an error
// naming the file, the place and the fault. Relative picture paths are taken
// from the scratch folder, so a fuzzed document can only name files there or
// absolute paths, which are only read.
#include <cstdint>
#include <string_view>

#include "fuzz_input_file.h"
#include "host/ScribusFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    xthost::LayoutError error;
    const auto loaded =
        xthost::ParseScribus(bytes, zpfuzz::Scratch().folder() + "/fuzz.sla", &error);
    if (!loaded && (error.file.empty() || error.place.empty() || error.fault.empty()))
        __builtin_trap();
    return 0;
}
