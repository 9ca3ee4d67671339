// The host's ordered record of the operations a plug-in called, the first
// misuse it made (a null or stale object, a call in the wrong state), and
// the first fault of the host's own (an exception caught at a table entry).
#pragma once

#include <cstddef>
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
    // An exception thrown inside the host's `operation`, caught before it
    // reached the plug-in. Keeps the first and counts them all.
    void fault(std::string_view operation, std::string_view what) noexcept;
    // The next record of `operation` throws std::bad_alloc, as a log that
    // cannot grow would: a test's way to raise an exception inside a real
    // operation.
    void failNextRecordOf(std::string operation) { failNextRecordOf_ = std::move(operation); }

    const std::vector<LoggedCall>& calls() const { return calls_; }
    const std::optional<std::string>& firstMisuse() const { return firstMisuse_; }
    const std::optional<std::string>& firstFault() const { return firstFault_; }
    std::size_t faultCount() const { return faultCount_; }
    // The operations called, in order, whose name is `operation`.
    std::vector<std::string> details(std::string_view operation) const;
    void clear();

private:
    std::vector<LoggedCall> calls_;
    std::optional<std::string> firstMisuse_;
    std::optional<std::string> firstFault_;
    std::size_t faultCount_ = 0;
    std::string failNextRecordOf_;
};

}  // namespace xthost
