// The session bus, as the desktop services reach it: a private connection
// made for each request, with a time limit, and the few calls they make.
#pragma once

#include "desktop/glib_util.h"

#include <string>

namespace macsys {

// A connection to the session bus named by the environment
// (DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus), or nullptr when
// the session has none or it does not answer within a few seconds. Never
// starts a bus of its own. Close it with CloseSessionBus.
glib::ObjectPtr<GDBusConnection> ConnectSessionBus();
void CloseSessionBus(GDBusConnection* bus);

// True when `name` has an owner on the bus, or the bus can start one.
bool NameIsServed(GDBusConnection* bus, const char* name);

// Sends a method call that expects no reply, and waits only until it has
// left this process.
bool SendWithoutReply(GDBusConnection* bus, const char* name, const char* objectPath,
                      const char* interface, const char* method, GVariant* body);

}  // namespace macsys
