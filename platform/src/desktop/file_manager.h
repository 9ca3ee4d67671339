// Revealing an item through the session's file manager over D-Bus.
#pragma once

#include <platform/DesktopBackend.h>

#include <string>

namespace macsys {

// What every backend checks before a reveal: an absolute path (badArgument)
// to an item that is there, a symlink counting as the item (notFound).
DesktopError CheckRevealItem(const std::string& path);

// True when the session bus has a file manager, running or activatable.
bool FileManagerOnSessionBus();

// Sends org.freedesktop.FileManager1.ShowItems for `path` (which must exist)
// when the session bus has a file manager, running or activatable; does not
// wait for it to act. unavailable when there is no session bus or no file
// manager on it. Never waits more than a few seconds for the bus, and never
// starts a bus of its own.
DesktopError ShowItemInFileManager(const std::string& path);

}  // namespace macsys
