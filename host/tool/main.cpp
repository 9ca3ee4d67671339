// xthost: the stand-in host as a command-line program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <platform/PosixFiles.h>

#include "commands.h"
#include "host/Host.h"
#include "host/PluginModule.h"

namespace xthosttool {

std::string DefaultPluginPath()
{
    return std::string(ZP_BUNDLES_DIR) + "/" ZP_DEFAULT_BUILD ".bundle/" ZP_DEFAULT_BUILD;
}

int GenerationForPlugin(const std::string& pluginPath)
{
    int generation = xthost::ReadBundleGeneration(std::filesystem::path(pluginPath).parent_path());
    return generation != 0 ? generation : xthost::HostOptions().generation;
}

}  // namespace xthosttool

namespace {

struct CommandHelp {
    const char* name;
    const char* text;
};

const CommandHelp kHelp[] = {
    {"run",
     "  xthost run LAYOUT.json [--plugin PATH] [--script FILE | --interactive]\n"
     "             [--snapshot DIR] [--config-home DIR] [--state-home DIR] [--real-desktop]\n"
     "             [--trace FILE] [--window]\n"
     "\n"
     "run: loads the layout file (docs/layout-format.md) and the plug-in, then runs a\n"
     "session read from FILE (--script), typed at the terminal (--interactive), or\n"
     "read from standard input. Each window is printed as text when it is shown, and\n"
     "after each action the items that changed.\n"
     "Session lines, one action a line, texts in double quotes:\n"
     "  with no window up:\n"
     "    select BOX                  select the box with that id\n"
     "    menu style|utilities|item|ID open a host menu and list its items\n"
     "    context                     open the selected box's context menu\n"
     "    choose N | choose \"TEXT\"    choose an item of the menu opened last\n"
     "    layout                      list the spreads and their boxes\n"
     "    chooser PATH | chooser cancel   the answer of the next file chooser\n"
     "    alert N                     the answer of the next alert (1, 2 or 3)\n"
     "  while a window is up (the front one):\n"
     "    click ITEM, press ITEM, release ITEM [outside],\n"
     "    choose ITEM ROW | choose ITEM \"TEXT\", close, show,\n"
     "    snapshot NAME               write NAME.png and NAME.txt into --snapshot DIR\n"
     "  # ...                         a comment\n"
     "Desktop: by default the plug-in's launches, reveals, opened URLs and beeps are\n"
     "recorded and printed, never performed, so a script cannot start an application\n"
     "by accident; the application that opens a file is still looked up in the real\n"
     "desktop's settings. --real-desktop lets the requests reach the desktop.\n"
     "The plug-in's preferences are kept under --config-home DIR (default\n"
     "$XDG_CONFIG_HOME, else ~/.config) in xthost/XTension Files/. The folder ids\n"
     "that stored file specifications name are kept under --state-home DIR in\n"
     "macsys/directory-ids, else in --config-home DIR's xthost/state/, else under\n"
     "$XDG_STATE_HOME (default ~/.local/state) in macsys/.\n"
     "--trace FILE writes each host operation the plug-in calls, one a line, to FILE\n"
     "(- for standard error) as it is called.\n"
     "--window shows the layout and the plug-in's windows on the display (GTK 3,\n"
     "X11), worked with the mouse and the keyboard, on the real desktop; with\n"
     "--script FILE the session's lines play on the window (docs/xthost.md).\n"},
    {"inspect",
     "  xthost inspect [--json] [--units ROW] [--scale H[,V]] [-r] [--jobs N]\n"
     "                 [--plugin PATH] [--config-home DIR] [--state-home DIR] [--trace FILE]\n"
     "                 [--] FILE...\n"
     "\n"
     "inspect: puts each FILE into a picture box of a layout of its own (scale 100 %,\n"
     "or --scale H[,V] in percent), opens the picture window on it through the\n"
     "plug-in's item of the Style menu, optionally picks row ROW of the units pop-up\n"
     "(0 document units, 2 in, 3 mm, 4 cm, 5 pt, 6 pc), prints the window's rows and\n"
     "closes the layout. Files are shown in the order given.\n"
     "--json prints one JSON object a line, one per file, with the keys sourceFile\n"
     "(the FILE as given), path, fileName, format, fileSize, dimensions, scale,\n"
     "colourMode, resolution, colourProfile, modified, kind and application: each the\n"
     "text of its item as the window shows it (path: the rows of the path pop-up, from\n"
     "the volume down to the file, joined by ':'). A file that cannot be shown gets\n"
     "the object {\"sourceFile\": FILE, \"error\": REASON}, and the reason also goes to\n"
     "standard error.\n"
     "A folder is refused unless -r is given; -r walks it and its subfolders in sorted\n"
     "order, without following symbolic links, and shows the pictures in it (files of\n"
     "no picture format are passed over).\n"
     "--jobs N inspects with N host processes at once and prints in the same order.\n"
     "While a batch runs longer than a second, a progress line is kept on standard\n"
     "error when it is a terminal.\n"
     "Nothing is launched or revealed, and the preferences are kept in a temporary\n"
     "folder unless --config-home is given. --state-home and --trace FILE as for\n"
     "run (--trace with --jobs 1 only).\n"
     "Exit status: 0 when every file was shown, 1 when one was refused or a run\n"
     "failed, 2 for a usage error.\n"},
    {"load",
     "  xthost load --plugin PATH [--generation 7|8|9] [--without-group ID]...\n"
     "              [--xtension CODE=absent|present|no-settings|no-callback|short-settings]...\n"
     "              [--config-home DIR] [--state-home DIR]\n"
     "\n"
     "load: loads a plug-in build and prints what its life cycle did.\n"},
};

// The synopsis and description of one command, or of all when `command` is
// null.
void Usage(FILE* out, const char* command)
{
    std::fprintf(out, "usage:\n");
    bool all = command == nullptr;
    for (const CommandHelp& help : kHelp) {
        if (!all && std::strcmp(help.name, command) != 0)
            continue;
        std::fputs(help.text, out);
        if (all)
            std::fprintf(out, "\n");
    }
    std::fprintf(out, "%sThe default plug-in is %s.\n", all ? "" : "\n",
                 xthosttool::DefaultPluginPath().c_str());
}

bool IsKnownCommand(const std::string& name)
{
    for (const CommandHelp& help : kHelp)
        if (name == help.name)
            return true;
    return false;
}

// --help or -h among the options (not after "--", where it names a file).
bool AsksForHelp(const std::vector<std::string>& args)
{
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

int RunCommand(const std::string& command, const std::vector<std::string>& args)
{
    if (AsksForHelp(args)) {
        Usage(stdout, command.c_str());
        return 0;
    }
    if (command == "load")
        return xthosttool::RunLoad(args);
    if (command == "run")
        return xthosttool::RunSession(args);
    return xthosttool::RunInspect(args);
}

// A failed write to standard output (a full disk, /dev/full, a closed
// pipe) fails the command, whatever it printed.
int CheckStandardOutput(int status)
{
    errno = 0;
    std::cout.flush();
    bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) || std::cout.fail();
    if (!failed)
        return status;
    std::fprintf(stderr, "xthost: cannot write to standard output%s%s\n", errno ? ": " : "",
                 errno ? std::strerror(errno) : "");
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        Usage(stderr, nullptr);
        return 2;
    }
    std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        Usage(stdout, argc > 2 && IsKnownCommand(argv[2]) ? argv[2] : nullptr);
        return CheckStandardOutput(0);
    }
    if (!IsKnownCommand(command)) {
        std::fprintf(stderr, "xthost: unknown command '%s'\n", command.c_str());
        Usage(stderr, nullptr);
        return 2;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    return CheckStandardOutput(RunCommand(command, args));
}

namespace xthosttool {

void KeepStateUnder(const std::string& stateHome, const std::filesystem::path& configHome)
{
    if (!stateHome.empty())
        macsys::SetDirectoryIdFile(std::filesystem::path(stateHome) / "macsys" / "directory-ids");
    else if (!configHome.empty())
        macsys::SetDirectoryIdFile(configHome / "xthost" / "state" / "directory-ids");
}

bool TakeOptionValue(const char* command, const std::vector<std::string>& args, size_t& i,
                     std::string* out)
{
    if (i + 1 >= args.size()) {
        std::fprintf(stderr, "%s: %s needs a value\n", command, args[i].c_str());
        return false;
    }
    *out = args[++i];
    return true;
}

bool TraceFile::open(const char* command, const std::string& path)
{
    file_ = path == "-" ? stderr : std::fopen(path.c_str(), "we");
    if (file_ == nullptr)
        std::fprintf(stderr, "%s: --trace %s: %s\n", command, path.c_str(), std::strerror(errno));
    return file_ != nullptr;
}

TraceFile::~TraceFile()
{
    if (file_ != nullptr && file_ != stderr)
        std::fclose(file_);
}

}  // namespace xthosttool
