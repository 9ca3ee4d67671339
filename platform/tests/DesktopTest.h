// What the desktop services' tests share: the backend under test (GIO on a
// sandbox of XDG folders, or the recording backend), lookups of the GIO
// backend in a child process, sample documents and entries, and the main()
// that runs the child. Each program that includes it tests one part
// (mime_apps_test.cpp, desktop_backends_test.cpp, gio_backend_test.cpp,
// recording_backend_test.cpp).
//
// GIO reads the XDG folders once per process, so every lookup of the GIO
// backend and of GIO itself over a sandbox runs in a child process (the test
// program, started with kChildFlag) whose whole environment is that
// sandbox's. DesktopTestMain() also points the program's own folders at a
// sandbox before GIO is first used.
#pragma once

#include <Sound.h>
#include <platform/DesktopBackend.h>
#include <platform/DesktopEntry.h>
#include <platform/MimeApps.h>
#include <platform/RecordingBackend.h>

#include "support/CaseName.h"
#include "support/CommandLine.h"
#include "support/FileEdits.h"
#include "support/OwnHome.h"
#include "support/desktop_sandbox.h"
#include "support/session_bus.h"

#include <gtest/gtest.h>

#include <gio/gdesktopappinfo.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <thread>

using macsys::AppIcon;
using macsys::DesktopError;
using macsys::DesktopResult;
using macsys::XdgSandbox;
using Scope = macsys::XdgSandbox::Scope;
using Argv = std::vector<std::string>;

namespace {

namespace {

constexpr auto kWait = std::chrono::seconds(10);
constexpr const char* kChildFlag = "--gio-child";

// ---------------------------------------------------------------------------
// The GIO backend in a child process

inline int RunGioChild(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const std::string op = argv[2], arg = argv[3];
    macsys::DesktopBackend& gio = macsys::GioDesktopBackend();
    DesktopResult<std::string> answer;
    if (op == "default-app") {
        answer = gio.DefaultApplicationFor(arg);
    } else if (op == "gio-default") {
        // GIO's own answer, which the backend's must equal.
        auto type = macsys::ContentTypeOfFile(arg);
        GAppInfo* app =
            type.ok() ? g_app_info_get_default_for_type(type.value.c_str(), FALSE) : nullptr;
        const char* file = app != nullptr && G_IS_DESKTOP_APP_INFO(app)
                               ? g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(app))
                               : nullptr;
        answer = file != nullptr ? DesktopResult<std::string>{DesktopError::none, file}
                                 : DesktopResult<std::string>{DesktopError::noApplication, {}};
        if (app != nullptr)
            g_object_unref(app);
    } else if (op == "open-url") {
        answer = gio.OpenUrl(arg);
    } else {
        return 2;
    }
    std::printf("%s\n%s\n", macsys::DesktopErrorName(answer.error), answer.value.c_str());
    return 0;
}

inline DesktopError ErrorNamed(const std::string& name)
{
    for (int e = 0; e <= int(DesktopError::cancelled); ++e) {
        if (name == macsys::DesktopErrorName(DesktopError(e)))
            return DesktopError(e);
    }
    ADD_FAILURE() << "unknown error name from the child: " << name;
    return DesktopError::none;
}

inline DesktopResult<std::string> AskGioChild(const XdgSandbox& sandbox, const std::string& op,
                                              const std::string& arg)
{
    std::vector<std::string> argv = zptest::ProgramWords(zptest::SelfPath());
    argv.insert(argv.end(), {kChildFlag, op, arg});
    auto out = zptest::RunProgram(argv, sandbox.Environment());
    if (!out) {
        ADD_FAILURE() << "the GIO child for " << op << " " << arg << " failed";
        return {DesktopError::unavailable, {}};
    }
    const size_t newline = out->find('\n');
    const std::string name = out->substr(0, newline);
    std::string value = newline == std::string::npos ? "" : out->substr(newline + 1);
    if (!value.empty() && value.back() == '\n')
        value.pop_back();
    return {ErrorNamed(name), value};
}

// ---------------------------------------------------------------------------
// The backend under test, with its sandbox

enum class Backend { gio, recording };

inline std::string BackendName(Backend backend)
{
    return backend == Backend::gio ? "Gio" : "Recording";
}
inline void PrintTo(Backend backend, std::ostream* os) { *os << BackendName(backend); }

class Desktop {
public:
    explicit Desktop(Backend kind)
    {
        if (kind == Backend::gio)
            gioSandbox_ = std::make_unique<XdgSandbox>();
        else
            recording_ = std::make_unique<macsys::RecordingBackend>();
    }

