// Any bytes as an xthost session script, run over the sample layout in a
// stand-in host with the plug-in linked in and a recorded desktop, so that
// nothing is launched, opened or revealed and the desktop's questions are
// answered from an empty sandbox. A failed script says why, and no script
// makes the plug-in misuse the host; the windows it opened are closed at the
// end of the input. One host (with the plug-in loaded once) serves every
// input, but each input starts from the same state: the sample layout
// opened afresh and no settings saved. An input's coverage, and a failure
// it finds, then depend on that input alone, as libFuzzer's feedback and a
// saved failing input need; carried over, the layouts and settings one input
// left made the next one's paths depend on the order the inputs ran in.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include <platform/DesktopBackend.h>
#include <platform/RecordingBackend.h>

#include "core/Registration.h"
#include "fuzz_input_file.h"
#include "host/Host.h"
#include "host/LayoutFile.h"
#include "host/RecordedDesktop.h"
#include "host/Session.h"

namespace {

struct FuzzHost {
    macsys::RecordingBackend lookups;
    xthost::RecordedDesktop desktop{&lookups};
    macsys::ScopedDesktopBackend scope{desktop};
    xthost::Host host{xthost::HostOptions{.generation = HOST_GENERATION,
                                          .configHome = zpfuzz::Scratch().folder()}};

    // The sample layout as read once, with its pictures imported; each
    // input gets a copy of it.
    xthost::LoadedLayout sample;

    FuzzHost()
    {
        xthost::LayoutError fault;
        std::optional<xthost::LoadedLayout> loaded = xthost::LoadLayoutFile(
            std::string(ZP_SOURCE_DIR) + "/examples/sample-layout.json", &fault);
        std::string error;
        if (!loaded || !host.runLinkedPlugin(&XTActivateCallback, ZP_PLUGIN_BUNDLE, &error))
            __builtin_trap();
        sample = std::move(*loaded);
        Reset();
    }

    // Every layout the last input opened is closed, the settings it saved
    // are removed, and a copy of the sample layout is opened for the next.
    // Done at the end of an input rather than at the start of the next, so
    // that what an input allocates it also frees: libFuzzer runs an input
    // that ends with more allocations than it freed a second time, and then
    // scans for leaks, which nearly halved the rate when each input freed
    // the layouts of the one before it.
    void Reset()
    {
        while (const xthost::Document* document = host.workspace().documents().current())
            host.workspace().closeLayout(document->id());
        std::error_code ignored;
        std::filesystem::remove_all(zpfuzz::Scratch().folder() + "/xthost", ignored);
        host.openLayout(xthost::LoadedLayout{std::make_unique<xthost::Document>(*sample.document),
                                             sample.xtensions});
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzHost fuzz;
    {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        std::ostringstream out;
        xthost::Session::Options options;
        options.snapshots = zpfuzz::Scratch().folder();
        options.desktop = &fuzz.desktop;
        xthost::Session session(fuzz.host, in, out, "fuzz.session", options);
        if ((!session.run() && session.error().empty()) || fuzz.host.log().firstMisuse())
            __builtin_trap();
    }
    // Cleared now rather than before the next input, so that what an input
    // allocates it also frees and libFuzzer's leak check stays quiet.
    fuzz.host.log().clear();
    fuzz.desktop.recording().ClearRecords();
    fuzz.Reset();
    return 0;
}
