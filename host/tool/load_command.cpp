/*
 * Loads one plug-in into a host and prints what happened while it loaded. RunLoad has
 * ParseLoadOptions fill a LoadOptions, builds the host from it and sets the requested XTension
 * presences before it calls loadPlugin, so that they are in place while the plug-in loads.
 * PrintLifeCycle then reads the host's log, registrations and XTension registry. The report goes
 * to standard output, errors to standard error.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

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
};

// Options are read from left to right, so a repeated option with a single value keeps the last
// one, while --without-group and --xtension add up.
bool ParseLoadOptions(const std::vector<std::string>& args, LoadOptions* options)
{
    // HostOptions already holds a generation from the start, so the field itself cannot show
    // whether --generation was used.
    bool generationGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // TakeOptionValue moves i on to the value; arg still refers to the option's name, since it
        // is bound to the element and not to i.
        auto value = [&](std::string* out) { return TakeOptionValue("xthost load", args, i, out); };
        std::string text;
        if (arg == "--plugin") {
            if (!value(&options->plugin))
                return false;
        } else if (arg == "--generation") {
            if (!value(&text))
                return false;
            options->host.generation = std::atoi(text.c_str());
            generationGiven = true;
            if (options->host.generation < 7 || options->host.generation > 9) {
                std::fprintf(stderr, "xthost load: --generation is 7, 8 or 9\n");
                return false;
            }
        } else if (arg == "--without-group") {
            if (!value(&text))
                return false;
            char* end = nullptr;
            // Base 0 takes decimal, hexadecimal and octal, so 16, 0x10 and 020 name the same
            // group. The check below refuses text without a number as well as trailing characters,
            // as in 12x.
            unsigned long id = std::strtoul(text.c_str(), &end, 0);
            if (end == text.c_str() || *end != '\0') {
                std::fprintf(stderr, "xthost load: --without-group takes a number: %s\n",
                             text.c_str());
                return false;
            }
            options->host.withheldGroups.insert(static_cast<XTFunctionGroupID>(id));
        } else if (arg == "--xtension") {
            if (!value(&text))
                return false;
            size_t equals = text.find('=');
            UInt32 code = 0;
            // The first '=' splits the text: QPRF=absent gives the code QPRF and the presence
            // absent. Without one, presence is empty and the || below ends before the code is
            // parsed.
            auto presence = equals == std::string::npos
                                ? std::nullopt
                                : xthost::XTensionRegistry::ParsePresence(text.substr(equals + 1));
            if (!presence || !ParseFourCharCode(text.substr(0, equals), &code)) {
                std::fprintf(stderr,
                             "xthost load: --xtension is CODE=absent|present|no-settings|"
                             "no-callback|short-settings: %s\n",
                             text.c_str());
                return false;
            }
            options->xtensions.emplace_back(code, *presence);
        } else if (arg == "--config-home") {
            if (!value(&text))
                return false;
            options->host.configHome = text;
        } else if (arg == "--state-home") {
            if (!value(&options->stateHome))
                return false;
        } else {
            std::fprintf(stderr, "xthost load: unknown option %s\n", arg.c_str());
            return false;
        }
    }
    if (options->plugin.empty()) {
        std::fprintf(stderr, "xthost load: --plugin PATH is required\n");
        return false;
    }
    // A host of the generation the bundle is for, unless told otherwise.
    if (!generationGiven)
        options->host.generation = GenerationForPlugin(options->plugin);
    return true;
}

// Prints selected kinds of logged calls in the order of the log and passes over the rest. The + 2
// drops the XT prefix, so XTOpenNamedFile is printed as OpenNamedFile.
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
    for (const auto& registration : host.registrations())
        std::printf("callback   %d: code %u\n", order++, registration.code);
    // Both texts have four characters, so the parse cannot fail. Each presence other than absent
    // is printed as loaded.
    for (const char* code : {"QPRF", "QFAU"}) {
        UInt32 value = 0;
        ParseFourCharCode(code, &value);
        std::printf("xtension   %s %s\n", code,
                    host.xtensions().presence(value) == xthost::XTensionPresence::absent
                        ? "absent"
                        : "loaded");
    }
    if (host.log().firstMisuse())
        std::printf("misuse     %s\n", host.log().firstMisuse()->c_str());
}

}  // namespace

int RunLoad(const std::vector<std::string>& args)
{
    LoadOptions options;
    if (!ParseLoadOptions(args, &options))
        return 2;
    // The life cycle is printed from the host's record of calls.
    options.host.recordCalls = true;
    KeepStateUnder(options.stateHome, options.host.configHome);
    xthost::Host host(options.host);
    for (auto [code, presence] : options.xtensions)
        host.xtensions().set(code, presence);
    std::printf("plugin     %s (host generation %d)\n", options.plugin.c_str(),
                options.host.generation);
    std::string error;
    bool loaded = host.loadPlugin(options.plugin, &error);
    // Printed before the result is looked at, so a failed load still shows how far it came. A
    // misuse is only reported there; the exit status depends on loadPlugin alone.
    PrintLifeCycle(host);
    if (!loaded) {
        std::fprintf(stderr, "xthost: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace xthosttool
