// Any bytes as a plug-in module, through the header checks the host makes
// before it hands a module to the loader. The checks read only bytes that
// the file has, and the file on disk gets the answer its bytes in memory get.
#include <cstdint>
#include <cstring>

#include "host/ModuleArchitecture.h"

#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string inMemory = xthost::WhyModuleIsCutShort(
        [&](std::uint64_t offset, void* out, std::size_t wanted) {
            if (offset > size || wanted > size - offset)
                __builtin_trap();  // a read past the end of the file
            std::memcpy(out, data + offset, wanted);
            return true;
        },
        size);
    const std::string path = zpfuzz::InputAsPath(data, size, "module");
    if (xthost::WhyModuleIsCutShort(path) != inMemory)
        __builtin_trap();
    // A whole module has a whole header, so its architecture can be told.
    if (inMemory.empty() && !xthost::ReadModuleArchitecture(path))
        __builtin_trap();
    return 0;
}
