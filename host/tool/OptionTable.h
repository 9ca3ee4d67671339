// The command line of an xthost command, from one table of its options:
// the table parses the arguments and makes the command's help, so the two
// cannot disagree.
//
// An option is written --name VALUE or --name=VALUE; one with a letter also
// -x VALUE or -xVALUE, and letters of options without a value go together
// (-r0). "--" ends the options; "-" alone is an operand, as are the words
// that do not start with "-".
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace xthosttool {

struct Option {
    const char* name;             // "--units"
    char letter = 0;              // 'j' for -j; 0 for none
    const char* value = nullptr;  // the value's name in the help ("ROW"); null: no value
    const char* help = "";        // what it does; lines after the first are indented
    // Stores the value ("" for an option without one); why it is refused,
    // empty when taken.
    std::function<std::string(const std::string& value)> take;
    bool repeats = false;   // may be given more than once ("[--xtension CODE=...]...")
    bool hidden = false;    // between xthost's own processes: not in the help
    bool required = false;  // the command needs it: no brackets, a usage error without it
};

struct CommandLine {
    const char* command;           // "inspect"
    const char* operands = "";     // after the options in the synopsis: "[--] FILE..."
    const char* description = "";  // the paragraphs after the synopsis
    std::vector<Option> options;
    std::string epilogue;  // after the options (run: the session language)
};

// An option's `take` that stores its value into *field.
inline std::function<std::string(const std::string&)> StoreOption(std::string* field)
{
    return [field](const std::string& value) {
        *field = value;
        return std::string();
    };
}
// An option's `take` that sets *field, for an option without a value.
inline std::function<std::string(const std::string&)> SetOption(bool* field)
{
    return [field](const std::string&) {
        *field = true;
        return std::string();
    };
}

// Parses `args` by `line`'s options, collecting the operands in order.
// Returns -1 to go on with the command, or the exit status when done: 0
// after printing the help that --help or -h asked for, 2 after printing a
// usage error.
int ParseCommandLine(const CommandLine& line, const std::vector<std::string>& args,
                     std::vector<std::string>* operands);
// The same, the operands moved out of `args` rather than copied.
int ParseCommandLine(const CommandLine& line, std::vector<std::string>&& args,
                     std::vector<std::string>* operands);

// The command's help: the synopsis, the description, the options.
std::string HelpText(const CommandLine& line);
// The synopsis alone: "  xthost inspect [--json] ...", wrapped.
std::string Synopsis(const CommandLine& line);

// Prints "xthost COMMAND: WHY" and the line that points to the help on
// standard error; returns 2, the status of a usage error. `command` may be
// empty (a fault of the command's name itself).
int UsageError(const std::string& command, const std::string& why);

}  // namespace xthosttool
