// xthost run --window: the layout and the plug-in's windows on a real
// display. The toolkit lives in a library of its own (xthost-window.so, in
// LIBDIR/xthost/ when installed), loaded only when a window is asked for, so
// the other commands never load it.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace xthost {

class Host;
class Session;

struct WindowModeOptions {
    std::ostream* out = nullptr;  // what happens, as a session prints it
    // The session whose lines play on the window (--script), or null: a
    // person works the window until it is closed.
    Session* session = nullptr;
    int zoomPercent = 100;
};

// The library's one entry: shows the front document's layout window and
// runs until it is closed or the session ends. 0 on success; 1 when no
// display can be opened (with the reason in *error); 2 when the session
// failed (its error says why).
using RunWindowModeFunction = int (*)(Host& host, const WindowModeOptions& options,
                                      std::string* error);
inline constexpr const char* kRunWindowModeSymbol = "XthostRunWindowMode";

}  // namespace xthost
