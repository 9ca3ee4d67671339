// What the entry of a host operation gives the operation's body: the
// running host's parts, the operation's name, and its record in the call
// log, so a body finds nothing and names itself nowhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/Host.h"
#include "host/Operations.h"

namespace xthost {

class Call {
public:
    Call(Host& host, OperationNumber operation) : host_(host), operation_(operation) {}
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    // The parts of the host an operation uses: the plug-in's life cycle,
    // the workspace of documents, views and windows, and the services its
    // calls are answered from; the host itself for what crosses them (its
    // options, performing a menu command).
    Lifecycle& lifecycle() const { return host_.lifecycle(); }
    Workspace& workspace() const { return host_.workspace(); }
    Services& services() const { return host_.services(); }
    Host& host() const { return host_; }
    CallLog& log() const { return host_.log(); }
    // The plug-in's name of the operation, as the log records it: a
    // literal of kOperations, there for the life of the process.
    const char* name() const { return kOperations[operation_].name.data(); }

    // Records the call, with its arguments as text in `detail`. The body
    // records where it knows what the log says of the call (some details
    // are results), and not at all for a call refused on a null output.
    void record(std::string detail = {}) const
    {
        host_.log().record(operation_, std::move(detail));
    }
    // The same with the detail made only when the log keeps it.
    template <class MakeDetail>
    void recordWith(MakeDetail makeDetail) const
    {
        host_.log().recordWith(operation_, makeDetail);
    }

    // Records a misuse under the operation's name; answers paramErr.
    XTError misuse(std::string_view why) const
    {
        host_.log().misuse(name(), why);
        return paramErr;
    }
    // Whether any of `outputs` is null, recorded as a misuse when one is.
    template <class... Outputs>
    bool nullOutput(Outputs*... outputs) const
    {
        if ((... && (outputs != nullptr)))
            return false;
        misuse("null output");
        return true;
    }
    // The text of a host string the plug-in passed; nullopt, and a misuse,
    // when the host does not know the string.
    std::optional<std::string> text(QXStringRef string) const
    {
        return host_.services().stringArgument(name(), string);
    }

private:
    Host& host_;
    OperationNumber operation_;
};

}  // namespace xthost
