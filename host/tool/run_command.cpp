// xthost run: a layout, a plug-in and a session with them.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <platform/DesktopBackend.h>

#include "commands.h"
#include "host/Host.h"
#include "host/RecordedDesktop.h"
#include "host/Session.h"
#include "host/WindowMode.h"

namespace xthosttool {

namespace {

struct RunOptions {
    std::string layout;
    std::string plugin;
    std::string script;
    bool interactive = false;
    std::string snapshots;
    bool realDesktop = false;
    std::string trace;
    xthost::HostOptions host;
    std::string stateHome;
    bool window = false;  // on a real display
};

bool ParseRunOptions(const std::vector<std::string>& args, RunOptions* options)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string* out) { return TakeOptionValue("xthost run", args, i, out); };
        std::string text;
        if (arg == "--plugin") {
            if (!value(&options->plugin))
                return false;
        } else if (arg == "--script") {
            if (!value(&options->script))
                return false;
        } else if (arg == "--interactive") {
            options->interactive = true;
        } else if (arg == "--snapshot") {
            if (!value(&options->snapshots))
                return false;
        } else if (arg == "--config-home") {
            if (!value(&text))
                return false;
            options->host.configHome = text;
        } else if (arg == "--trace") {
            if (!value(&options->trace))
                return false;
        } else if (arg == "--state-home") {
            if (!value(&options->stateHome))
                return false;
        } else if (arg == "--real-desktop") {
            options->realDesktop = true;
        } else if (arg == "--window") {
            options->window = true;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "xthost run: unknown option %s\n", arg.c_str());
            return false;
        } else if (options->layout.empty()) {
            options->layout = arg;
        } else {
            std::fprintf(stderr, "xthost run: one layout file only (%s)\n", arg.c_str());
            return false;
        }
    }
    if (options->layout.empty()) {
        std::fprintf(stderr, "xthost run: LAYOUT.json is required\n");
        return false;
    }
    if (options->window && options->interactive) {
        std::fprintf(stderr, "xthost run: --window and --interactive exclude each other\n");
        return false;
    }
    if (options->interactive && !options->script.empty()) {
        std::fprintf(stderr, "xthost run: --script and --interactive exclude each other\n");
        return false;
    }
    if (options->plugin.empty())
        options->plugin = DefaultPluginPath();
    options->host.generation = GenerationForPlugin(options->plugin);
    return true;
}

// The window library beside the program: lib/xthost/xthost-window.so under
// the folder above the program's bin/. Null, with the reason printed, when
// it cannot be loaded.
xthost::RunWindowModeFunction LoadWindowMode()
{
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path library =
        program.parent_path().parent_path() / "lib" / "xthost" / "xthost-window.so";
    void* module = ec ? nullptr : dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "xthost run: --window: %s\n", ec ? ec.message().c_str() : dlerror());
        return nullptr;
    }
    auto function = reinterpret_cast<xthost::RunWindowModeFunction>(
        dlsym(module, xthost::kRunWindowModeSymbol));
    if (function == nullptr)
        std::fprintf(stderr, "xthost run: --window: %s: no %s\n", library.c_str(),
                     xthost::kRunWindowModeSymbol);
    // The library stays loaded to the end: its windows' code is in it.
    return function;
}

// The layout window on the display, with the session's lines played on it
// when `script` is given. True when the window ran (and the script to its
// end).
bool RunWindow(xthost::Host& host, xthost::RunWindowModeFunction runWindow, std::istream* script,
               const std::string& sourceName, const xthost::Session::Options& sessionOptions)
{
    std::optional<xthost::Session> session;
    if (script != nullptr)
        session.emplace(host, *script, std::cout, sourceName, sessionOptions);
    xthost::WindowModeOptions windowOptions;
    windowOptions.out = &std::cout;
    windowOptions.session = session ? &*session : nullptr;
    std::string error;
    const int status = runWindow(host, windowOptions, &error);
    if (status == 1)
        std::fprintf(stderr, "xthost run: --window: %s\n", error.c_str());
    if (status == 2)
        std::fprintf(stderr, "xthost run: %s\n", session->error().c_str());
    return status == 0;
}

}  // namespace

int RunSession(const std::vector<std::string>& args)
{
    RunOptions options;
    if (!ParseRunOptions(args, &options))
        return 2;
    KeepStateUnder(options.stateHome, options.host.configHome);

    std::ifstream scriptFile;
    std::istream* in = &std::cin;
    std::string sourceName = "<stdin>";
    if (!options.script.empty()) {
        scriptFile.open(options.script);
        if (!scriptFile) {
            std::fprintf(stderr, "xthost run: %s: cannot be read\n", options.script.c_str());
            return 1;
        }
        in = &scriptFile;
        sourceName = options.script;
    } else if (!options.interactive && !options.window && isatty(STDIN_FILENO)) {
        // Nothing piped in: a person at the terminal.
        options.interactive = true;
    }
    std::error_code ec;
    if (!options.snapshots.empty() && !std::filesystem::create_directories(options.snapshots, ec) &&
        ec) {
        std::fprintf(stderr, "xthost run: %s: %s\n", options.snapshots.c_str(),
                     ec.message().c_str());
        return 1;
    }

    // The window library first: without a display nothing else is done.
    xthost::RunWindowModeFunction runWindow = nullptr;
    if (options.window && !(runWindow = LoadWindowMode()))
        return 1;

    // The desktop is recorded unless the person asks for the real one, so a
    // script never starts an application by accident; a window on a display
    // works the real desktop, as the person at it expects.
    std::unique_ptr<xthost::RecordedDesktop> recorded;
    std::optional<macsys::ScopedDesktopBackend> scope;
    if (!options.realDesktop && !options.window) {
        recorded = std::make_unique<xthost::RecordedDesktop>();
        scope.emplace(*recorded);
    }

    TraceFile trace;
    if (!options.trace.empty() && !trace.open("xthost run", options.trace))
        return 1;
    xthost::Host host(options.host);
    host.log().traceTo(trace.get());
    std::string error;
    if (!host.openLayoutFile(options.layout, &error)) {
        std::fprintf(stderr, "xthost run: %s\n", error.c_str());
        return 1;
    }
    if (!host.loadPlugin(options.plugin, &error)) {
        std::fprintf(stderr, "xthost run: %s\n", error.c_str());
        return 1;
    }
    std::printf("layout %s, plug-in %s\n", options.layout.c_str(), options.plugin.c_str());
    std::fflush(stdout);

    xthost::Session::Options sessionOptions;
    sessionOptions.interactive = options.interactive;
    sessionOptions.snapshots = options.snapshots;  // none: snapshot lines are refused
    sessionOptions.desktop = recorded.get();
    sessionOptions.clickToSelect = options.window;
    // A snapshot on a display shows the screen's pixels at 100 %.
    if (options.window)
        sessionOptions.snapshotScale = 1;
    bool done = false;
    if (options.window) {
        done = RunWindow(host, runWindow, options.script.empty() ? nullptr : in, sourceName,
                         sessionOptions);
    } else {
        xthost::Session session(host, *in, std::cout, sourceName, sessionOptions);
        done = session.run();
        if (!done && !options.interactive)
            std::fprintf(stderr, "xthost run: %s\n", session.error().c_str());
    }
    std::cout.flush();
    if (const auto misuse = host.log().firstMisuse()) {
        std::fprintf(stderr, "xthost run: the plug-in misused the host: %s\n", misuse->c_str());
        return 1;
    }
    return done || options.interactive ? 0 : 1;
}

}  // namespace xthosttool
