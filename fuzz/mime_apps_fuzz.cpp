// Any bytes as the user's mimeapps.list, in an XDG tree of two installed
// applications, through the default-application rules. An answer is always
// the entry file of an installed application of the tree.
#include <cstdint>
#include <string>

#include <platform/MimeApps.h>

#include "fuzz_input_file.h"

namespace {

const char kEntry[] = "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true %f\n"
                      "MimeType=image/tiff;image/jpeg;\n";

macsys::XdgDirs FuzzTree()
{
    const std::string& root = zpfuzz::Scratch().folder();
    for (const char* id : {"viewer.desktop", "vendor/editor.desktop"})
        zpfuzz::Scratch().WriteNamed(std::string("data/applications/") + id,
                                     reinterpret_cast<const uint8_t*>(kEntry), sizeof kEntry - 1);
    macsys::WriteMimeInfoCache(root + "/data/applications");
    macsys::XdgDirs dirs;
    dirs.configHome = root + "/config";
    dirs.dataHome = root + "/data";
    dirs.currentDesktops = {"GNOME"};
    return dirs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const macsys::XdgDirs dirs = FuzzTree();
    zpfuzz::InputAsPath(data, size, "config/mimeapps.list");
    zpfuzz::InputAsPath(data, size, "data/applications/gnome-mimeapps.list");
    // One lookup an input: the lists were written just now, so every lookup
    // reads the whole tree again (a reading that soon after a change is not
    // kept). The length picks the type: one the entries claim, one only a
    // list can name, and one nobody handles.
    static const char* const kTypes[] = {"image/tiff", "image/png", "application/octet-stream"};
    const auto found = macsys::FindDefaultApplication(dirs, kTypes[size % 3]);
    if (found.ok() && found.value.rfind(dirs.dataHome + "/applications/", 0) != 0)
        __builtin_trap();
    return 0;
}
