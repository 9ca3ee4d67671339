// Parsing and help of the commands' option tables.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "OptionTable.h"

namespace xthosttool {

namespace {

constexpr size_t kHelpWidth = 80;
// Where the options' texts start in the option list; a longer option name
// puts its text on the next line.
constexpr size_t kTextColumn = 26;

const Option* FindLong(const CommandLine& line, const std::string& name)
{
    for (const Option& option : line.options)
        if (name == option.name)
            return &option;
    return nullptr;
}

const Option* FindLetter(const CommandLine& line, char letter)
{
    for (const Option& option : line.options)
        if (option.letter != 0 && option.letter == letter)
            return &option;
    return nullptr;
}

// How an option is written in the synopsis: the letter for an option
// without a value that has one ("-r"), else the name, with its value.
std::string SynopsisWord(const Option& option)
{
    std::string word = option.letter != 0 && option.value == nullptr
                           ? std::string("-") + option.letter
                           : std::string(option.name);
    if (option.value != nullptr)
        word += std::string(" ") + option.value;
    if (option.required)
        return word + (option.repeats ? "..." : "");
    return "[" + word + "]" + (option.repeats ? "..." : "");
}

// The option as the option list names it: "-j, --jobs N".
std::string ListName(const Option& option)
{
    std::string name = option.letter != 0 ? std::string("-") + option.letter + ", " : "";
    name += option.name;
    if (option.value != nullptr)
        name += std::string(" ") + option.value;
    return name;
}

class Parser {
public:
    // With `movable`, the arguments themselves: their operands are moved
    // into *operands, not copied.
    Parser(const CommandLine& line, std::vector<std::string>* operands,
           std::vector<std::string>* movable = nullptr)
        : line_(line), operands_(operands), movable_(movable)
    {
    }

    // Empty when every argument was taken; "help" when help was asked for;
    // else the usage error.
    std::string parse(const std::vector<std::string>& args)
    {
        if (std::string why = parseArguments(args); !why.empty())
            return why;
        for (const Option& option : line_.options)
            if (option.required && std::find(seen_.begin(), seen_.end(), &option) == seen_.end())
                return std::string(option.name) +
                       (option.value ? std::string(" ") + option.value : "") + " is required";
        return {};
    }

private:
    std::string parseArguments(const std::vector<std::string>& args)
    {
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& arg = args[i];
            std::string why;
            if (arg == "--") {
                for (size_t k = i + 1; k < args.size(); ++k)
                    takeOperand(args, k);
                break;
            }
            if (arg == "--help" || arg == "-h")
                return "help";
            if (arg.rfind("--", 0) == 0)
                why = longOption(args, &i);
            else if (arg.size() > 1 && arg[0] == '-')
                why = letters(args, &i);
            else
                takeOperand(args, i);
            if (!why.empty())
                return why;
        }
        return {};
    }

    void takeOperand(const std::vector<std::string>& args, size_t i)
    {
        if (movable_ != nullptr)
            operands_->push_back(std::move((*movable_)[i]));
        else
            operands_->push_back(args[i]);
    }

    std::string longOption(const std::vector<std::string>& args, size_t* i)
    {
        const std::string& arg = args[*i];
        size_t equals = arg.find('=');
        std::string name = arg.substr(0, equals);
        const Option* option = FindLong(line_, name);
        if (option == nullptr)
            return "unknown option " + name;
        if (option->value == nullptr) {
            if (equals != std::string::npos)
                return name + " takes no value";
            seen_.push_back(option);
            return option->take("");
        }
        if (equals != std::string::npos)
            return taken(*option, name, arg.substr(equals + 1));
        if (*i + 1 >= args.size())
            return name + " needs a value (" + option->value + ")";
        return taken(*option, name, args[++*i]);
    }

