// The windows of xthost run --window on a GTK 3 display: the layout window
// with the host's menus, and one dialog window for each window the
// plug-in's XTDoDialog runs, drawn by the snapshots' own drawing. Mouse and
// keys become the host's events and the dialog driver's actions.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <platform/DesktopBackend.h>

#include <Menus.h>

#include "host/DialogRuntime.h"
#include "host/Document.h"
#include "host/WindowMode.h"

namespace xthost {

class Host;

namespace window {

// Runs `action` from the main loop once the current event has been
// handled: what a click starts (a window that runs a loop of its own) never
// runs inside the toolkit's event handler.
void Later(std::function<void()> action);

// Lets the display draw and take events for about `ticks` (1/60 s).
void Pump(UInt32 ticks);

// The X window id of a realized widget's toplevel.
unsigned long XWindowOf(GtkWidget* widget);

// Where a realized widget's top-left corner is on the screen.
void ScreenOrigin(GtkWidget* widget, int* x, int* y);

// The front document's layout window: the host's menus in a menu bar, the
// tools, and the layout canvas, scrollable and zoomable. A click is a
// mouse-down for the plug-in's idle callback, then the host's selection
// when the plug-in left it; a right-click selects and opens the box's
// context menu.
class LayoutWindow {
public:
    LayoutWindow(Host& host, const WindowModeOptions& options);
    ~LayoutWindow();
    LayoutWindow(const LayoutWindow&) = delete;
    LayoutWindow& operator=(const LayoutWindow&) = delete;

    GtkWindow* gtkWindow() const { return GTK_WINDOW(window_); }
    bool closed() const { return closed_; }
    // Draws the layout again, follows the page the host shows, brings the
    // menus and the tools up to date and prints what changed.
    void refresh();
    // Prints where the menus and the boxes of the shown spread are on the
    // screen.
    void printPlaces();

private:
    static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
    static gboolean OnPress(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self);

    void buildMenuBar(GtkWidget* box, GtkAccelGroup* accelerators);
    // (Re)fills a host menu's GTK menu from the host's menu.
    void fillHostMenu(GtkWidget* menu, SInt32 menuID);
    // A GTK menu of a host menu's items; chosen ones are performed later.
    void fillMenu(GtkWidget* menu, MenuRef hostMenu, bool contextMenu);
    void click(double x, double y, guint32 time, guint state);
    void contextClick(double x, double y, GdkEvent* trigger);
    void setZoom(int percent);
    void setTool(SInt16 mode);
    // The global point of the host's screen model at a point of the canvas
    // widget; shows the spread under it first.
    Point globalAt(double x, double y);
    void printNews();

    Host& host_;
    std::ostream& out_;
    GtkWidget* window_ = nullptr;
    GtkWidget* scroller_ = nullptr;
    GtkWidget* canvas_ = nullptr;
    GtkWidget* status_ = nullptr;
    GtkWidget* contentTool_ = nullptr;
    GtkWidget* itemTool_ = nullptr;
    std::vector<std::pair<SInt32, GtkWidget*>> hostMenus_;  // menu id, its GTK menu
    std::vector<std::pair<std::string, GtkWidget*>> titles_;
    int zoom_ = 100;
    bool closed_ = false;
    bool settingTool_ = false;
    SInt16 followedPage_ = 0;
    BoxID reportedSelection_ = 0xFFFFFFFF;
    std::size_t commandsReported_ = 0;
    // The X server's time of the first click and the tick count then: the
    // events' times on the system's tick clock.
    bool timeBase_ = false;
    guint32 firstTime_ = 0;
    UInt32 firstTicks_ = 0;
};

// One plug-in window on screen while its XTDoDialog runs.
class DialogWindow {
public:
    DialogWindow(Host& host, DialogSession& session, GtkWindow* parent, std::ostream& out);
    ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    GtkWindow* gtkWindow() const { return GTK_WINDOW(window_); }
    // Runs until the plug-in's window closes.
    void run();
    // Draws again what the items show now, and prints what changed.
    void refresh();

private:
    static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
    static gboolean OnPress(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnRelease(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);

    // The item under a point of the content, or null.
    const DialogItem* itemAt(double x, double y) const;
    bool focusable(const DialogItem& item) const;
    void moveFocus(int step);
    // The item's action as a click of it does (a pop-up opens its rows).
    void activate(const DialogItem& item, GdkEvent* trigger);
    void popUpRows(const DialogItem& item, GdkEvent* trigger);
    // Runs a driver action, then shows and prints what it did.
    void act(const std::function<ActionResult()>& action);
    void afterAction();

    struct RowChoice {
        DialogWindow* window;
        SInt32 popUp;
        SInt32 row;
    };

    Host& host_;
    DialogSession& session_;
    std::ostream& out_;
    GtkWidget* window_ = nullptr;
    GtkWidget* area_ = nullptr;
    GMainLoop* loop_ = nullptr;
    std::string shown_;
    SInt32 pressed_ = 0;  // the item a mouse button went down on
    SInt32 focus_ = 0;    // the item with the keyboard focus, 0 for none
    bool focusVisible_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The dialog driver of the display: each window the plug-in runs becomes a
// DialogWindow; a session (--script) then reads its lines for it, else a
// person works it. It also answers the file chooser with the toolkit's and
// the alerts with the toolkit's message windows.
class ScreenDriver : public DialogDriver, public macsys::DialogDriver {
public:
    ScreenDriver(Host& host, LayoutWindow& layout, const WindowModeOptions& options);
    ~ScreenDriver() override;

    void drive(DialogSession& window) override;
    macsys::DesktopResult<std::string> ChooseFile(const macsys::ChooserRequest& request) override;
    macsys::AlertAnswer ShowAlert(const macsys::AlertRequest& request) override;
    // A message window saying why the chosen item was refused.
    void ChoiceRefused(const macsys::ChooserRequest& request, const std::string& path,
                       const std::string& why) override;

    // Every window up draws again.
    void refreshAll();

private:
    GtkWindow* frontWindow() const;

    Host& host_;
    LayoutWindow& layout_;
    const WindowModeOptions& options_;
    std::vector<DialogWindow*> up_;  // front last
    xthost::DialogDriver* previous_;
    macsys::DialogDriver* previousDesktop_;
};

}  // namespace window
}  // namespace xthost
