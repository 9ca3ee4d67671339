// The one way into the host from a table: every operation of every group
// table is XT_ENTRY(Function), a thunk that calls the function and keeps any
// C++ exception on the host's side. The plug-in gets the operation's
// failure result instead, and the host records the fault under the
// function's name, so a failing test names the operation that threw.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <new>
#include <type_traits>

#include "XTTypes.h"

namespace xthost {

// A function's name as a template argument.
template <std::size_t N>
struct EntryName {
    char text[N];
    constexpr EntryName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// Records an exception caught in `operation` in the running host's log.
void RecordHostFault(const char* operation, const char* what) noexcept;

// What an operation answers when the host failed inside it. Operations that
// answer an error code (SInt32) say memFullErr or paramErr; the others answer
// the zero of their type: no box, false, a null reference, interface refused.
// A comparison (also SInt32) so reports its texts as different.
template <class Result>
Result FaultResult(XTError error) noexcept
{
    if constexpr (std::is_same_v<Result, XTError>)
        return error;
    else
        return Result{};
}

template <auto Function, EntryName Name>
struct NoThrowEntry;

template <class Result, class... Args, Result (*Function)(Args...), EntryName Name>
struct NoThrowEntry<Function, Name> {
    static Result call(Args... args) noexcept
    {
        try {
            return Function(args...);
        } catch (const std::bad_alloc&) {
            RecordHostFault(Name.text, "out of memory");
            return Failed(memFullErr);
        } catch (const std::exception& error) {
            RecordHostFault(Name.text, error.what());
            return Failed(paramErr);
        } catch (...) {
            RecordHostFault(Name.text, "unknown exception");
            return Failed(paramErr);
        }
    }

private:
    static Result Failed(XTError error) noexcept
    {
        if constexpr (std::is_void_v<Result>)
            return;
        else
            return FaultResult<Result>(error);
    }
};

}  // namespace xthost

#define XT_ENTRY(function) (&::xthost::NoThrowEntry<&function, #function>::call)
