// The host's ordered record of the operations a plug-in called, and the
// first misuse it made (a null or stale object, a call in the wrong state).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xthost {

struct LoggedCall {
    std::string operation;  // the plug-in's name of the operation, e.g. "XTRegisterCallback"
    std::string detail;     // its arguments as text
};

class CallLog {
public:
    void record(std::string_view operation, std::string detail = {});
    // Keeps only the first misuse, so one wrong call names itself.
    void misuse(std::string_view operation, std::string_view why);

    const std::vector<LoggedCall>& calls() const { return calls_; }
    const std::optional<std::string>& firstMisuse() const { return firstMisuse_; }
    // The operations called, in order, whose name is `operation`.
    std::vector<std::string> details(std::string_view operation) const;
    void clear();

private:
    std::vector<LoggedCall> calls_;
    std::optional<std::string> firstMisuse_;
};

}  // namespace xthost
