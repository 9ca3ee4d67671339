// Window objects: creation, attributes, bounds, the window list and titles.
#include <platform/MacRoman.h>
#include <platform/WindowPorts.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>

#include "windows/WindowObjects.h"

namespace {

constexpr short kTitleBarHeight = 22;
constexpr short kMenuBarHeight = 22;

// Front to back. The list owns the windows. It is never destroyed: an
// object with static storage (a host kept for the whole process) may close
// its windows while the program exits, after a list made on first use
// would already be gone.
std::list<std::unique_ptr<OpaqueWindowPtr>>& WindowList()
{
    static auto* windows = new std::list<std::unique_ptr<OpaqueWindowPtr>>;
    return *windows;
}

std::atomic<long> gMisuses{0};

bool HasTitleBar(WindowClass windowClass)
{
    switch (windowClass) {
    case kDocumentWindowClass:
    case kMovableModalWindowClass:
    case kMovableAlertWindowClass:
    case kUtilityWindowClass:
    case kFloatingWindowClass: return true;
    default: return false;
    }
}

bool IsFloating(WindowClass windowClass)
{
    return windowClass == kFloatingWindowClass || windowClass == kUtilityWindowClass;
}

bool IsKnownClass(WindowClass windowClass)
{
    return HasTitleBar(windowClass) || windowClass == kAlertWindowClass ||
           windowClass == kModalWindowClass || windowClass == kPlainWindowClass;
}

}  // namespace

namespace macsys {

void ReportWindowMisuse(const char* call, std::string_view problem)
{
    ++gMisuses;
    std::fprintf(stderr, "macsys: %s: %.*s\n", call, int(problem.size()), problem.data());
}

long QuickDrawMisuseCount() { return gMisuses.load(); }

// Compares addresses along the window list and does not read through the caller's handle, so a
// handle to a disposed window can be refused. Callers use the returned pointer, and a null return
// has already been reported.
OpaqueWindowPtr* CheckWindow(WindowRef window, const char* call)
{
    if (window != nullptr)
        for (auto& live : WindowList())
            if (live.get() == window)
                return live.get();
    ReportWindowMisuse(call, window == nullptr ? "NULL window" : "not a live window");
    return nullptr;
}

// Ports live inside their windows, so a port is live exactly when it is the address of a listed
// window's port member.
OpaqueGrafPtr* CheckPort(CGrafPtr port, const char* call)
{
    if (port != nullptr)
        for (auto& live : WindowList())
            if (&live->port == port)
                return &live->port;
    ReportWindowMisuse(call, port == nullptr ? "NULL port" : "not a live port");
    return nullptr;
}

std::size_t LiveWindowCount() { return WindowList().size(); }

std::string WindowTitleUTF8(WindowRef window)
{
    OpaqueWindowPtr* live = CheckWindow(window, "WindowTitleUTF8");
    return live != nullptr ? live->title : std::string();
}

bool SetWindowTitleUTF8(WindowRef window, const std::string& title)
{
    OpaqueWindowPtr* live = CheckWindow(window, "SetWindowTitleUTF8");
    if (live == nullptr)
        return false;
    live->title = title;
    return true;
}

}  // namespace macsys

using macsys::CheckWindow;

OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes,
                         const Rect* contentBounds, WindowRef* outWindow)
{
    if (outWindow == nullptr || contentBounds == nullptr) {
        macsys::ReportWindowMisuse("CreateNewWindow", "NULL argument");
        return paramErr;
    }
    *outWindow = nullptr;
    int width = contentBounds->right - contentBounds->left;
    int height = contentBounds->bottom - contentBounds->top;
    if (!IsKnownClass(windowClass) || width <= 0 || height <= 0)
        return paramErr;
    auto window = std::make_unique<OpaqueWindowPtr>();
    window->windowClass = windowClass;
    window->attributes = attributes;
    window->content = *contentBounds;
    window->port.window = window.get();
    window->port.width = width;
    window->port.height = height;
    if (!macsys::PortSizeFits(width, height))
        return memFullErr;
    *outWindow = window.get();
    WindowList().push_back(std::move(window));
    return noErr;
}

void DisposeWindow(WindowRef window)
{
    OpaqueWindowPtr* live = CheckWindow(window, "DisposeWindow");
    if (live == nullptr)
        return;
    macsys::ForgetPort(&live->port);
    macsys::DiscardPortPixels(&live->port);
    WindowList().remove_if([live](const auto& w) { return w.get() == live; });
}

OSStatus GetWindowClass(WindowRef window, WindowClass* outClass)
{
    OpaqueWindowPtr* live = CheckWindow(window, "GetWindowClass");
    // A bad window takes precedence over a null result pointer, here and in GetWindowAttributes.
    if (live == nullptr || outClass == nullptr)
        return live == nullptr ? OSStatus(errInvalidWindowRef) : OSStatus(paramErr);
    *outClass = live->windowClass;
    return noErr;
}

