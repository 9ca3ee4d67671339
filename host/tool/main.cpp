// xthost: the stand-in host as a command-line program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <platform/PosixFiles.h>

#include "OptionTable.h"
#include "commands.h"
#include "host/Host.h"
#include "host/PluginModule.h"

namespace xthosttool {

std::string DefaultPluginPath()
{
    // An installed xthost takes the bundle installed beside it (the bundles
    // folder's place relative to the program's), so it needs no build tree;
    // the build's own xthost takes the build's bundle.
    static const std::string path = [] {
        const std::string bundle = "/" ZP_DEFAULT_BUILD ".bundle/" ZP_DEFAULT_BUILD;
        std::error_code error;
        std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error) {
            std::filesystem::path installed =
                program.parent_path() / ZP_INSTALLED_BUNDLES_DIR / (ZP_DEFAULT_BUILD ".bundle");
            if (std::filesystem::is_regular_file(installed / ZP_DEFAULT_BUILD, error))
                return (installed.lexically_normal() / ZP_DEFAULT_BUILD).string();
        }
        return std::string(ZP_BUNDLES_DIR) + bundle;
    }();
    return path;
}

// The generation is read from the folder that holds the plug-in file: for /b/demo.bundle/demo that
// is /b/demo.bundle. A result of 0 counts as none found, and the default of HostOptions is used
// instead.
int GenerationForPlugin(const std::string& pluginPath)
{
    int generation = xthost::ReadBundleGeneration(std::filesystem::path(pluginPath).parent_path());
    return generation != 0 ? generation : xthost::HostOptions().generation;
}

}  // namespace xthosttool

namespace {

// The commands, in the order of the help. A command's own help is made from
// its option table (OptionTable.h).
struct Command {
    const char* name;
    const char* summary;  // one line for xthost --help
    std::string (*help)();
    // Takes the arguments over: inspect frees them once it has its
    // operands, so a batch of 10,000 names is held once.
    int (*run)(std::vector<std::string> args);
};

const Command kCommands[] = {
    {"inspect", "prints the picture window's rows for picture files", xthosttool::InspectHelp,
     xthosttool::RunInspect},
    {"run", "runs a session with a layout and the plug-in, from a script or typed",
     xthosttool::RunHelp, xthosttool::RunSession},
    {"report", "a preflight of every picture of documents, through the picture window",
     xthosttool::ReportHelp, xthosttool::RunReport},
    {"load", "loads a plug-in build and prints what its life cycle did", xthosttool::LoadHelp,
     xthosttool::RunLoad},
};

const Command* FindCommand(const std::string& name)
{
    for (const Command& command : kCommands)
        if (name == command.name)
            return &command;
    return nullptr;
}

// xthost --help: each command's synopsis and what it does; each command's
// --help has the rest.
void Usage(FILE* out)
{
    std::fprintf(out, "usage: xthost COMMAND [OPTION]... [OPERAND]...\n"
                      "       xthost --help | --version | help COMMAND\n\ncommands:\n");
    for (const Command& command : kCommands) {
        std::string help = command.help();
        // The synopsis: from the line after "usage:" to the first empty line.
        size_t start = help.find('\n') + 1;
        size_t end = help.find("\n\n", start);
        std::fprintf(out, "%s\n    %s\n", help.substr(start, end - start).c_str(), command.summary);
    }
    std::fprintf(out,
                 "\n'xthost COMMAND --help' gives a command's options and what they do;\n"
                 "'xthost run --help' also gives the session language.\n"
                 "The default plug-in is %s.\n",
                 xthosttool::DefaultPluginPath().c_str());
}

void Version()
{
    std::printf("xthost (Tolme Zorvane Pro) %s\ndefault plug-in: %s\n", ZP_VERSION,
                xthosttool::DefaultPluginPath().c_str());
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
    int reason = errno != 0 ? errno : xthosttool::StandardOutputError();
    std::fprintf(stderr, "xthost: cannot write to standard output%s%s\n", reason ? ": " : "",
                 reason ? std::strerror(reason) : "");
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return xthosttool::UsageError("", "name a command (inspect, report, run or load)");
    std::string first = argv[1];
    if (first == "--help" || first == "-h") {
        Usage(stdout);
        return CheckStandardOutput(0);
    }
    if (first == "--version") {
        Version();
        return CheckStandardOutput(0);
    }
    if (first == "help") {
        const Command* command = argc > 2 ? FindCommand(argv[2]) : nullptr;
        if (argc > 2 && command == nullptr)
            return xthosttool::UsageError("", std::string("unknown command '") + argv[2] + "'");
        if (command != nullptr)
            std::fputs(command->help().c_str(), stdout);
        else
            Usage(stdout);
        return CheckStandardOutput(0);
    }
    const Command* command = FindCommand(first);
    if (command == nullptr)
        return xthosttool::UsageError("", first[0] == '-' ? "unknown option " + first
                                                          : "unknown command '" + first + "'");
    std::vector<std::string> args(argv + 2, argv + argc);
    return CheckStandardOutput(command->run(std::move(args)));
}

namespace xthosttool {

// The state folder wins over the configuration folder: /s gives /s/macsys/directory-ids, and only
// without it does /c give /c/xthost/state/directory-ids. With both empty nothing is set here.
// RunLoad and RunSession call this before they build their host.
void KeepStateUnder(const std::string& stateHome, const std::filesystem::path& configHome)
{
    if (!stateHome.empty())
        macsys::SetDirectoryIdFile(std::filesystem::path(stateHome) / "macsys" / "directory-ids");
    else if (!configHome.empty())
        macsys::SetDirectoryIdFile(configHome / "xthost" / "state" / "directory-ids");
}

namespace {
int standardOutputError = 0;
}  // namespace

bool StandardOutputFailed()
{
    if (standardOutputError == 0)
        standardOutputError = errno;
    return false;
}

int StandardOutputError() { return standardOutputError; }

bool TraceFile::open(const char* command, const std::string& path)
{
    file_ = path == "-" ? stderr : std::fopen(path.c_str(), "we");
    if (file_ == nullptr)
        std::fprintf(stderr, "%s: --trace %s: %s\n", command, path.c_str(), std::strerror(errno));
    path_ = path;
    return file_ != nullptr;
}

bool TraceFile::close(const char* command, int writeError)
{
    if (file_ == nullptr)
        return true;
    int error = writeError;
    if (std::fflush(file_) != 0 && error == 0)
        error = errno;
    if (std::ferror(file_) && error == 0)
        error = EIO;
    if (file_ != stderr && std::fclose(file_) != 0 && error == 0)
        error = errno;
    file_ = nullptr;
    if (error == 0)
        return true;
    std::fprintf(stderr, "%s: --trace %s: the trace could not be written whole: %s\n", command,
                 path_.c_str(), std::strerror(error));
    return false;
}

// Standard error belongs to the whole process and has to stay open for later messages, so only a
// file that open() made is closed. file_ is null when opening failed.
TraceFile::~TraceFile()
{
    if (file_ != nullptr && file_ != stderr)
        std::fclose(file_);
}

}  // namespace xthosttool
