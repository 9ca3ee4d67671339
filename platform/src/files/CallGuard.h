// The boundary of every File Manager call: no C++ exception leaves one.
#pragma once

#include <Files.h>

#include <new>

namespace macsys::files {

// Runs `body`, turning an allocation failure into memFullErr and any other
// exception into ioErr.
template <typename F>
OSErr guarded(F body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return memFullErr;
    } catch (...) {
        return ioErr;
    }
}

}  // namespace macsys::files
