#include "host/Services.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace xthost {

Services::Services(const HostOptions& options, CallLog& log) : log_(log)
{
    std::filesystem::path folder = options.configHome.empty()
                                       ? NamedFiles::defaultFolder()
                                       : options.configHome / "xthost" / "XTension Files";
    bool durable = !options.scratchConfig;
    if (folder.empty()) {
        // No home to keep files in: a private folder of this session, never a
        // fixed one in the shared temporary folder (another user could make it
        // first and feed the plug-in its own settings).
        folder = sessionFolder();
        durable = false;
    }
    namedFiles_.setFolder(folder);
    namedFiles_.setDurable(durable);
}

Services::~Services()
{
    if (!sessionFolder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(sessionFolder_, ignored);
    }
}

std::filesystem::path Services::sessionFolder()
{
    static std::once_flag said;
    std::call_once(said, [] {
        std::fprintf(stderr, "xthost: no home folder (HOME is unset and the password database "
                             "names none): preferences are kept for this session only\n");
    });
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/xthost-session-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return {};  // nothing can be kept: every open of a named file fails
    sessionFolder_ = pattern;
    return sessionFolder_ / "xthost" / "XTension Files";
}

std::optional<std::string> Services::stringArgument(const char* operation, QXStringRef string)
{
    std::optional<std::string> text = strings_.utf8(string);
    if (!text)
        log_.misuse(operation, "unknown or disposed host string");
    return text;
}

void Services::raiseInErrorFrame(XTError error)
{
    if (error != 0 && !errorFrames_.empty() && errorFrames_.back()->error == 0)
        errorFrames_.back()->error = error;
}

}  // namespace xthost
