#include "host/Screen.h"

#include <platform/WindowPorts.h>

#include "XTScreenOps.h"
#include "host/Host.h"

namespace xthost {

namespace {

constexpr UInt32 kIdleCallbackCode = 10;

WindowRef NewWindow(WindowClass windowClass, const std::string& title)
{
    WindowRef window = nullptr;
    if (CreateNewWindow(windowClass, kWindowNoAttributes, &kLayoutWindowContent, &window) != noErr)
        return nullptr;
    macsys::SetWindowTitleUTF8(window, title);
    return window;
}

void Dispose(WindowRef& window)
{
    if (window != nullptr)
        DisposeWindow(window);
    window = nullptr;
}

}  // namespace

Screen::Screen(Host& host) : host_(host), toolMode_(kXTToolContent), clock_(TickCount()) {}

Screen::~Screen()
{
    Dispose(alert_);
    Dispose(modal_);
    Dispose(palette_);
    Dispose(layoutWindow_);
}

WindowRef Screen::layoutWindow()
{
    Document* front = host_.workspace().documents().current();
    if (front == nullptr)
        return nullptr;
    if (layoutWindow_ == nullptr) {
        layoutWindow_ = NewWindow(kDocumentWindowClass, front->name());
        if (layoutWindow_ == nullptr)
            return nullptr;
        // A new window stands behind every other, so whatever is already
        // up (a palette, a modal window) stays in front of it.
        ShowWindow(layoutWindow_);
    }
    macsys::SetWindowTitleUTF8(layoutWindow_, front->name());
    return layoutWindow_;
}

void Screen::bringToFront(FrontKind kind)
{
    layoutWindow();
    struct {
        FrontKind kind;
        WindowRef* window;
        WindowClass windowClass;
        const char* title;
    } const others[] = {
        {FrontKind::palette, &palette_, kFloatingWindowClass, "Measurements"},
        {FrontKind::modal, &modal_, kMovableModalWindowClass, "Print"},
        {FrontKind::alert, &alert_, kAlertWindowClass, ""},
    };
    for (const auto& other : others) {
        if (other.kind != kind) {
            if (*other.window != nullptr)
                HideWindow(*other.window);
            continue;
        }
        if (*other.window == nullptr)
            *other.window = NewWindow(other.windowClass, other.title);
        if (*other.window == nullptr)
            continue;
        ShowWindow(*other.window);
        SelectWindow(*other.window);
    }
    if (kind == FrontKind::layout && layoutWindow_ != nullptr)
        SelectWindow(layoutWindow_);
}

WindowRef Screen::frontWindow()
{
    layoutWindow();
    return FrontNonFloatingWindow();
}

EventRecord Screen::send(EventRecord event)
{
    if (!host_.lifecycle().registrationFor(kIdleCallbackCode))
        return event;
    const EventRecord sent = event;
    xtidlerec record = {sizeof record, 0, &event};
    host_.lifecycle().invoke(kIdleCallbackCode, &record);
    if (event.where.h != sent.where.h || event.where.v != sent.where.v)
        host_.log().misuse("idle callback", "the event's where came back changed");
    return event;
}

EventRecord Screen::mouseDown(Point where, EventModifiers modifiers)
{
    return mouseDown(where, modifiers, clock());
}

EventRecord Screen::mouseDown(Point where, EventModifiers modifiers, UInt32 when)
{
    layoutWindow();
    mouse_ = where;
    return send({::mouseDown, 0, when, where, modifiers});
}

EventRecord Screen::nullEvent() { return send({::nullEvent, 0, clock(), mouse_, 0}); }

BoxID Screen::selectAt(Point where)
{
    Document* front = host_.workspace().documents().current();
    if (front == nullptr || !PtInRect(where, &kLayoutWindowContent))
        return front != nullptr ? front->selectedBox() : 0;
    LayoutView& view = host_.workspace().view(*front);
    const ViewPoint point = {where.h - kLayoutWindowContent.left,
                             where.v - kLayoutWindowContent.top};
    BoxID box = 0;
    if (view.shownMaster != 0) {
        const auto& masters = front->layout().masters;
        if (view.shownMaster <= SInt16(masters.size()))
            box = BoxAt(masters[view.shownMaster - 1].boxes,
                        {point.h - kPasteboardMargin, point.v - kPasteboardMargin}, true);
    } else if (const PagePlace place = PageAt(*front, view, point); place.spread != 0) {
        const ViewPoint origin = SpreadOrigin(*front, view, place.spread);
        box = BoxAt(*front->spread(place.spread), {point.h - origin.h, point.v - origin.v}, true);
    }
    front->select(box);
    return box;
}

std::optional<Point> Screen::boxCentre(BoxID box)
{
    Document* front = host_.workspace().documents().current();
    if (front == nullptr)
        return std::nullopt;
    LayoutView& view = host_.workspace().view(*front);
    std::optional<ViewPoint> centre = BoxCentreInWindow(*front, view, box);
    if (!centre) {
        if (!ShowBox(*front, view, box))
            return std::nullopt;
        centre = BoxCentreInWindow(*front, view, box);
        if (!centre)
            return std::nullopt;
    }
    return Point{static_cast<SInt16>(kLayoutWindowContent.top + centre->v),
                 static_cast<SInt16>(kLayoutWindowContent.left + centre->h)};
}

std::optional<Point> Screen::uncoveredPointOf(BoxID box)
{
    std::optional<Point> centre = boxCentre(box);
    Document* front = host_.workspace().documents().current();
    if (!centre || front == nullptr)
        return centre;
    const Box* found = front->findBox(box);
    std::optional<BoxPlace> place = front->placeOf(box);
    if (found == nullptr || !place || place->spread == 0)
        return std::nullopt;
    const Spread& spread = *front->spread(place->spread);
    const LayoutView& view = host_.workspace().view(*front);
    const ViewPoint origin = SpreadOrigin(*front, view, place->spread);
    // The centre first, then the points of a grid over the frame.
    const int left = found->frame.left >> 16, top = found->frame.top >> 16;
    const int width = (found->frame.right >> 16) - left, height = (found->frame.bottom >> 16) - top;
    const ViewPoint middle = {centre->h - kLayoutWindowContent.left - origin.h,
                              centre->v - kLayoutWindowContent.top - origin.v};
    std::vector<ViewPoint> tried = {middle};
    for (int i = 1; i < 8; ++i)
        for (int j = 1; j < 8; ++j)
            tried.push_back({left + width * i / 8, top + height * j / 8});
    for (const ViewPoint& point : tried) {
        if (BoxAt(spread, point, true) != box)
            continue;
        const int h = kLayoutWindowContent.left + origin.h + point.h;
        const int v = kLayoutWindowContent.top + origin.v + point.v;
        if (h >= kLayoutWindowContent.left && h < kLayoutWindowContent.right &&
            v >= kLayoutWindowContent.top && v < kLayoutWindowContent.bottom)
            return Point{SInt16(v), SInt16(h)};
    }
    return std::nullopt;
}

}  // namespace xthost