    XdgSandbox& sandbox() { return recording_ ? recording_->Sandbox() : *gioSandbox_; }
    macsys::DesktopBackend& backend()
    {
        return recording_ ? static_cast<macsys::DesktopBackend&>(*recording_)
                          : macsys::GioDesktopBackend();
    }

    DesktopResult<std::string> DefaultApplicationFor(const std::string& path)
    {
        if (recording_)
            return recording_->DefaultApplicationFor(path);
        return AskGioChild(sandbox(), "default-app", path);
    }

    // What GIO's own lookup answers, for the GIO backend.
    std::optional<DesktopResult<std::string>> GioDefaultFor(const std::string& path)
    {
        if (recording_)
            return std::nullopt;
        return AskGioChild(sandbox(), "gio-default", path);
    }

    DesktopResult<std::string> OpenUrl(const std::string& url)
    {
        if (recording_)
            return recording_->OpenUrl(url);
        return AskGioChild(sandbox(), "open-url", url);
    }

    // The argument vector a launch gave the recorder program: what the
    // program really got (GIO), or what was recorded for it (recording).
    std::optional<Argv> ArgvOf(const zptest::ArgvRecorder& recorder)
    {
        if (!recording_)
            return zptest::TakeArgv(recorder, kWait);
        if (recording_->records().launches.empty())
            return std::nullopt;
        return recording_->records().launches.back().argv;
    }

    // Launches, then the argument vector the program got.
    std::optional<Argv> LaunchAndCapture(const std::string& entry, const std::string& document,
                                         const zptest::ArgvRecorder& recorder)
    {
        const DesktopError error = backend().LaunchApplication(entry, document);
        EXPECT_EQ(error, DesktopError::none) << macsys::DesktopErrorName(error);
        if (error != DesktopError::none)
            return std::nullopt;
        return ArgvOf(recorder);
    }

private:
    std::unique_ptr<XdgSandbox> gioSandbox_;
    std::unique_ptr<macsys::RecordingBackend> recording_;
};

// Sample bytes by which the shared MIME database knows a file.
const std::string kPngBytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0",
                            29);
const std::string kTiffBytes("II*\0\x08\0\0\0", 8);  // little-endian TIFF, first IFD at 8
const std::string kBmpBytes("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0", 14);  // file header only
const std::string kCSource = "int main(void) { return 0; }\n";

inline std::string WriteDocument(const XdgSandbox& sandbox, const std::string& name,
                                 const std::string& bytes = kPngBytes)
{
    return sandbox.WriteFile("docs/" + name, bytes);
}

// The desktop id of an entry path in the sandbox: its path below an
// applications folder, '/' read as '-'.
inline std::string DesktopIdOf(const XdgSandbox& sandbox, const std::string& path)
{
    for (Scope scope : {Scope::userData, Scope::systemData}) {
        const std::string folder = sandbox.Folder(scope) + "/";
        if (path.rfind(folder, 0) == 0) {
            std::string id = path.substr(folder.size());
            for (char& c : id)
                c = c == '/' ? '-' : c;
            return id;
        }
    }
    return "outside the sandbox: " + path;
}

// An application's desktop entry, and default applications in a mimeapps list.
inline void App(XdgSandbox& s, Scope scope, const std::string& relative,
                const std::string& mime = "", const std::string& exec = "/bin/true %f")
{
    s.WriteDesktopEntry(scope, relative, zptest::ApplicationEntry(relative, exec, mime));
}

inline void Defaults(XdgSandbox& s, Scope scope, const std::string& lines,
                     const std::string& file = "mimeapps.list")
{
    s.WriteMimeApps(scope, "[Default Applications]\n" + lines + "\n", file);
}

// Indexes what a package installation would: mimeinfo.cache in each
// applications folder, from which xdg-mime's generic mode reads associations.
inline void IndexDesktopEntries(const XdgSandbox& sandbox)
{
    for (Scope scope : {Scope::userData, Scope::systemData}) {
        ASSERT_TRUE(zptest::RunProgram({"update-desktop-database", sandbox.Folder(scope)},
                                       sandbox.Environment()))
            << "update-desktop-database (desktop-file-utils) is needed";
    }
}
}  // namespace

// "Gio_CaseName" and "Recording_CaseName".
template <class Case>
inline std::string BackendCaseName(const ::testing::TestParamInfo<std::tuple<Backend, Case>>& param)
{
    return BackendName(std::get<0>(param.param)) + "_" + std::get<1>(param.param).name;
}

// The main() of a desktop test program: the GIO child when started as one,
// else the tests, with the desktop folders pointed at a sandbox.
inline int DesktopTestMain(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == kChildFlag)
        return RunGioChild(argc, argv);
    zptest::UseOwnHome();
    zptest::IsolateDesktopEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace
