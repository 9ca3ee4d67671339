// The commands of the xthost program.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace xthosttool {

// Records why a write to standard output failed (errno at the failure),
// for the message the command ends with; returns false.
bool StandardOutputFailed();
// The reason StandardOutputFailed recorded first; 0 when none.
int StandardOutputError();

// Where the File Manager keeps its state (the directory ids of folders, in
// macsys/directory-ids): under `stateHome` when given, else under
// `configHome`'s xthost/state when given, else under $XDG_STATE_HOME
// (default ~/.local/state). So a command run with --config-home or
// --state-home writes nothing outside the folders it was given.
void KeepStateUnder(const std::string& stateHome, const std::filesystem::path& configHome);

// Each command: its help, made from its option table, and its run from the
// arguments after its name, returning the exit status.
// xthost load: loads a plug-in build and prints what its life cycle did.
std::string LoadHelp();
int RunLoad(std::vector<std::string> args);
// xthost run: a session with a layout and a plug-in.
std::string RunHelp();
int RunSession(std::vector<std::string> args);
// xthost inspect: the picture window's rows for picture files.
std::string InspectHelp();
int RunInspect(std::vector<std::string> args);
// xthost report: a preflight of the pictures of documents (Report.h).
int RunReport(std::vector<std::string> args);
std::string ReportHelp();

// The generation-9 plug-in of this build.
std::string DefaultPluginPath();
// The host generation to run as for the module at `pluginPath`: the one its
// bundle was built for, 9 when the bundle does not say.
int GenerationForPlugin(const std::string& pluginPath);

// The file of --trace FILE ("-": standard error), closed with the object.
class TraceFile {
public:
    TraceFile() = default;
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;
    ~TraceFile();
    // Opens `path` for writing; false, with a message naming the command,
    // when it cannot be made.
    bool open(const char* command, const std::string& path);
    std::FILE* get() const { return file_; }
    // Writes out what is buffered and closes the file: false, with a
    // message naming the command and the file, when any of the trace was
    // lost (`writeError`: the errno of a line that could not be written
    // before, 0 for none). A trace that was not opened is whole.
    bool close(const char* command, int writeError);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

}  // namespace xthosttool
