// The current desktop backend and the names of its errors.
#include <platform/DesktopBackend.h>

#include <atomic>

namespace macsys {
namespace {

std::atomic<DesktopBackend*> gInstalled{nullptr};

}  // namespace

const char* DesktopErrorName(DesktopError error)
{
    switch (error) {
    case DesktopError::none: return "none";
    case DesktopError::badArgument: return "badArgument";
    case DesktopError::notFound: return "notFound";
    case DesktopError::noApplication: return "noApplication";
    case DesktopError::notAnApplication: return "notAnApplication";
    case DesktopError::badCommand: return "badCommand";
    case DesktopError::launchFailed: return "launchFailed";
    case DesktopError::unavailable: return "unavailable";
    case DesktopError::cancelled: return "cancelled";
    }
    return "unknown";
}

DesktopBackend& CurrentDesktopBackend()
{
    // Loaded once, so the test and the use see the same pointer even if another thread swaps the
    // backend in between.
    DesktopBackend* installed = gInstalled.load();
    return installed ? *installed : GioDesktopBackend();
}

// Returns the backend installed before, so a caller can put it back later; null restores the GIO
// default. Neither backend is deleted here, so an installed one must outlive its use.
DesktopBackend* SetDesktopBackend(DesktopBackend* backend) { return gInstalled.exchange(backend); }

}  // namespace macsys
