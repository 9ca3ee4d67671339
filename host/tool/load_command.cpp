// xthost load: a plug-in build loaded as the host would, and what its life
// cycle did.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "OptionTable.h"
#include "commands.h"
#include "host/Host.h"

namespace xthosttool {

namespace {

// Packs four characters into a code with the first in the lowest byte: "QPRF" (0x51 0x50 0x52
// 0x46) becomes 0x46525051. Text of another length is refused and leaves *code as it was. The
// inner UInt8 casts keep a byte above 0x7F from being sign-extended over the others where char is
// signed.
bool ParseFourCharCode(const std::string& text, UInt32* code)
{
    if (text.size() != 4)
        return false;
    *code = UInt32(UInt8(text[0])) | UInt32(UInt8(text[1])) << 8 | UInt32(UInt8(text[2])) << 16 |
            UInt32(UInt8(text[3])) << 24;
    return true;
}

struct LoadOptions {
    std::string plugin;
    xthost::HostOptions host;
    std::string stateHome;
    std::vector<std::pair<UInt32, xthost::XTensionPresence>> xtensions;
    bool generationGiven = false;
};

std::string ParseGeneration(const std::string& text, LoadOptions* options)
{
    char* end = nullptr;
    long generation = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || generation < 7 || generation > 9)
        return "--generation is 7, 8 or 9";
    options->host.generation = int(generation);
    options->generationGiven = true;
    return {};
}

std::string ParseWithheldGroup(const std::string& text, LoadOptions* options)
{
    char* end = nullptr;
    unsigned long id = std::strtoul(text.c_str(), &end, 0);
    if (end == text.c_str() || *end != '\0')
        return "--without-group takes a number: " + text;
    options->host.withheldGroups.insert(static_cast<XTFunctionGroupID>(id));
    return {};
}

std::string ParseXTension(const std::string& text, LoadOptions* options)
{
    size_t equals = text.find('=');
    UInt32 code = 0;
    auto presence = equals == std::string::npos
                        ? std::nullopt
                        : xthost::XTensionRegistry::ParsePresence(text.substr(equals + 1));
    if (!presence || !ParseFourCharCode(text.substr(0, equals), &code))
        return "--xtension is CODE=absent|present|no-settings|no-callback|short-settings: " + text;
    options->xtensions.emplace_back(code, *presence);
    return {};
}

CommandLine LoadCommandLine(LoadOptions* options)
{
    CommandLine line{"load",
                     "",
                     "Loads a plug-in build as the host would, and prints what its life cycle\n"
                     "did: the activation, the set-up, its lookups, resource files, preference\n"
                     "files and callbacks, and the first misuse of the host, if any.\n",
                     {}};
    line.options = {
        {"--plugin", 0, "PATH", "the plug-in build to load", StoreOption(&options->plugin), false,
         false, true},
        {"--generation", 0, "7|8|9", "the host generation (default: the bundle's)",
         [options](const std::string& value) { return ParseGeneration(value, options); }},
        {"--without-group", 0, "ID", "the host offers no function group ID",
         [options](const std::string& value) { return ParseWithheldGroup(value, options); }, true},
        {"--xtension", 0, "CODE=STATE",
         "how the host has the XTension CODE: STATE is absent,\npresent, no-settings, "
         "no-callback or short-settings",
         [options](const std::string& value) { return ParseXTension(value, options); }, true},
        {"--config-home", 0, "DIR", "keeps the plug-in's preferences under DIR",
         [options](const std::string& value) {
             options->host.configHome = value;
             return std::string();
         }},
        {"--state-home", 0, "DIR", "keeps the folder ids under DIR (as for run)",
         StoreOption(&options->stateHome)},
    };
    return line;
}

int ParseLoadOptions(const std::vector<std::string>& args, LoadOptions* options)
{
    std::vector<std::string> operands;
    if (int done = ParseCommandLine(LoadCommandLine(options), args, &operands); done >= 0)
        return done;
    if (!operands.empty())
        return UsageError("load", "takes no operand: " + operands.front());
    // A host of the generation the bundle is for, unless told otherwise.
    if (!options->generationGiven)
        options->host.generation = GenerationForPlugin(options->plugin);
    return -1;
}

void PrintLifeCycle(xthost::Host& host)
{
    for (const auto& call : host.log().calls()) {
        const std::string& op = call.operation;
        if (op == "activation" || op == "add-hooks" || op == "set-up")
            std::printf("%-10s result %s\n", op.c_str(), call.detail.c_str());
        else if (op == "XTGetXTensionCallbackCode" || op == "XTGetXTensionFunctionGroupID")
            std::printf("lookup     %s %s\n", op.c_str() + 2, call.detail.c_str());
        else if (op == "XTGetFunctionGroup" && call.detail.find("(XTension)") != std::string::npos)
            std::printf("lookup     GetFunctionGroup %s\n", call.detail.c_str());
        else if (op == "XTAddResourceFile")
            std::printf("resource   %s\n", call.detail.c_str());
        else if (op == "XTOpenNamedFile" || op == "XTCreateNamedFile")
            std::printf("prefs      %s %s\n", op.c_str() + 2, call.detail.c_str());
    }
    int order = 1;
    for (const auto& registration : host.lifecycle().registrations())
        std::printf("callback   %d: code %u\n", order++, registration.code);
    for (const char* code : {"QPRF", "QFAU"}) {
        UInt32 value = 0;
        ParseFourCharCode(code, &value);
        std::printf("xtension   %s %s\n", code,
                    host.lifecycle().xtensions().presence(value) == xthost::XTensionPresence::absent
                        ? "absent"
                        : "loaded");
    }
    if (host.log().firstMisuse())
        std::printf("misuse     %s\n", host.log().firstMisuse()->c_str());
}

}  // namespace

std::string LoadHelp()
{
    LoadOptions options;
    return HelpText(LoadCommandLine(&options));
}

int RunLoad(std::vector<std::string> args)
{
    LoadOptions options;
    if (int done = ParseLoadOptions(args, &options); done >= 0)
        return done;
    // The life cycle is printed from the host's record of calls.
    options.host.recordCalls = true;
    KeepStateUnder(options.stateHome, options.host.configHome);
    xthost::Host host(options.host);
    for (auto [code, presence] : options.xtensions)
        host.lifecycle().xtensions().set(code, presence);
    std::printf("plugin     %s (host generation %d)\n", options.plugin.c_str(),
                options.host.generation);
    std::string error;
    bool loaded = host.loadPlugin(options.plugin, &error);
    PrintLifeCycle(host);
    if (!loaded) {
        std::fprintf(stderr, "xthost: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace xthosttool
