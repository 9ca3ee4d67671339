// A private D-Bus session bus and stand-ins for the services the desktop
// layer asks on it (a file manager, a D-Bus-activatable application), so
// reveals and launches can be tested without the user's session.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zptest {

// A dbus-daemon of its own, listening in `folder`, with no services to
// activate. Stopped (the one process it started) on destruction.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const std::string& folder);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool ok() const { return !address_.empty(); }
    const std::string& Address() const { return address_; }

private:
    GPid pid_ = 0;
    std::string address_;
};

// A private bus that is this process's session bus while it lives:
// DBUS_SESSION_BUS_ADDRESS names it, and is put back as it was at the end.
class ScopedSessionBus {
public:
    explicit ScopedSessionBus(const std::string& folder);
    ~ScopedSessionBus();
    ScopedSessionBus(const ScopedSessionBus&) = delete;
    ScopedSessionBus& operator=(const ScopedSessionBus&) = delete;

    bool ok() const { return bus_.ok(); }
    const std::string& Address() const { return bus_.Address(); }

private:
    PrivateSessionBus bus_;
    bool hadAddress_ = false;
    std::string previousAddress_;
};

// Owns a name on a bus, serves one interface at one object path and
// records every call: the method and the strings of its first argument
// when that is an array of strings. Serves calls on a thread of its own.
class RecordingBusService {
public:
    struct Call {
        std::string method;
        std::vector<std::string> strings;
    };

    // `introspection` is the D-Bus XML of one <node> with one <interface>.
    RecordingBusService(const std::string& busAddress, std::string name, std::string objectPath,
                        std::string introspection);
    ~RecordingBusService();
    RecordingBusService(const RecordingBusService&) = delete;
    RecordingBusService& operator=(const RecordingBusService&) = delete;

    bool ok() const { return ready_; }
    // The next call; an empty method when none came in time.
    Call WaitForCall(std::chrono::milliseconds limit);

    // Called from GDBus on the service thread.
    void Record(Call call);

private:
    void Serve(std::string address);

    const std::string name_;
    const std::string objectPath_;
    const std::string introspection_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool ready_ = false;
    std::vector<Call> calls_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    std::thread thread_;
};

// Owns org.freedesktop.FileManager1 and records the items of every
// ShowItems call.
class FakeFileManager {
public:
    explicit FakeFileManager(const std::string& busAddress);

    bool ok() const { return service_.ok(); }
    // The URIs of the next ShowItems call, or empty when none came in time.
    std::vector<std::string> WaitForShowItems(std::chrono::milliseconds limit);

private:
    RecordingBusService service_;
};

// A running D-Bus-activatable application: owns its application id and
// serves org.freedesktop.Application (Activate, Open, ActivateAction) at
// `objectPath` (the freedesktop rules derive it from the id:
// "org.example.Viewer" serves at "/org/example/Viewer").
class FakeApplication {
public:
    FakeApplication(const std::string& busAddress, const std::string& applicationId,
                    const std::string& objectPath);

    bool ok() const { return service_.ok(); }
    // The next call ("Open" with its URIs, "Activate", ...).
    RecordingBusService::Call WaitForCall(std::chrono::milliseconds limit)
    {
        return service_.WaitForCall(limit);
    }

private:
    RecordingBusService service_;
};

}  // namespace zptest
