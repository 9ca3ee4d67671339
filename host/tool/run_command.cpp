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

#include "LineEditor.h"
#include "OptionTable.h"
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

constexpr const char* kRunDescription =
    "Loads the layout file (docs/layout-format.md; a Scribus document, .sla or\n"
    ".sla.gz, as well: docs/scribus.md) and the plug-in, then runs a\n"
    "session read from FILE (--script), typed at the terminal (--interactive, with\n"
    "line editing and history; the default when standard input is a terminal), or\n"
    "read from standard input. Each window is printed as text when it is shown, and\n"
    "after each action the items that changed.\n"
    "Desktop: by default the plug-in's launches, reveals, opened URLs and beeps are\n"
    "recorded and printed, never performed, so a script cannot start an application\n"
    "by accident; the application that opens a file is still looked up in the real\n"
    "desktop's settings. --real-desktop lets the requests reach the desktop.\n"
    "The plug-in's preferences are kept under --config-home DIR (default\n"
    "$XDG_CONFIG_HOME, else ~/.config) in xthost/XTension Files/. The folder ids\n"
    "that stored file specifications name are kept under --state-home DIR in\n"
    "macsys/directory-ids, else in --config-home DIR's xthost/state/, else under\n"
    "$XDG_STATE_HOME (default ~/.local/state) in macsys/.\n"
    "--window shows the layout and the plug-in's windows on the display (GTK 3 on\n"
    "X11), worked with the mouse and the keyboard, on the real desktop; with\n"
    "--script the session's lines play on the windows (docs/xthost.md).\n";

CommandLine RunCommandLine(RunOptions* options)
{
    CommandLine line{"run", "LAYOUT.json", kRunDescription, {}};
    line.options = {
        {"--plugin", 0, "PATH", "the plug-in build to load", StoreOption(&options->plugin)},
        {"--script", 0, "FILE", "reads the session from FILE", StoreOption(&options->script)},
        {"--interactive", 0, nullptr,
         "a person types the session: a prompt, line editing,\n"
         "and errors that do not end it",
         SetOption(&options->interactive)},
        {"--snapshot", 0, "DIR", "where snapshot NAME writes NAME.png and NAME.txt",
         StoreOption(&options->snapshots)},
        {"--config-home", 0, "DIR", "keeps the plug-in's preferences under DIR",
         [options](const std::string& value) {
             options->host.configHome = value;
             return std::string();
         }},
        {"--state-home", 0, "DIR", "keeps the folder ids under DIR",
         StoreOption(&options->stateHome)},
        {"--real-desktop", 0, nullptr, "lets launches, reveals, URLs and beeps reach the\ndesktop",
         SetOption(&options->realDesktop)},
        {"--trace", 0, "FILE",
         "writes each host operation the plug-in calls to FILE\n(- for standard error) as it "
         "is called",
         StoreOption(&options->trace)},
        {"--window", 0, nullptr,
         "shows the layout and the plug-in's windows on the\ndisplay, worked with the mouse "
         "and the keyboard",
         SetOption(&options->window)},
    };
    line.epilogue = "the session: one action a line, a word or a text in double quotes (escapes\n"
                    "\\\" \\\\ \\n) an argument\n" +
                    xthost::SessionLanguageText();
    return line;
}

int ParseRunOptions(const std::vector<std::string>& args, RunOptions* options)
{
    std::vector<std::string> operands;
    if (int done = ParseCommandLine(RunCommandLine(options), args, &operands); done >= 0)
        return done;
    if (operands.empty())
        return UsageError("run", "LAYOUT.json is required");
    if (operands.size() > 1)
        return UsageError("run", "one layout file only (" + operands[1] + ")");
    options->layout = operands.front();
    if (options->interactive && !options->script.empty())
        return UsageError("run", "--script and --interactive exclude each other");
    if (options->interactive && options->window)
        return UsageError("run", "--window and --interactive exclude each other");
    if (options->plugin.empty())
        options->plugin = DefaultPluginPath();
    options->host.generation = GenerationForPlugin(options->plugin);
    return -1;
}

// The window library: the one installed beside the program (LIBDIR/xthost/
// under the folder above bin/), else the build's own. Null, with the reason
// printed, when it cannot be loaded.
xthost::RunWindowModeFunction LoadWindowMode()
{
    std::error_code ec;
    std::filesystem::path library = ZP_BUILT_WINDOW_LIBRARY;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed = program.parent_path() / ZP_INSTALLED_WINDOW_LIBRARY;
        if (std::filesystem::is_regular_file(installed, ec))
            library = installed.lexically_normal();
    }
    void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "xthost run: --window: %s\n", dlerror());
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

std::string RunHelp()
{
    RunOptions options;
    return HelpText(RunCommandLine(&options));
}

int RunSession(std::vector<std::string> args)
{
    RunOptions options;
    if (int done = ParseRunOptions(args, &options); done >= 0)
        return done;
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

    // The window library first: without it nothing else is done.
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
    if (std::fflush(stdout) != 0)
        StandardOutputFailed();

    xthost::Session::Options sessionOptions;
    sessionOptions.interactive = options.interactive;
    sessionOptions.snapshots = options.snapshots;  // none: snapshot lines are refused
    sessionOptions.desktop = recorded.get();
    // A person at the terminal edits the lines; lines piped in are read as
    // they come, prompts and all.
    if (options.interactive && in == &std::cin && isatty(STDIN_FILENO))
        sessionOptions.readLine = ReadEditedLine;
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
    if (std::fflush(stdout) != 0)
        StandardOutputFailed();
    // A trace that was asked for and lost is a failure of the run.
    host.log().traceTo(nullptr);
    const bool traced = trace.close("xthost run", host.log().traceError());
    if (const auto misuse = host.log().firstMisuse()) {
        std::fprintf(stderr, "xthost run: the plug-in misused the host: %s\n", misuse->c_str());
        return 1;
    }
    return traced && (done || options.interactive) ? 0 : 1;
}

}  // namespace xthosttool