    // "-r", "-r0", "-j4", "-j 4".
    std::string letters(const std::vector<std::string>& args, size_t* i)
    {
        const std::string& arg = args[*i];
        for (size_t at = 1; at < arg.size(); ++at) {
            std::string written = std::string("-") + arg[at];
            const Option* option = FindLetter(line_, arg[at]);
            if (option == nullptr)
                return "unknown option " + written;
            if (option->value == nullptr) {
                seen_.push_back(option);
                if (std::string why = option->take(""); !why.empty())
                    return why;
                continue;
            }
            if (at + 1 < arg.size())
                return taken(*option, written, arg.substr(at + 1));
            if (*i + 1 >= args.size())
                return written + " needs a value (" + option->value + ")";
            return taken(*option, written, args[++*i]);
        }
        return {};
    }

    std::string taken(const Option& option, const std::string& written, const std::string& value)
    {
        seen_.push_back(&option);
        std::string why = option.take(value);
        if (why.empty() || why.rfind("--", 0) == 0 || why.rfind(written, 0) == 0)
            return why;
        return written + ": " + why;
    }

    const CommandLine& line_;
    std::vector<std::string>* operands_;
    std::vector<std::string>* movable_;
    std::vector<const Option*> seen_;
};

// The end of a parse: the help, or the usage error, printed.
int ParsedCommandLine(const CommandLine& line, const std::string& why)
{
    if (why == "help") {
        std::fputs(HelpText(line).c_str(), stdout);
        return 0;
    }
    if (!why.empty())
        return UsageError(line.command, why);
    return -1;
}

}  // namespace

int ParseCommandLine(const CommandLine& line, const std::vector<std::string>& args,
                     std::vector<std::string>* operands)
{
    return ParsedCommandLine(line, Parser(line, operands).parse(args));
}

int ParseCommandLine(const CommandLine& line, std::vector<std::string>&& args,
                     std::vector<std::string>* operands)
{
    operands->reserve(operands->size() + args.size());
    return ParsedCommandLine(line, Parser(line, operands, &args).parse(args));
}

std::string Synopsis(const CommandLine& line)
{
    const std::string start = std::string("  xthost ") + line.command;
    const std::string indent(start.size() + 1, ' ');
    std::vector<std::string> words;
    for (const Option& option : line.options)
        if (!option.hidden)
            words.push_back(SynopsisWord(option));
    if (*line.operands != '\0')
        words.emplace_back(line.operands);
    std::string text = start;
    size_t column = text.size();
    for (const std::string& word : words) {
        // Appended piece by piece: GCC 12 takes `const char* +
        // std::string&&` for an overlapping copy (-Wrestrict) when optimising.
        if (column + 1 + word.size() > kHelpWidth) {
            text += '\n';
            text.append(indent, 1);
            column = indent.size() - 1;
        }
        text += ' ';
        text += word;
        column += 1 + word.size();
    }
    return text + "\n";
}

std::string HelpText(const CommandLine& line)
{
    std::string text = "usage:\n" + Synopsis(line);
    if (*line.description != '\0')
        text += std::string("\n") + line.description;
    text += "\noptions:\n";
    std::vector<Option> listed;
    for (const Option& option : line.options)
        if (!option.hidden)
            listed.push_back(option);
    listed.push_back(Option{"--help", 'h', nullptr, "prints this help", {}});
    for (const Option& option : listed) {
        std::string entry = "  " + ListName(option);
        const std::string pad(kTextColumn, ' ');
        if (entry.size() + 2 > kTextColumn)
            entry += "\n" + pad;
        else
            entry.resize(kTextColumn, ' ');
        for (const char* help = option.help; *help != '\0';) {
            const char* end = std::strchr(help, '\n');
            size_t length = end != nullptr ? size_t(end - help) : std::strlen(help);
            entry.append(help, length);
            help += length;
            if (*help == '\n' && *++help != '\0')
                entry += "\n" + pad;
        }
        text += entry + "\n";
    }
    if (!line.epilogue.empty())
        text += "\n" + line.epilogue;
    return text;
}

int UsageError(const std::string& command, const std::string& why)
{
    std::fprintf(stderr, "xthost%s%s: %s\nTry 'xthost --help' for more information.\n",
                 command.empty() ? "" : " ", command.c_str(), why.c_str());
    return 2;
}

}  // namespace xthosttool
