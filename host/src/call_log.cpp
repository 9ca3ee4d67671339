#include "host/CallLog.h"

namespace xthost {

void CallLog::record(std::string_view operation, std::string detail)
{
    calls_.push_back({std::string(operation), std::move(detail)});
}

void CallLog::misuse(std::string_view operation, std::string_view why)
{
    if (!firstMisuse_)
        firstMisuse_ = std::string(operation) + ": " + std::string(why);
}

std::vector<std::string> CallLog::details(std::string_view operation) const
{
    std::vector<std::string> out;
    for (const auto& call : calls_)
        if (call.operation == operation)
            out.push_back(call.detail);
    return out;
}

void CallLog::clear()
{
    calls_.clear();
    firstMisuse_.reset();
}

}  // namespace xthost
