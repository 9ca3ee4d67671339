// Running a command line from a test: its exit status and standard output.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zptest {

struct CommandOutput {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
};

// `text` quoted for the shell.
std::string Quote(const std::string& text);
// The words that start the program of this build at `path`: the path, after
// the emulator's words when a cross build runs under one.
std::vector<std::string> ProgramWords(const std::string& path);
// The same, quoted for the shell.
std::string ProgramCommand(const std::string& path);
// The path of this program, for starting a copy of it through ProgramWords.
std::string SelfPath();
// Runs a command line through the shell; its standard error goes to the
// test's own unless the command line redirects it.
CommandOutput RunCommand(const std::string& command);
// The JSON objects of a text holding one a line.
std::vector<nlohmann::ordered_json> JsonLines(const std::string& text);

}  // namespace zptest
