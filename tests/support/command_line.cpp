#include "support/CommandLine.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "BuildEmulator.h"

namespace zptest {

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so it closes the string, adds an escaped
    // quote and opens a new string: it's becomes 'it'\''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::vector<std::string> ProgramWords(const std::string& path)
{
    std::vector<std::string> words;
    for (const char* const* word = kBuildEmulator; *word != nullptr; ++word)
        words.push_back(*word);
    words.push_back(path);
    return words;
}

std::string ProgramCommand(const std::string& path)
{
    std::string command;
    for (const std::string& word : ProgramWords(path)) {
        // Appended piece by piece: GCC 12 takes `const char* +
        // std::string&&` for an overlapping copy (-Wrestrict) when optimising.
        if (!command.empty())
            command += ' ';
        command += Quote(word);
    }
    return command;
}

std::string SelfPath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

CommandOutput RunCommand(const std::string& command)
{
    CommandOutput result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, got);
    int status = pclose(pipe);
    // A command ended by a signal has no exit code and gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<nlohmann::ordered_json> JsonLines(const std::string& text)
{
    std::vector<nlohmann::ordered_json> objects;
    std::istringstream in(text);
    std::string line;
    // Empty lines are skipped because parse throws on empty text; it also throws on a malformed
    // line.
    while (std::getline(in, line))
        if (!line.empty())
            objects.push_back(nlohmann::ordered_json::parse(line));
    return objects;
}

}  // namespace zptest
