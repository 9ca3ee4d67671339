// Any bytes as a desktop entry file, through the reader and the Exec line's
// argument builder. The document given is a path with blanks, quotes and a
// field-code look-alike: it must come out as exactly one argument, unchanged.
// The same entry is built again with a plain path, so that an argument that
// only looks like the document (the entry's own name, through %c, may be
// that very text) is told from the document's own.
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
    const std::string plain = "/tmp/plain.tif";
    (void)macsys::IsInstalledApplication(entry.value);
    for (const auto kind : {macsys::LaunchArgument::file, macsys::LaunchArgument::url}) {
        const auto argv = macsys::BuildLaunchArgv(entry.value, document, kind);
        const auto plainArgv = macsys::BuildLaunchArgv(entry.value, plain, kind);
        if (argv.ok() != plainArgv.ok())
            __builtin_trap();
        if (!argv.ok())
            continue;
        // Split or multiplied, the document would change the vector's length.
        if (argv.value.size() != plainArgv.value.size())
            __builtin_trap();
        size_t documents = 0;
        for (size_t i = 0; i < argv.value.size(); ++i)
            documents += argv.value[i] == document && plainArgv.value[i] == plain;
        if (documents > 1)
            __builtin_trap();
    }
    return 0;
}