OSStatus GetWindowAttributes(WindowRef window, WindowAttributes* outAttributes)
{
    OpaqueWindowPtr* live = CheckWindow(window, "GetWindowAttributes");
    if (live == nullptr || outAttributes == nullptr)
        return live == nullptr ? OSStatus(errInvalidWindowRef) : OSStatus(paramErr);
    *outAttributes = live->attributes;
    return noErr;
}

OSStatus ChangeWindowAttributes(WindowRef window, WindowAttributes setTheseAttributes,
                                WindowAttributes clearTheseAttributes)
{
    OpaqueWindowPtr* live = CheckWindow(window, "ChangeWindowAttributes");
    if (live == nullptr)
        return errInvalidWindowRef;
    // Clearing comes last, so a bit named in both masks ends up clear: setting 0b11 and clearing
    // 0b01 on 0 gives 0b10.
    live->attributes = (live->attributes | setTheseAttributes) & ~clearTheseAttributes;
    return noErr;
}

CGrafPtr GetWindowPort(WindowRef window)
{
    OpaqueWindowPtr* live = CheckWindow(window, "GetWindowPort");
    return live != nullptr ? &live->port : nullptr;
}

WindowRef GetWindowFromPort(CGrafPtr port)
{
    OpaqueGrafPtr* live = macsys::CheckPort(port, "GetWindowFromPort");
    return live != nullptr ? live->window : nullptr;
}

OSStatus GetWindowBounds(WindowRef window, WindowRegionCode regionCode, Rect* globalBounds)
{
    OpaqueWindowPtr* live = CheckWindow(window, "GetWindowBounds");
    if (live == nullptr)
        return errInvalidWindowRef;
    if (globalBounds == nullptr)
        return paramErr;
    switch (regionCode) {
    case kWindowContentRgn: *globalBounds = live->content; return noErr;
    case kWindowStructureRgn:
    case kWindowTitleBarRgn: {
        Rect r = live->content;
        // With a title bar, content from top 180 gives a structure from 158. Without one, the
        // structure equals the content and the title bar region has no height.
        if (HasTitleBar(live->windowClass))
            r.top = short(r.top - kTitleBarHeight);
        if (regionCode == kWindowTitleBarRgn)
            r.bottom = live->content.top;
        *globalBounds = r;
        return noErr;
    }
    default: return errWindowRegionCodeInvalid;
    }
}

void MoveWindow(WindowRef window, short hGlobal, short vGlobal, Boolean front)
{
    OpaqueWindowPtr* live = CheckWindow(window, "MoveWindow");
    if (live == nullptr)
        return;
    OffsetRect(&live->content, short(hGlobal - live->content.left),
               short(vGlobal - live->content.top));
    if (front)
        SelectWindow(window);
}

void ShowWindow(WindowRef window)
{
    if (OpaqueWindowPtr* live = CheckWindow(window, "ShowWindow"))
        live->visible = true;
}

void HideWindow(WindowRef window)
{
    if (OpaqueWindowPtr* live = CheckWindow(window, "HideWindow"))
        live->visible = false;
}

Boolean IsWindowVisible(WindowRef window)
{
    OpaqueWindowPtr* live = CheckWindow(window, "IsWindowVisible");
    return live != nullptr && live->visible;
}

void SelectWindow(WindowRef window)
{
    if (CheckWindow(window, "SelectWindow") == nullptr)
        return;
    auto& windows = WindowList();
    auto it = std::find_if(windows.begin(), windows.end(),
                           [window](const auto& w) { return w.get() == window; });
    // splice relinks the existing node, so no window is copied or moved. `it` is a real element
    // because CheckWindow has just found the window in the list.
    windows.splice(windows.begin(), windows, it);
}

WindowRef FrontWindow()
{
    for (auto& window : WindowList())
        if (window->visible)
            return window.get();
    return nullptr;
}

WindowRef FrontNonFloatingWindow()
{
    for (auto& window : WindowList())
        if (window->visible && !IsFloating(window->windowClass))
            return window.get();
    return nullptr;
}

WindowPartCode FindWindow(Point where, WindowRef* window)
{
    if (window != nullptr)
        *window = nullptr;
    // Runs front to back, so where windows overlap the frontmost visible one takes the point.
    for (auto& live : WindowList()) {
        if (!live->visible)
            continue;
        Rect structure;
        GetWindowBounds(live.get(), kWindowStructureRgn, &structure);
        if (!PtInRect(where, &structure))
            continue;
        if (window != nullptr)
            *window = live.get();
        // The structure is the content plus the title bar, so a hit outside the content is on the
        // title bar.
        return PtInRect(where, &live->content) ? inContent : inDrag;
    }
    // Reached when no visible window has the point, so a window lying over the menu bar wins. Only
    // the vertical position is tested: v = 21 is in the menu bar, 22 is on the desk.
    return where.v >= 0 && where.v < kMenuBarHeight ? inMenuBar : inDesk;
}

