// Any bytes as the plug-in's preferences file, loaded by GetPreferences in a
// stand-in host: the record is taken only when it is one of this build, the
// file is closed again whatever it holds, and the plug-in never misuses the
// host.
#include <cstdint>
#include <cstring>

#include <platform/FaultInjection.h>

#include "apps/Preferences.h"
#include "core/Registration.h"
#include "fuzz_input_file.h"
#include "host/Host.h"

static xthost::Host& StartedHost()
{
    static xthost::Host host(xthost::HostOptions{.generation = HOST_GENERATION,
                                                 .configHome = zpfuzz::Scratch().folder()});
    static const bool started = [] {
        std::string error;
        return host.runLinkedPlugin(&XTActivateCallback, ZP_PLUGIN_BUNDLE, &error);
    }();
    if (!started)
        __builtin_trap();
    return host;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    xthost::Host& host = StartedHost();
    host.log().clear();  // the records of one input, not of the whole run
    host.services().reportedErrors().clear();
    (void)zpfuzz::Scratch().WriteNamed(
        std::filesystem::relative(
            host.services().namedFiles().pathFor("Tolme Zorvane Pro Preferences"),
            zpfuzz::Scratch().folder())
            .string(),
        data, size);
    std::memset(&G_USERPREFS, 0xA5, sizeof G_USERPREFS);
    GetPreferences();
    if (G_USERPREFS.postAppCount < 0 || G_USERPREFS.postAppCount > kPostAppListMax ||
        host.services().namedFiles().openCount() != 0 || host.log().firstMisuse())
        __builtin_trap();
    return 0;
}
