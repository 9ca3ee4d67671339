// The org.freedesktop.FileManager1 request: see desktop/file_manager.h.
#include "desktop/file_manager.h"

#include "desktop/session_bus.h"

#include <sys/stat.h>

namespace macsys {
namespace {

constexpr const char* kFileManagerName = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";

bool SendShowItems(GDBusConnection* bus, const std::string& uri)
{
    // The ^as format reads a null-terminated array, so the closing nullptr marks the end of the
    // one-item list.
    const gchar* uris[] = {uri.c_str(), nullptr};
    return SendWithoutReply(bus, kFileManagerName, kFileManagerPath, kFileManagerName, "ShowItems",
                            g_variant_new("(^ass)", uris, ""));
}

}  // namespace

DesktopError CheckRevealItem(const std::string& path)
{
    if (!g_path_is_absolute(path.c_str()))
        return DesktopError::badArgument;
    struct stat info {};
    // lstat looks at the link itself, so a dangling symlink passes; stat would report it as
    // missing.
    return lstat(path.c_str(), &info) == 0 ? DesktopError::none : DesktopError::notFound;
}

bool FileManagerOnSessionBus()
{
    glib::ObjectPtr<GDBusConnection> bus = ConnectSessionBus();
    if (!bus)
        return false;
    const bool served = NameIsServed(bus.get(), kFileManagerName);
    CloseSessionBus(bus.get());
    return served;
}

DesktopError ShowItemInFileManager(const std::string& path)
{
    const std::string uri = glib::TakeString(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    if (uri.empty())
        return DesktopError::badArgument;
    glib::ObjectPtr<GDBusConnection> bus = ConnectSessionBus();
    if (!bus)
        return DesktopError::unavailable;
    // Nothing is sent unless the name is served, and the result is held so that the bus is closed
    // on either outcome.
    const bool sent = NameIsServed(bus.get(), kFileManagerName) && SendShowItems(bus.get(), uri);
    CloseSessionBus(bus.get());
    return sent ? DesktopError::none : DesktopError::unavailable;
}

}  // namespace macsys
