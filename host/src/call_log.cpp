#include "host/CallLog.h"

#include <cerrno>

#include <cstdint>
#include <new>
#include <stdexcept>

namespace xthost {

void CallLog::record(std::string_view operation, bool literal, std::string detail)
{
    if (!failNextRecordOf_.empty() && operation == failNextRecordOf_) {
        failNextRecordOf_.clear();
        settle();
        throw std::bad_alloc();
    }
    // The name's address picks its place. Any other name is compared with
    // the one kept there, so a name made at run time (at an address another
    // name had) cannot miscount.
    Recent& recent = recent_[Place(operation.data())];
    if (recent.address == operation.data() && recent.count != nullptr &&
        recent.name.size() == operation.size() && (literal || recent.name == operation)) {
        ++*recent.count;
    } else {
        auto counted = counts_.find(operation);
        if (counted == counts_.end())
            counted = counts_.emplace(std::string(operation), 0).first;
        ++counted->second;
        recent = {operation.data(), counted->first, &counted->second};
    }
    if (literal && onlyCount_)
        quick_[Place(operation.data())] = {operation.data(), recent.count};
    if (trace_ != nullptr &&
        std::fprintf(trace_, "%.*s%s%s\n", int(operation.size()), operation.data(),
                     detail.empty() ? "" : " ", detail.c_str()) < 0 &&
        traceError_ == 0)
        traceError_ = errno != 0 ? errno : EIO;
    if (keepRecord_)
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

const std::vector<LoggedCall>& CallLog::calls() const
{
    if (!keepRecord_)
        throw std::logic_error(
            "the host keeps no record of calls: ask for it with HostOptions::recordCalls");
    return calls_;
}

std::vector<std::string> CallLog::details(std::string_view operation) const
{
    std::vector<std::string> out;
    for (const auto& call : calls())
        if (call.operation == operation)
            out.push_back(call.detail);
    return out;
}

std::size_t CallLog::total() const
{
    // Every call counts under its operation.
    std::size_t total = 0;
    for (const auto& [operation, count] : counts_)
        total += count;
    return total;
}

std::size_t CallLog::count(std::string_view operation) const
{
    auto counted = counts_.find(operation);
    return counted == counts_.end() ? 0 : counted->second;
}

void CallLog::clear()
{
    calls_.clear();
    recent_.fill({});
    quick_.fill({});
    counts_.clear();
    firstMisuse_.reset();
    firstFault_.reset();
    faultCount_ = 0;
    failNextRecordOf_.clear();
    settle();
}

}  // namespace xthost
