// Any bytes as a layout file, through the layout reader. A layout is either
// loaded whole or refused with an error naming the file, the place and the
// fault. Picture paths are taken from the scratch folder, so a fuzzed layout
// can only name files there or absolute paths, which are only read.
#include <cstdint>
#include <string_view>

#include "fuzz_input_file.h"
#include "host/LayoutFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    xthost::LayoutError error;
    const auto loaded =
        xthost::ParseLayout(text, zpfuzz::Scratch().folder() + "/fuzz.json", &error);
    if (!loaded && (error.file.empty() || error.fault.empty()))
        __builtin_trap();
    return 0;
}
