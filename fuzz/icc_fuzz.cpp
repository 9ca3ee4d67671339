// libFuzzer target: any bytes as a picture file, through the reader of the
// embedded ICC profile and its description. Replay a case with
// `icc_fuzz CASE`; the corpus is fuzz/corpus/icc/.
#include <cstddef>
#include <cstdint>

#include "platform/IccProfile.h"
#include "sanitizer_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The profile alone as well, so lcms2's side is reached from any bytes.
    (void)macsys::IccDescriptionFromBytes(data, size);
    (void)macsys::IccProfileDescription(data, size);
    return 0;
}
