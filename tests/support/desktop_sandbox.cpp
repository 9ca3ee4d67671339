/*
 * Keeps tests of desktop services away from the user's session and lets them see how programs are
 * launched. IsolateDesktopEnvironment changes variables of this very process, which GIO reads, so
 * it has to run before GIO is first used. WriteArgvRecorder puts a script into a sandbox and
 * TakeArgv polls for the file that script leaves; the two meet through the paths in ArgvRecorder.
 * RunProgram waits for its program and hands the output straight back.
 */
#include "support/desktop_sandbox.h"

#include <gio/gio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace zptest {

void IsolateDesktopEnvironment()
{
    // Deliberately never destroyed: GIO keeps the folders for the whole run.
    static auto* sandbox = new macsys::XdgSandbox();
    const macsys::XdgDirs dirs = sandbox->Dirs();
    g_setenv("XDG_CONFIG_HOME", dirs.configHome.c_str(), TRUE);
    g_setenv("XDG_CONFIG_DIRS", dirs.configDirs[0].c_str(), TRUE);
    g_setenv("XDG_DATA_HOME", dirs.dataHome.c_str(), TRUE);
    g_setenv("XDG_DATA_DIRS", dirs.dataDirs[0].c_str(), TRUE);
    g_setenv("XDG_RUNTIME_DIR", sandbox->Root().c_str(), TRUE);  // holds no bus socket
    g_unsetenv("XDG_CURRENT_DESKTOP");
    g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
    g_unsetenv("DISPLAY");
    g_unsetenv("WAYLAND_DISPLAY");
    // std::atexit takes a plain function pointer, so the lambda may capture nothing; it can still
    // name the sandbox because that is a static.
    std::atexit([] { delete sandbox; });
}

// There is a single group header, so the MimeType line and `extra` fall under it, until `extra`
// opens a group of its own. `extra` must bring its own line ends.
std::string ApplicationEntry(const std::string& name, const std::string& exec,
                             const std::string& mimeTypes, const std::string& extra)
{
    std::string text = "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n";
    if (!mimeTypes.empty())
        text += "MimeType=" + mimeTypes + "\n";
    return text + extra;
}

// NUL cannot occur inside an argument, so ending each one with it keeps spaces, newlines and empty
// arguments intact. The script fills a .part file and renames it within the same folder, so
// whoever sees `output` sees the complete list.
ArgvRecorder WriteArgvRecorder(const macsys::XdgSandbox& sandbox, const std::string& name)
{
    ArgvRecorder recorder;
    recorder.output = sandbox.Root() + "/" + name + ".argv";
    // The output path is the sandbox's own, made of safe characters, so it
    // can be written into the script literally.
    const std::string script =
        "#!/bin/sh\n"
        "out='" +
        recorder.output +
        "'\n"
        "for a in \"$0\" \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.part\"\n"
        "mv \"$out.part\" \"$out\"\n";
    recorder.program = sandbox.WriteFile("bin/" + name, script, 0755);
    return recorder;
}

std::optional<std::vector<std::string>> TakeArgv(const ArgvRecorder& recorder,
                                                 std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    struct stat info {};
    // The file is looked for before the clock is read, so one that is already there is taken even
    // with a limit of zero.
    while (stat(recorder.output.c_str(), &info) != 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(recorder.output, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Without the removal, the next TakeArgv on this recorder would return these old arguments at
    // once.
    unlink(recorder.output.c_str());
    std::vector<std::string> argv;
    std::string arg;
    // A NUL closes the current argument: the bytes a, NUL, NUL give "a" and an empty string.
    for (char c : bytes.str()) {
        if (c == '\0') {
            argv.push_back(arg);
            arg.clear();
        } else {
            arg.push_back(c);
        }
    }
    return argv;
}

std::optional<std::string> RunProgram(const std::vector<std::string>& argv,
                                      const std::vector<std::string>& env)
{
    // Both arrays borrow the strings' own storage and end in a null pointer, as g_spawn_sync
    // expects.
    std::vector<gchar*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<gchar*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<gchar*>(e.c_str()));
    envp.push_back(nullptr);
    gchar* out = nullptr;
    gint status = 0;
    // The search flag looks the program up in this process's PATH, not in a PATH given in `env`.
    const auto flags = GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL);
    if (!g_spawn_sync(nullptr, args.data(), envp.data(), flags, nullptr, nullptr, &out, nullptr,
                      &status, nullptr))
        return std::nullopt;
    std::string text = out ? out : "";
    g_free(out);
    if (!g_spawn_check_wait_status(status, nullptr))
        return std::nullopt;
    return text;
}

}  // namespace zptest
