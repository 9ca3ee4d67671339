/*
 * Starts a private dbus-daemon and puts recording services on it. PrivateSessionBus runs the
 * daemon and learns its address through a pipe, and ScopedSessionBus also points the process's
 * environment at it. A RecordingBusService runs a GLib loop on its own thread, where OnMethodCall
 * turns a message into a Call and Record queues it under the mutex; WaitForCall takes it out on
 * the test's thread. Its constructor returns once the bus name has been won or lost, so ok() is
 * settled from then on.
 */
#include "support/session_bus.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace zptest {

PrivateSessionBus::PrivateSessionBus(const std::string& folder)
{
    const std::string config = folder + "/session-bus.conf";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the daemon reads it.
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                             "Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:path="
                          << folder
                          << "/session-bus</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n";
    const std::string configArg = "--config-file=" + config;
    // With --nofork the daemon stays this process's direct child, so pid_ is the process to
    // signal. The address goes to its standard output, which is the pipe read below.
    gchar* argv[] = {const_cast<gchar*>("dbus-daemon"), const_cast<gchar*>("--nofork"),
                     const_cast<gchar*>(configArg.c_str()), const_cast<gchar*>("--print-address=1"),
                     nullptr};
    gint out = -1;
    // Leaving the child unreaped lets the destructor wait for it; otherwise GLib starts it through
    // an intermediate process and waitpid has no such child.
    const auto flags = GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD);
    if (!g_spawn_async_with_pipes(nullptr, argv, nullptr, flags, nullptr, nullptr, &pid_, nullptr,
                                  &out, nullptr, nullptr)) {
        // A pid_ of 0 tells the destructor there is nothing to stop, and the empty address makes
        // ok() false.
        pid_ = 0;
        return;
    }
    // The daemon prints its address once it listens, then nothing more;
    // if it fails it exits and the pipe ends.
    std::string line;
    char c = 0;
    while (read(out, &c, 1) == 1 && c != '\n')
        line.push_back(c);
    close(out);
    address_ = line;
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Reaps the daemon, which leaves no zombie and means it is gone when the destructor
        // returns.
        waitpid(pid_, nullptr, 0);
        g_spawn_close_pid(pid_);
    }
}

// The old address is saved before it is replaced. hadAddress_ tells a variable that was unset from
// one that was empty, so the destructor can unset it again. If the bus did not start, the variable
// keeps its value.
ScopedSessionBus::ScopedSessionBus(const std::string& folder) : bus_(folder)
{
    if (const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS")) {
        hadAddress_ = true;
        previousAddress_ = address;
    }
    if (bus_.ok())
        g_setenv("DBUS_SESSION_BUS_ADDRESS", bus_.Address().c_str(), TRUE);
}

