// A private D-Bus session bus and a stand-in file manager on it, so reveal
// requests can be tested without the user's session.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zptest
{

// A dbus-daemon of its own, listening in `folder`, with no services to
// activate. Stopped (the one process it started) on destruction.
class PrivateSessionBus
{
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

// Owns org.freedesktop.FileManager1 on a bus and records the items of every
// ShowItems call. Serves calls on a thread of its own.
class FakeFileManager
{
public:
    explicit FakeFileManager(const std::string& busAddress);
    ~FakeFileManager();
    FakeFileManager(const FakeFileManager&) = delete;
    FakeFileManager& operator=(const FakeFileManager&) = delete;

    bool ok() const { return ready_; }
    // The URIs of the next ShowItems call, or empty when none came in time.
    std::vector<std::string> WaitForShowItems(std::chrono::milliseconds limit);

    // Called from GDBus on the service thread.
    void Record(std::vector<std::string> uris);

private:
    void Serve(std::string address);

    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool ready_ = false;
    std::vector<std::vector<std::string>> calls_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    std::thread thread_;
};

} // namespace zptest
