// The session bus: see desktop/session_bus.h.
//
// GIO's shared session bus (g_bus_get) is not used: with no bus address it
// would try to start one through dbus-launch, and it cannot be connected
// with a time limit.
#include "desktop/session_bus.h"

#include <sys/stat.h>

namespace macsys {
namespace {

constexpr int kTimeoutMs = 3000;

// The session bus address from the environment, or "" when the session has
// none: DBUS_SESSION_BUS_ADDRESS, else the socket $XDG_RUNTIME_DIR/bus.
std::string SessionBusAddress()
{
    const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    // A variable that is set but empty counts as absent, so the runtime folder is tried next.
    if (address && *address)
        return address;
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return {};
    const std::string socket = std::string(runtime) + "/bus";
    // A plain file or folder named bus is turned down here, before any connection is tried.
    struct stat info {};
    if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return {};
    // Characters such as a comma or semicolon separate parts of a D-Bus address, so the path has
    // to be escaped before it is put into one.
    return "unix:path=" + glib::TakeString(g_dbus_address_escape_value(socket.c_str()));
}

// `done` is separate from `connection` because a failed attempt also finishes, with `connection`
// still null.
struct PendingConnection {
    GDBusConnection* connection = nullptr;
    bool done = false;
};

void OnConnected(GObject*, GAsyncResult* result, gpointer data)
{
    auto* pending = static_cast<PendingConnection*>(data);
    pending->connection = g_dbus_connection_new_for_address_finish(result, nullptr);
    pending->done = true;
}

gboolean OnTimeout(gpointer cancellable)
{
    g_cancellable_cancel(G_CANCELLABLE(cancellable));
    return G_SOURCE_REMOVE;
}

// Connects to the bus at `address`, giving up after kTimeoutMs (a socket
// whose server accepts and then says nothing must not hang the host).
glib::ObjectPtr<GDBusConnection> ConnectWithTimeout(const std::string& address)
{
    // A private context, made the thread's default, has the asynchronous connect report back here.
    // Its callback runs in the loop below, without running the host's own main loop sources.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    glib::ObjectPtr<GCancellable> cancellable(g_cancellable_new());
    PendingConnection pending;
    // The message bus flag makes GIO send the Hello call that a bus expects before any other
    // message.
    const auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    g_dbus_connection_new_for_address(address.c_str(), flags, nullptr, cancellable.get(),
                                      OnConnected, &pending);
    GSource* timeout = g_timeout_source_new(kTimeoutMs);
    g_source_set_callback(timeout, OnTimeout, cancellable.get(), nullptr);
    g_source_attach(timeout, context);
    // Only OnConnected ends this loop. The timeout merely cancels the attempt, which then
    // completes with an error and calls OnConnected. So `pending`, which lives on this stack, is
    // still there when the callback writes to it.
    while (!pending.done)
        g_main_context_iteration(context, TRUE);
    // If the timer already fired, its source has been removed and destroying it again does
    // nothing. The reference from g_timeout_source_new must be dropped in either case.
    g_source_destroy(timeout);
    g_source_unref(timeout);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return glib::ObjectPtr<GDBusConnection>(pending.connection);
}

// Gives null on an error, a timeout or a reply of another type than `replyType`. A floating
// `arguments` is consumed by the call.
glib::VariantPtr CallBus(GDBusConnection* bus, const char* method, GVariant* arguments,
                         const char* replyType)
{
    return glib::VariantPtr(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
        arguments, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr,
        nullptr));
}

}  // namespace

glib::ObjectPtr<GDBusConnection> ConnectSessionBus()
{
    const std::string address = SessionBusAddress();
    if (address.empty())
        return nullptr;
    return ConnectWithTimeout(address);
}

void CloseSessionBus(GDBusConnection* bus)
{
    if (bus)
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
}

// Asks for a current owner first, then searches the names the bus can start. A failed first call
// is no answer, so the search still runs. With both calls timing out this can take about twice
// kTimeoutMs.
bool NameIsServed(GDBusConnection* bus, const char* name)
{
    glib::VariantPtr owned = CallBus(bus, "NameHasOwner", g_variant_new("(s)", name), "(b)");
    if (owned) {
        gboolean has = FALSE;
        g_variant_get(owned.get(), "(b)", &has);
        if (has)
            return true;
    }
    glib::VariantPtr activatable = CallBus(bus, "ListActivatableNames", nullptr, "(as)");
    if (!activatable)
        return false;
    GVariantIter* names = nullptr;
    g_variant_get(activatable.get(), "(as)", &names);
    bool found = false;
    const gchar* listed = nullptr;
    // "&s" lends a pointer into the reply instead of copying, so `listed` needs no freeing but is
    // valid only while `activatable` lives.
    while (!found && g_variant_iter_next(names, "&s", &listed))
        found = g_strcmp0(listed, name) == 0;
    g_variant_iter_free(names);
    return found;
}

bool SendWithoutReply(GDBusConnection* bus, const char* name, const char* objectPath,
                      const char* interface, const char* method, GVariant* body)
{
    glib::ObjectPtr<GDBusMessage> message(
        g_dbus_message_new_method_call(name, objectPath, interface, method));
    // The message takes over a floating body, so the caller must not release it.
    g_dbus_message_set_body(message.get(), body);
    g_dbus_message_set_flags(message.get(), G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED);
    if (!g_dbus_connection_send_message(bus, message.get(), G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                        nullptr))
        return false;
    // Sending only queues the message for GIO's worker thread. Without the flush, a caller that
    // closes the connection or exits at once could lose it.
    return g_dbus_connection_flush_sync(bus, nullptr, nullptr) != FALSE;
}

}  // namespace macsys