OSStatus GetWindowFeatures(WindowRef window, UInt32* outFeatures)
{
    OpaqueWindowPtr* live = CheckWindow(window, "GetWindowFeatures");
    if (live == nullptr)
        return errInvalidWindowRef;
    if (outFeatures == nullptr)
        return paramErr;
    // The class decides alert, modal and title bar; the attributes decide grow, zoom and collapse.
    UInt32 features = kWindowCanGetWindowRegion;
    switch (live->windowClass) {
    case kAlertWindowClass:
    case kMovableAlertWindowClass: features |= kWindowIsAlert | kWindowIsModal; break;
    case kModalWindowClass:
    case kMovableModalWindowClass: features |= kWindowIsModal; break;
    default: break;
    }
    if (HasTitleBar(live->windowClass))
        features |= kWindowHasTitleBar;
    if (live->attributes & kWindowResizableAttribute)
        features |= kWindowCanGrow;
    if (live->attributes & kWindowFullZoomAttribute)
        features |= kWindowCanZoom;
    if (live->attributes & kWindowCollapseBoxAttribute)
        features |= kWindowCanCollapse;
    *outFeatures = features;
    return noErr;
}

WindowRef GetNextWindow(WindowRef window)
{
    if (CheckWindow(window, "GetNextWindow") == nullptr)
        return nullptr;
    auto& windows = WindowList();
    auto it = std::find_if(windows.begin(), windows.end(),
                           [window](const auto& w) { return w.get() == window; });
    // Hidden windows are returned as well, unlike in FrontWindow; the last window gives null.
    ++it;
    return it == windows.end() ? nullptr : it->get();
}

void SetWTitle(WindowRef window, ConstStr255Param title)
{
    OpaqueWindowPtr* live = CheckWindow(window, "SetWTitle");
    if (live == nullptr || title == nullptr)
        return;
    live->title = macsys::MacRomanToUTF8(
        std::string_view(reinterpret_cast<const char*>(title + 1), title[0]));
}

void GetWTitle(WindowRef window, Str255 title)
{
    if (title == nullptr)
        return;
    // Emptied before the check, so a window that is not live yields an empty title.
    title[0] = 0;
    OpaqueWindowPtr* live = CheckWindow(window, "GetWTitle");
    if (live == nullptr)
        return;
    // Characters without a Mac Roman form end the classic title.
    std::string macRoman;
    std::string_view utf8 = live->title;
    // Tries the whole title first and then prefixes one byte shorter each time, so the longest
    // prefix that converts is used. If none converts, macRoman stays empty and so does the title.
    for (size_t cut = utf8.size(); cut > 0 && macRoman.empty(); --cut) {
        if (auto converted = macsys::UTF8ToMacRoman(utf8.substr(0, cut))) {
            macRoman = *converted;
            break;
        }
    }
    // The length byte holds 255 at most, so title needs room for up to 256 bytes.
    size_t length = std::min<size_t>(macRoman.size(), 255);
    title[0] = UInt8(length);
    std::memcpy(title + 1, macRoman.data(), length);
}

OSStatus SetWindowTitleWithCFString(WindowRef window, CFStringRef title)
{
    OpaqueWindowPtr* live = CheckWindow(window, "SetWindowTitleWithCFString");
    if (live == nullptr)
        return errInvalidWindowRef;
    if (title == nullptr)
        return paramErr;
    // The maximum covers the text without its terminator, hence the + 1.
    CFIndex size =
        CFStringGetMaximumSizeForEncoding(CFStringGetLength(title), kCFStringEncodingUTF8) + 1;
    std::string buffer(size_t(size), '\0');
    if (!CFStringGetCString(title, buffer.data(), size, kCFStringEncodingUTF8))
        return paramErr;
    // The buffer was sized for the worst case, so the unused tail is cut off at the first NUL.
    buffer.resize(std::strlen(buffer.c_str()));
    live->title = buffer;
    return noErr;
}

// By the Core Foundation Create and Copy naming rule the caller owns the returned string and must
// release it.
OSStatus CopyWindowTitleAsCFString(WindowRef window, CFStringRef* outTitle)
{
    OpaqueWindowPtr* live = CheckWindow(window, "CopyWindowTitleAsCFString");
    if (live == nullptr)
        return errInvalidWindowRef;
    if (outTitle == nullptr)
        return paramErr;
    *outTitle =
        CFStringCreateWithCString(kCFAllocatorDefault, live->title.c_str(), kCFStringEncodingUTF8);
    return *outTitle != nullptr ? noErr : memFullErr;
}
