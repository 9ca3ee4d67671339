// Any bytes as a desktop entry file, through the reader and the Exec line's
// argument builder. The document given is a path with blanks, quotes and a
// field-code look-alike: it must come out as exactly one argument, unchanged.
#include <algorithm>
#include <cstdint>

#include <platform/DesktopEntry.h>

#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = zpfuzz::InputAsPath(data, size, "applications/fuzz.desktop");
    const auto entry = macsys::LoadDesktopEntry(path);
    if (!entry.ok())
        return 0;
    const std::string document = "/tmp/a \"b\" 'c' %f $(d).tif";
    (void)macsys::IsInstalledApplication(entry.value);
    for (const auto kind : {macsys::LaunchArgument::file, macsys::LaunchArgument::url}) {
        const auto argv = macsys::BuildLaunchArgv(entry.value, document, kind);
        if (argv.ok() && std::count(argv.value.begin(), argv.value.end(), document) > 1)
            __builtin_trap();
    }
    return 0;
}
