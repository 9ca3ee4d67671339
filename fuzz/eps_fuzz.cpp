// MyParsePhotoshopEPS over any bytes, read from a file through the File
// Manager. The PostScript offset comes from a DOS-binary EPS header when the
// input has one (as the host takes it), else 0. Besides the sanitizers'
// checks: only the specified results (found, not found, numbers cut by the
// end of the bytes read, or a failure), a plate name of at most 254
// characters, and no fork or handle left behind.
#include "fuzz_input_file.h"
#include "inspect/photoshop_eps_reader.h"

#include <platform/FaultInjection.h>

#include "core/Registration.h"
#include "host/Host.h"

// The reader compares words through the host, so the plug-in runs in a
// stand-in host for the whole run.
static bool StartHost()
{
    static xthost::Host host(xthost::HostOptions{.generation = HOST_GENERATION});
    std::string error;
    return host.runLinkedPlugin(&XTActivateCallback, ZP_PLUGIN_BUNDLE, &error);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = StartHost();
    if (!started)
        __builtin_trap();
    long offset = 0;
    if (size >= 8 && data[0] == 0xC5 && data[1] == 0xD0 && data[2] == 0xD3 && data[3] == 0xC6) {
        offset = SInt32(UInt32(data[4]) | UInt32(data[5]) << 8 | UInt32(data[6]) << 16 |
                        UInt32(data[7]) << 24);
    }
    const long handles = macsys::LiveHandleCount();
    const FSRef file = zpfuzz::InputAsFile(data, size);
    long width, depth, mode, pad, block;
    unsigned char cyan[256];
    const OSErr err =
        MyParsePhotoshopEPSForKeyword(reinterpret_cast<const unsigned char*>("\x0b%ImageData:"),
                                      offset, file, &width, &depth, &mode, &pad, &block, cyan);
    if ((err != noErr && err != -1 && err != eofErr && err != memFullErr && err != posErr) ||
        cyan[0] > 254 || macsys::OpenForkCount() != 0 || macsys::LiveHandleCount() != handles) {
        __builtin_trap();
    }
    return 0;
}
