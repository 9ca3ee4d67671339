// Starting an application: through org.freedesktop.Application on the
// session bus for a DBusActivatable desktop entry, else by its Exec
// program. See platform/DesktopEntry.h.
#include <platform/DesktopEntry.h>

#include "desktop/session_bus.h"

namespace macsys {
namespace {

constexpr const char* kApplicationInterface = "org.freedesktop.Application";

// Open(as uris, a{sv} platform-data), or Activate(a{sv}) without a
// document. The platform data is empty: no startup notification here.
GVariant* RequestBody(const std::vector<std::string>& uris)
{
    GVariantBuilder platformData;
    g_variant_builder_init(&platformData, G_VARIANT_TYPE_VARDICT);
    if (uris.empty())
        return g_variant_new("(a{sv})", &platformData);
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE_STRING_ARRAY);
    for (const std::string& uri : uris)
        g_variant_builder_add(&list, "s", uri.c_str());
    return g_variant_new("(asa{sv})", &list, &platformData);
}

// unavailable when the session bus has no way to reach the application.
DesktopError OpenOnSessionBus(const LaunchPlan& plan)
{
    glib::ObjectPtr<GDBusConnection> bus = ConnectSessionBus();
    if (!bus)
        return DesktopError::unavailable;
    DesktopError result = DesktopError::unavailable;
    if (NameIsServed(bus.get(), plan.applicationId.c_str())) {
        const std::string path = ApplicationObjectPath(plan.applicationId);
        const bool sent = SendWithoutReply(
            bus.get(), plan.applicationId.c_str(), path.c_str(), kApplicationInterface,
            plan.uris.empty() ? "Activate" : "Open", RequestBody(plan.uris));
        result = sent ? DesktopError::none : DesktopError::launchFailed;
    }
    CloseSessionBus(bus.get());
    return result;
}

}  // namespace

DesktopError StartApplication(const LaunchPlan& plan)
{
    if (!plan.applicationId.empty()) {
        const DesktopError opened = OpenOnSessionBus(plan);
        if (opened != DesktopError::unavailable)
            return opened;
    }
    if (plan.argv.empty())
        return DesktopError::launchFailed;
    return SpawnDetached(plan);
}

}  // namespace macsys
