// xthost: the stand-in host as a command-line program.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"

static void Usage(FILE* out)
{
    std::fputs("usage: xthost load --plugin PATH [--generation 9] [--without-group ID]...\n"
               "                   [--xtension CODE=absent|present|no-settings|no-callback]...\n"
               "                   [--config-home DIR]\n",
               out);
}

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        Usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    std::string command = argv[1];
    if (command == "load")
        return xthosttool::RunLoad(args);
    std::fprintf(stderr, "xthost: unknown command '%s'\n", command.c_str());
    Usage(stderr);
    return 2;
}
