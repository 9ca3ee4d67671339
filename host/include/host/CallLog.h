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

    void record(std::string_view operation, std::string detail = {})
    {
        record(operation, false, std::move(detail));
    }
    // A name written in the source as a literal stays at its address with
    // the same text for the life of the process: its address alone finds
    // its count (a walk over 50,000 boxes records 200,000 calls).
    template <std::size_t N>
    void record(const char (&literal)[N], std::string detail)
    {
        if (!counted(literal))
            record(std::string_view(literal, N - 1), true, std::move(detail));
    }
    // The same without a detail: the common case makes no string at all.
    template <std::size_t N>
    void record(const char (&literal)[N])
    {
        if (!counted(literal))
            record(std::string_view(literal, N - 1), true, std::string());
    }
    // The same with the detail made by `makeDetail()` only when it is used:
    // the common case makes no string and keeps the making out of the
    // caller's way.
    template <std::size_t N, class MakeDetail>
    void recordWith(const char (&literal)[N], MakeDetail makeDetail)
    {
        if (!counted(literal))
            recordMade(std::string_view(literal, N - 1), makeDetail);
    }
    // Counts a call of `literal` when that is all a call needs (its count
    // found at once, no record, no trace); false, with nothing counted,
    // otherwise: the caller records the call then.
    template <std::size_t N>
    bool countOnly(const char (&literal)[N])
    {
        return counted(literal);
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
    void record(std::string_view operation, bool literal, std::string detail);
    template <class MakeDetail>
    [[gnu::noinline, gnu::cold]] void recordMade(std::string_view operation, MakeDetail makeDetail)
    {
        record(operation, true, wantsDetail() ? makeDetail() : std::string());
    }
    // Whether a call is only counted (no record, no trace, no failure to
    // make); when it is not, no count is found by counted().
    void settle()
    {
        onlyCount_ = !wantsDetail() && failNextRecordOf_.empty();
        if (!onlyCount_)
            quick_.fill({});
    }
    // Counts a call of the literal `name` without leaving the caller, the
    // common case: true when that was all the call needed.
    bool counted(const char* name)
    {
        Quick& quick = quick_[Place(name)];
        if (quick.address != name)
            return false;
        ++*quick.count;
        return true;
    }

    bool keepRecord_ = false;
    bool onlyCount_ = true;  // settle() keeps it
    std::FILE* trace_ = nullptr;
    int traceError_ = 0;
    std::vector<LoggedCall> calls_;
    std::map<std::string, std::size_t, std::less<>> counts_;
    // The count of an operation by the address of the name it was recorded
    // under, in a small table of recent names held in the log itself: a
    // walk over 50,000 boxes (whose boxes push everything else out of the
    // processor's caches) finds its counts in a few loads, without
    // comparing names along a tree or chasing a hash table's nodes.
    struct Recent {
        const char* address = nullptr;  // where the caller's name was
        std::string_view name;          // the name as counts_ keeps it
        std::size_t* count = nullptr;
    };
    static constexpr std::size_t kRecent = 256;
    static std::size_t Place(const char* name)
    {
        return (reinterpret_cast<std::uintptr_t>(name) >> 3) % kRecent;
    }
    std::array<Recent, kRecent> recent_{};
    // The counts of literal names that counted() finds, filled in only
    // while calls are only counted: a name found there needs nothing else.
    struct Quick {
        const char* address = nullptr;
        std::size_t* count = nullptr;
    };
    std::array<Quick, kRecent> quick_{};
    std::optional<std::string> firstMisuse_;
    std::optional<std::string> firstFault_;
    std::size_t faultCount_ = 0;
    std::string failNextRecordOf_;
};

}  // namespace xthost
