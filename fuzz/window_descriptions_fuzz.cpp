// libFuzzer target: any bytes as a window description, through the
// parser. A description is either taken whole or refused with an error.
// Replay a case with `window_descriptions_fuzz CASE`; the corpus is
// fuzz/corpus/window_descriptions/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/WindowDescriptions.h"
#include "sanitizer_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    xthost::WindowDescriptions out;
    std::string error;
    bool parsed = xthost::ParseWindowDescriptions(text, "fuzz.nib", &out, &error);
    if (!parsed && error.empty())
        std::abort();  // a refusal always says why
    return 0;
}
