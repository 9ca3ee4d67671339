// xthost: the stand-in host as a command-line program.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <platform/PosixFiles.h>

#include "commands.h"
#include "host/PluginModule.h"

namespace xthosttool {

std::string DefaultPluginPath()
{
    return std::string(ZP_BUNDLES_DIR) + "/ZorvanePro45.bundle/ZorvanePro45";
}

int GenerationForPlugin(const std::string& pluginPath)
{
    int generation = xthost::ReadBundleGeneration(std::filesystem::path(pluginPath).parent_path());
    return generation != 0 ? generation : 9;
}

}  // namespace xthosttool

static void Usage(FILE* out)
{
    std::fprintf(
        out,
        "usage:\n"
        "  xthost run LAYOUT.json [--plugin PATH] [--script FILE | --interactive]\n"
        "             [--snapshot DIR] [--config-home DIR] [--state-home DIR] [--real-desktop]\n"
        "  xthost inspect [--json] [--units ROW] [--scale H[,V]] [--plugin PATH]\n"
        "                 [--config-home DIR] [--state-home DIR] FILE...\n"
        "  xthost load --plugin PATH [--generation 7|8|9] [--without-group ID]...\n"
        "              [--xtension CODE=absent|present|no-settings|no-callback]...\n"
        "              [--config-home DIR] [--state-home DIR]\n"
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
        "                                (refused without --snapshot)\n"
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
        "\n"
        "inspect: puts each FILE into a picture box of a new layout (scale 100 %%, or\n"
        "--scale H[,V] in percent), opens the picture window on it through the\n"
        "plug-in's item of the Style menu, optionally picks row ROW of the units pop-up\n"
        "(0 document units, 2 in, 3 mm, 4 cm, 5 pt, 6 pc), and prints the window's rows.\n"
        "--json prints one JSON object a line, one per file, with the keys path,\n"
        "fileName, format, fileSize, dimensions, scale, colourMode, resolution,\n"
        "colourProfile, modified, kind and application: each the text of its item as\n"
        "the window shows it (path: the rows of the path pop-up, from the volume down\n"
        "to the file, joined by ':'). Nothing is launched or revealed, and the\n"
        "preferences are kept in a temporary folder unless --config-home is given.\n"
        "\n"
        "load: loads a plug-in build and prints what its life cycle did.\n"
        "\n"
        "The default plug-in is %s.\n",
        xthosttool::DefaultPluginPath().c_str());
}

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        Usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        }
    std::string command = argv[1];
    if (command == "load")
        return xthosttool::RunLoad(args);
    if (command == "run")
        return xthosttool::RunSession(args);
    if (command == "inspect")
        return xthosttool::RunInspect(args);
    std::fprintf(stderr, "xthost: unknown command '%s'\n", command.c_str());
    Usage(stderr);
    return 2;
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

}  // namespace xthosttool
