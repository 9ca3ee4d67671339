// The host's screen and event loop: the front document's layout window,
// the palette, modal window and alert that can stand in front of it, the
// tool the user has chosen, the mouse, and the clock of the events the host
// hands to the plug-in's idle callback.
//
// The event clock counts ticks (1/60 s) like TickCount, but only as the
// user's actions advance it (wait, the pause inside a double-click), so a
// scripted session means the same on a slow machine; on a real display it
// is the system's clock (useSystemClock). A session does nothing with a
// click the plug-in leaves alone (it selects with `select BOX`); a window on
// a display hands such a click to selectAt, as a layout program selects the
// box clicked.
#pragma once

#include <Events.h>
#include <MacWindows.h>

#include <optional>
#include <string>

#include "host/LayoutView.h"

namespace xthost {

class Host;

// The windows that can stand in front of the layout window, each over the
// whole of it: a floating palette, a modal window of the system's (a print
// dialog: the host's modal-dialog state does not count it) and an alert.
enum class FrontKind { layout, palette, modal, alert };

// The pause between the two clicks of a double-click made for the user, in
// ticks: a brisk double-click, well within any desktop's interval.
constexpr UInt32 kDoubleClickPause = 6;

class Screen {
public:
    explicit Screen(Host& host);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The front document's layout window, shown (made when first asked
    // for); null when no document is open.
    WindowRef layoutWindow();
    // Brings the palette, a modal window or an alert in front of the layout
    // window (`layout`: takes all three away).
    void bringToFront(FrontKind kind);
    // The host's front window: the frontmost window that is not a palette.
    WindowRef frontWindow();

    SInt16 toolMode() const { return toolMode_; }
    void setToolMode(SInt16 mode) { toolMode_ = mode; }

    UInt32 clock() const { return systemClock_ ? TickCount() : clock_; }
    void setClock(UInt32 ticks) { clock_ = ticks; }
    // From now on the clock is TickCount: events carry the real time.
    void useSystemClock() { systemClock_ = true; }
    // Lets time pass; the counter wraps as TickCount does.
    void wait(UInt32 ticks) { clock_ += ticks; }
    // Where the mouse is, in global coordinates: where the last mouse-down was.
    Point mouse() const { return mouse_; }

    // The spread whose coordinates the layout window's port has (0: the
    // window's own), as setZeroOrigin and setSpreadOrigin leave it.
    SInt16 originSpread() const { return originSpread_; }
    void setOriginSpread(SInt16 spread) { originSpread_ = spread; }

    // A mouse-down at the global point with the modifier keys held, handed
    // to the idle callback; the event as the callback left it (`what` 0: the
    // plug-in took the click). A callback that leaves `where` changed is a
    // misuse of the host.
    EventRecord mouseDown(Point where, EventModifiers modifiers);
    // The same at the time `when` (ticks): a click of a real mouse.
    EventRecord mouseDown(Point where, EventModifiers modifiers, UInt32 when);
    // The host's own answer to a click the plug-in left alone: the
    // frontmost box under the global point becomes the selection of the
    // front document (none for the pasteboard or a page's empty place, and
    // nothing changes outside the layout window's content). The box
    // selected, 0 for none.
    BoxID selectAt(Point where);
    // A null event, as the host sends while the user does nothing.
    EventRecord nullEvent();

    // The centre of the box's frame in global coordinates, showing the
    // box's page first when the centre is not in the window; nullopt when
    // the box is not on a spread of the front document or its frame is
    // empty.
    std::optional<Point> boxCentre(BoxID box);
    // A point of the box's frame, in global coordinates, where no box in
    // front of it lies (its centre when nothing covers that), showing its
    // page first as boxCentre does; nullopt when there is none.
    std::optional<Point> uncoveredPointOf(BoxID box);

private:
    EventRecord send(EventRecord event);

    Host& host_;
    WindowRef layoutWindow_ = nullptr;
    WindowRef palette_ = nullptr;
    WindowRef modal_ = nullptr;
    WindowRef alert_ = nullptr;
    SInt16 toolMode_;
    UInt32 clock_;
    bool systemClock_ = false;
    Point mouse_ = {0, 0};
    SInt16 originSpread_ = 0;
};

}  // namespace xthost