// This body runs before bus_ is destroyed, so the variable stops naming the private bus before its
// daemon is stopped.
ScopedSessionBus::~ScopedSessionBus()
{
    if (hadAddress_)
        g_setenv("DBUS_SESSION_BUS_ADDRESS", previousAddress_.c_str(), TRUE);
    else
        g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

namespace {

// GDBus checks incoming calls against this description and refuses wrong argument types before
// OnMethodCall is reached. No method here or in the next description has an out argument, so one
// empty reply suits them all.
constexpr const char* kFileManagerIntrospection =
    "<node>"
    "  <interface name='org.freedesktop.FileManager1'>"
    "    <method name='ShowItems'>"
    "      <arg type='as' name='URIs' direction='in'/>"
    "      <arg type='s' name='StartupId' direction='in'/>"
    "    </method>"
    "  </interface>"
    "</node>";

constexpr const char* kApplicationIntrospection =
    "<node>"
    "  <interface name='org.freedesktop.Application'>"
    "    <method name='Activate'>"
    "      <arg type='a{sv}' name='platform_data' direction='in'/>"
    "    </method>"
    "    <method name='Open'>"
    "      <arg type='as' name='uris' direction='in'/>"
    "      <arg type='a{sv}' name='platform_data' direction='in'/>"
    "    </method>"
    "    <method name='ActivateAction'>"
    "      <arg type='s' name='action_name' direction='in'/>"
    "      <arg type='av' name='parameter' direction='in'/>"
    "      <arg type='a{sv}' name='platform_data' direction='in'/>"
    "    </method>"
    "  </interface>"
    "</node>";

// Runs on the service thread, from its main loop. Strings are kept when the first argument is an
// array of strings, as for ShowItems and Open; Activate starts with a dictionary and
// ActivateAction with a single string, so they leave just the method name.
void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                  GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
{
    RecordingBusService::Call call;
    call.method = method;
    if (g_variant_n_children(parameters) > 0) {
        GVariant* first = g_variant_get_child_value(parameters, 0);
        if (g_variant_is_of_type(first, G_VARIANT_TYPE_STRING_ARRAY)) {
            GVariantIter iter;
            g_variant_iter_init(&iter, first);
            const gchar* item = nullptr;
            // The "&s" format lends a pointer into the variant; push_back copies the text before
            // `first` is released.
            while (g_variant_iter_next(&iter, "&s", &item))
                call.strings.push_back(item);
        }
        g_variant_unref(first);
    }
    // Queued before the reply is sent, so a caller that has its answer can count on the call being
    // recorded.
    static_cast<RecordingBusService*>(self)->Record(std::move(call));
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

}  // namespace

RecordingBusService::RecordingBusService(const std::string& busAddress, std::string name,
                                         std::string objectPath, std::string introspection)
    : name_(std::move(name)), objectPath_(std::move(objectPath)),
      introspection_(std::move(introspection))
{
    // A context of its own keeps the callbacks off the default one, so the test need not run a
    // main loop.
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    thread_ = std::thread(&RecordingBusService::Serve, this, busAddress);
    std::unique_lock lock(mutex_);
    // The predicate covers a thread that has already finished starting before this wait begins.
    changed_.wait(lock, [this] { return started_; });
}

void RecordingBusService::Serve(std::string address)
{
    // GDBus delivers an object's calls to the context that is the thread default at registration,
    // so this has to come first.
    g_main_context_push_thread_default(context_);
    const auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    GDBusConnection* bus =
        g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection_.c_str(), nullptr);
    bool owned = false;
    if (bus && node) {
        static const GDBusInterfaceVTable vtable = {OnMethodCall, nullptr, nullptr, {}};
        // The object is registered before the name is requested, so a client that sees the name
        // can call it at once.
        g_dbus_connection_register_object(bus, objectPath_.c_str(), node->interfaces[0], &vtable,
                                          this, nullptr, nullptr);
        // 4: DBUS_NAME_FLAG_DO_NOT_QUEUE; reply 1: now the primary owner.
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", name_.c_str(), 4u), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
        // An error or a timeout gives no reply, and `owned` stays false.
        if (reply) {
            guint32 result = 0;
            g_variant_get(reply, "(u)", &result);
            owned = result == 1;
            g_variant_unref(reply);
        }
    }
    {
        // started_ is set after a failure too; otherwise the constructor would wait for ever.
        std::lock_guard lock(mutex_);
        started_ = true;
        ready_ = owned;
    }
    changed_.notify_all();
    if (owned)
        g_main_loop_run(loop_);
    if (node)
        g_dbus_node_info_unref(node);
    if (bus) {
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
    }
    // Let the connection's last callbacks run before the context goes.
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_pop_thread_default(context_);
}

RecordingBusService::~RecordingBusService()
{
    // Quitting is queued on the context. A direct g_main_loop_quit that came just before
    // g_main_loop_run would be lost, and the join below would hang.
    g_main_context_invoke(
        context_,
        [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        loop_);
    // Serve uses the loop and the context up to its last line, so they are released after the
    // join.
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

void RecordingBusService::Record(Call call)
{
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    changed_.notify_all();
}

// Calls come out in order of arrival: if Open and then Activate are waiting, two calls return them
// in that order, without delay.
RecordingBusService::Call RecordingBusService::WaitForCall(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, limit, [this] { return !calls_.empty(); }))
        return {};
    Call first = std::move(calls_.front());
    calls_.erase(calls_.begin());
    return first;
}

FakeFileManager::FakeFileManager(const std::string& busAddress)
    : service_(busAddress, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
               kFileManagerIntrospection)
{
}

// The method name is dropped here, so a ShowItems call without URIs looks the same as a timeout.
std::vector<std::string> FakeFileManager::WaitForShowItems(std::chrono::milliseconds limit)
{
    return service_.WaitForCall(limit).strings;
}

FakeApplication::FakeApplication(const std::string& busAddress, const std::string& applicationId,
                                 const std::string& objectPath)
    : service_(busAddress, applicationId, objectPath, kApplicationIntrospection)
{
}

}  // namespace zptest
