// The one way into the host from a table: every operation of every group
// table is XT_ENTRY(Function), a thunk that does what all operations share.
// It finds the running host and answers the operation's failure result when
// there is none, as a host without state would; it gives the function a
// Call (the host, the operation's name and number, the log), so the body
// says only what the operation does; and it keeps any C++ exception on the
// host's side: the plug-in gets the failure result instead, and the host
// records the fault under the function's name, so a failing test names the
// operation that threw.
#pragma once

#include <exception>
#include <new>
#include <type_traits>

#include "XTTypes.h"
#include "groups/Call.h"
#include "host/Operations.h"

namespace xthost {

// What an operation answers when the host failed inside it or there is no
// host. Operations that answer an error code (SInt32) say memFullErr or
// paramErr; the others answer the zero of their type: no box, false, a
// null reference, interface refused. A comparison (also SInt32) so reports
// its texts as different.
template <class Result>
Result FaultResult(XTError error) noexcept
{
    if constexpr (std::is_void_v<Result>)
        return;
    else if constexpr (std::is_same_v<Result, XTError>)
        return error;
    else
        return Result{};
}

// Runs `body` (the operation's function, bound to its arguments) with the
// exceptions it throws recorded as a fault of operation `number` of `host`.
template <class Result, class Body>
Result Guarded(Host& host, OperationNumber number, Body body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        host.log().fault(kOperations[number].entry, "out of memory");
        return FaultResult<Result>(memFullErr);
    } catch (const std::exception& error) {
        host.log().fault(kOperations[number].entry, error.what());
        return FaultResult<Result>(paramErr);
    } catch (...) {
        host.log().fault(kOperations[number].entry, "unknown exception");
        return FaultResult<Result>(paramErr);
    }
}

template <auto Function, OperationNumber Number, class Signature>
struct EntryThunk;

// An operation of the running host.
template <auto Function, OperationNumber Number, class Result, class... Args>
struct EntryThunk<Function, Number, Result(Call&, Args...)> {
    static Result call(Args... args) noexcept
    {
        Host* host = Host::current();
        if (host == nullptr)
            return FaultResult<Result>(paramErr);
        return Guarded<Result>(*host, Number, [&]() -> Result {
            Call call(*host, Number);
            return Function(call, args...);
        });
    }
};

// An operation on its arguments alone (length-prefixed strings), which
// works with no host too.
template <auto Function, OperationNumber Number, class Result, class... Args>
struct EntryThunk<Function, Number, Result(Args...)> {
    static Result call(Args... args) noexcept
    {
        Host* host = Host::current();
        if (host == nullptr)
            return Function(args...);
        return Guarded<Result>(*host, Number, [&]() -> Result { return Function(args...); });
    }
};

template <auto Function, OperationNumber Number>
using NoThrowEntry = EntryThunk<Function, Number, std::remove_pointer_t<decltype(Function)>>;

}  // namespace xthost

#define XT_ENTRY(function)                                                                         \
    (&::xthost::NoThrowEntry<&function, ::xthost::OperationNumberOf(#function)>::call)
