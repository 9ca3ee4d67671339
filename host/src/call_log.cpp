#include "host/CallLog.h"

#include <new>

namespace xthost {

void CallLog::record(std::string_view operation, std::string detail)
{
    if (!failNextRecordOf_.empty() && operation == failNextRecordOf_) {
        failNextRecordOf_.clear();
        throw std::bad_alloc();
    }
    calls_.push_back({std::string(operation), std::move(detail)});
}

void CallLog::misuse(std::string_view operation, std::string_view why)
{
    if (!firstMisuse_)
        firstMisuse_ = std::string(operation) + ": " + std::string(why);
}

void CallLog::fault(std::string_view operation, std::string_view what) noexcept
{
    ++faultCount_;
    if (firstFault_)
        return;
    try {
        firstFault_ = std::string(operation) + ": " + std::string(what);
    } catch (...) {
        // Out of memory again: the count still tells.
    }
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
    firstFault_.reset();
    faultCount_ = 0;
    failNextRecordOf_.clear();
}

}  // namespace xthost
