#include "host/CallLog.h"

#include <cerrno>
#include <new>
#include <stdexcept>

namespace xthost {

void CallLog::write(std::string_view name, OperationNumber number, std::string detail)
{
    if (!failNextRecordOf_.empty() && name == failNextRecordOf_) {
        failNextRecordOf_.clear();
        settle();
        throw std::bad_alloc();
    }
    if (number != kUnnumbered) {
        ++numbered_[number];
    } else {
        auto counted = named_.find(name);
        if (counted == named_.end())
            counted = named_.emplace(std::string(name), 0).first;
        ++counted->second;
    }
    if (trace_ != nullptr &&
        std::fprintf(trace_, "%.*s%s%s\n", int(name.size()), name.data(), detail.empty() ? "" : " ",
                     detail.c_str()) < 0 &&
        traceError_ == 0)
        traceError_ = errno != 0 ? errno : EIO;
    if (keepRecord_)
        calls_.push_back({std::string(name), std::move(detail)});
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

// Reads through calls(), so without a kept record this throws std::logic_error instead of
// returning an empty list.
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
    std::size_t total = 0;
    for (std::size_t count : numbered_)
        total += count;
    for (const auto& [operation, count] : named_)
        total += count;
    return total;
}

std::size_t CallLog::count(std::string_view operation) const
{
    // An operation's name may be recorded under its number (or numbers: two
    // slots of one operation) and by name (by the dialog runtime).
    std::size_t count = 0;
    for (std::size_t number = 0; number < kOperationCount; ++number)
        if (kOperations[number].name == operation)
            count += numbered_[number];
    auto named = named_.find(operation);
    return count + (named == named_.end() ? 0 : named->second);
}

void CallLog::clear()
{
    calls_.clear();
    numbered_.fill(0);
    named_.clear();
    firstMisuse_.reset();
    firstFault_.reset();
    faultCount_ = 0;
    failNextRecordOf_.clear();
    settle();
}

}  // namespace xthost
