// The host's record of the operations a plug-in called, the first misuse it
// made (a null or stale object, a call in the wrong state), and the first
// fault of the host's own (an exception caught at a table entry).
//
// Every call is counted by operation, and the first misuse and fault are
// kept, in constant memory. The ordered record of every call with its
// arguments is kept only when asked for (a test that checks the order of
// calls, or a trace written as the calls are made), so that a long session
// or a large batch stays flat in memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/Operations.h"

namespace xthost {

struct LoggedCall {
    std::string operation;  // the plug-in's name of the operation, e.g. "XTRegisterCallback"
    std::string detail;     // its arguments as text
};

class CallLog {
public:
    // Keeps the ordered record of calls (calls(), details()) from now on.
    void keepRecord(bool keep)
    {
        keepRecord_ = keep;
        settle();
    }
    bool keepsRecord() const { return keepRecord_; }
    // Writes each call as a line "operation detail" to `out` as it is made;
    // null stops. The stream stays the caller's.
    void traceTo(std::FILE* out)
    {
        trace_ = out;
        settle();
    }
    // The errno of the first line of the trace that could not be written
    // (a full disk), 0 while every line went out.
    int traceError() const { return traceError_; }
    // True when the detail of a call is used: building it can be skipped
    // otherwise.
    bool wantsDetail() const { return keepRecord_ || trace_ != nullptr; }

    // A call of the table operation `operation` (its number in
    // kOperations). Counted by that number: a walk over 50,000 boxes records
    // 200,000 calls, and while nothing else is kept a call costs one
    // increment.
    void record(OperationNumber operation, std::string detail = {})
    {
        if (onlyCount_)
            ++numbered_[operation];
        else
            write(kOperations[operation].name, operation, std::move(detail));
    }
    // The same with the detail made by `makeDetail()` only when it is used.
    template <class MakeDetail>
    void recordWith(OperationNumber operation, MakeDetail makeDetail)
    {
        if (onlyCount_)
            ++numbered_[operation];
        else
            recordMade(operation, makeDetail);
    }
    // A call or event that is no table operation of its own (a window's
    // message, the user's action in a window), counted by its name.
    void record(std::string_view operation, std::string detail = {})
    {
        write(operation, kUnnumbered, std::move(detail));
    }
    // Keeps only the first misuse, so one wrong call names itself.
    void misuse(std::string_view operation, std::string_view why);
    // An exception thrown inside the host's `operation`, caught before it
    // reached the plug-in. Keeps the first and counts them all.
    void fault(std::string_view operation, std::string_view what) noexcept;
    // The next record of `operation` throws std::bad_alloc, as a log that
    // cannot grow would: a test's way to raise an exception inside a real
    // operation.
    void failNextRecordOf(std::string operation)
    {
        failNextRecordOf_ = std::move(operation);
        settle();
    }

    // The ordered record; throws std::logic_error when it is not kept, so a
    // test that forgot to ask for it fails instead of seeing no calls.
    const std::vector<LoggedCall>& calls() const;
    // The details of the recorded calls of `operation`, in order (throws as
    // calls() does).
    std::vector<std::string> details(std::string_view operation) const;
    // How many calls of `operation` were made, kept or not.
    std::size_t count(std::string_view operation) const;
    // How many calls were made in all.
    std::size_t total() const;
    const std::optional<std::string>& firstMisuse() const { return firstMisuse_; }
    const std::optional<std::string>& firstFault() const { return firstFault_; }
    std::size_t faultCount() const { return faultCount_; }
    // Forgets the calls, their counts, the misuse and the faults; the choice
    // of record and trace stays.
    void clear();

private:
    static constexpr OperationNumber kUnnumbered = OperationNumber(-1);
    // Records a call under `name`, counted by `number` (kUnnumbered: by
    // the name).
    void write(std::string_view name, OperationNumber number, std::string detail);
    template <class MakeDetail>
    [[gnu::noinline, gnu::cold]] void recordMade(OperationNumber operation, MakeDetail makeDetail)
    {
        write(kOperations[operation].name, operation, wantsDetail() ? makeDetail() : std::string());
    }
    // Whether a call is only counted (no record, no trace, no failure to
    // make).
    void settle() { onlyCount_ = !wantsDetail() && failNextRecordOf_.empty(); }

    bool keepRecord_ = false;
    bool onlyCount_ = true;  // settle() keeps it
    std::FILE* trace_ = nullptr;
    int traceError_ = 0;
    std::vector<LoggedCall> calls_;
    // The calls of each table operation by its number, and of every other
    // name by the name.
    std::array<std::size_t, kOperationCount> numbered_{};
    std::map<std::string, std::size_t, std::less<>> named_;
    std::optional<std::string> firstMisuse_;
    std::optional<std::string> firstFault_;
    std::size_t faultCount_ = 0;
    std::string failNextRecordOf_;
};

}  // namespace xthost
