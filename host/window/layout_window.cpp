// The layout window on the display. The canvas shows every spread; the
// host's screen model has the spread of the displayed page at the top of
// its window, so a click first shows the spread under it (as a layout
// program's view follows the user), then goes to the host at the point the
// model gives it. The plug-in's idle callback sees each button press as a
// mouse-down with the real time of the event and the keys held (Shift as
// shift, Alt as option, Ctrl as command, Super as control) and finds
// double-clicks itself.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "Screens.h"
#include "host/Host.h"
#include "host/LayoutCanvas.h"
#include "host/MenuChoice.h"

namespace xthost::window {

namespace {

constexpr int kZoomSteps[] = {25, 50, 75, 100, 150, 200, 300, 400};

struct HostMenuTitle {
    SInt32 id;
    const char* title;
};
constexpr HostMenuTitle kHostMenus[] = {
    {kPictureStyleMenuID, "_Style"}, {kItemMenuID, "_Item"}, {kUtilitiesMenuID, "_Utilities"}};

EventModifiers ModifiersOf(guint state)
{
    EventModifiers keys = 0;
    if (state & GDK_SHIFT_MASK)
        keys |= shiftKey;
    if (state & GDK_MOD1_MASK)
        keys |= optionKey;
    if (state & GDK_CONTROL_MASK)
        keys |= cmdKey;
    if (state & (GDK_SUPER_MASK | GDK_MOD4_MASK))
        keys |= controlKey;
    return keys;
}

SInt16 Pinned(int value) { return SInt16(std::clamp(value, -32768, 32767)); }

GtkWidget* AddItem(GtkWidget* menu, const char* label, GtkAccelGroup* accelerators, guint key,
                   GdkModifierType mods, void (*callback)(GtkMenuItem*, gpointer), gpointer data)
{
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
    if (key != 0)
        gtk_widget_add_accelerator(item, "activate", accelerators, key, mods, GTK_ACCEL_VISIBLE);
    g_signal_connect(item, "activate", G_CALLBACK(callback), data);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    return item;
}

}  // namespace

LayoutWindow::LayoutWindow(Host& host, const WindowModeOptions& options)
    : host_(host), out_(*options.out), zoom_(std::clamp(options.zoomPercent, 10, 800))
{
    host_.workspace().screen().useSystemClock();
    Document* document = host_.workspace().documents().current();
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_),
                         document != nullptr ? document->name().c_str() : "xthost");
    gtk_window_set_default_size(GTK_WINDOW(window_), 1000, 780);
    gtk_window_move(GTK_WINDOW(window_), 0, 0);
    g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) {
                         static_cast<LayoutWindow*>(self)->closed_ = true;
                         return gboolean(TRUE);
                     }),
                     this);
    GtkAccelGroup* accelerators = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(window_), accelerators);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), box);
    buildMenuBar(box, accelerators);

    // The tools and what the window shows, in a row under the menus.
    GtkWidget* tools = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(tools), 3);
    itemTool_ = gtk_radio_button_new_with_label(nullptr, "Item tool");
    contentTool_ =
        gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(itemTool_), "Content tool");
    gtk_toggle_button_set_mode(GTK_TOGGLE_BUTTON(itemTool_), FALSE);
    gtk_toggle_button_set_mode(GTK_TOGGLE_BUTTON(contentTool_), FALSE);
    auto toolToggled = +[](GtkToggleButton* button, gpointer self) {
        auto* me = static_cast<LayoutWindow*>(self);
        if (me->settingTool_ || !gtk_toggle_button_get_active(button))
            return;
        me->setTool(GTK_WIDGET(button) == me->contentTool_ ? kXTToolContent : kXTToolItem);
    };
    g_signal_connect(itemTool_, "toggled", G_CALLBACK(toolToggled), this);
    g_signal_connect(contentTool_, "toggled", G_CALLBACK(toolToggled), this);
    gtk_box_pack_start(GTK_BOX(tools), itemTool_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(tools), contentTool_, FALSE, FALSE, 0);
    status_ = gtk_label_new("");
    gtk_box_pack_start(GTK_BOX(tools), status_, FALSE, FALSE, 12);
    gtk_box_pack_start(GTK_BOX(box), tools, FALSE, FALSE, 0);

    scroller_ = gtk_scrolled_window_new(nullptr, nullptr);
    canvas_ = gtk_drawing_area_new();
    gtk_widget_add_events(canvas_, GDK_BUTTON_PRESS_MASK | GDK_SCROLL_MASK);
    g_signal_connect(canvas_, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(canvas_, "button-press-event", G_CALLBACK(OnPress), this);
    g_signal_connect(canvas_, "scroll-event", G_CALLBACK(OnScroll), this);
    gtk_container_add(GTK_CONTAINER(scroller_), canvas_);
    gtk_box_pack_start(GTK_BOX(box), scroller_, TRUE, TRUE, 0);

    setTool(host_.workspace().screen().toolMode());
    refresh();
    gtk_widget_show_all(window_);
    gtk_window_present(GTK_WINDOW(window_));
    Pump(2);
    out_ << "layout window \"" << gtk_window_get_title(GTK_WINDOW(window_))
         << "\" shown as X window " << XWindowOf(window_) << "\n";
    printPlaces();
}

LayoutWindow::~LayoutWindow()
{
    gtk_widget_destroy(window_);
    Pump(0);
}

void LayoutWindow::buildMenuBar(GtkWidget* box, GtkAccelGroup* accelerators)
{
    GtkWidget* bar = gtk_menu_bar_new();
    auto title = [&](const char* label) {
        GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
        GtkWidget* menu = gtk_menu_new();
        gtk_menu_set_accel_group(GTK_MENU(menu), accelerators);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
        std::string name = label;
        name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
        titles_.push_back({name, item});
        return menu;
    };
    GtkWidget* file = title("_File");
    AddItem(
        file, "_Close", accelerators, GDK_KEY_w, GDK_CONTROL_MASK,
        +[](GtkMenuItem*, gpointer self) { static_cast<LayoutWindow*>(self)->closed_ = true; },
        this);
    for (const HostMenuTitle& menu : kHostMenus) {
        GtkWidget* gtkMenu = title(menu.title);
        hostMenus_.push_back({menu.id, gtkMenu});
    }
    GtkWidget* view = title("_View");
    AddItem(
        view, "Zoom _In", accelerators, GDK_KEY_equal, GDK_CONTROL_MASK,
        +[](GtkMenuItem*, gpointer self) {
            auto* me = static_cast<LayoutWindow*>(self);
            for (int step : kZoomSteps)
                if (step > me->zoom_) {
                    me->setZoom(step);
                    return;
                }
        },
        this);
    AddItem(
        view, "Zoom _Out", accelerators, GDK_KEY_minus, GDK_CONTROL_MASK,
        +[](GtkMenuItem*, gpointer self) {
            auto* me = static_cast<LayoutWindow*>(self);
            for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
                if (*it < me->zoom_) {
                    me->setZoom(*it);
                    return;
                }
        },
        this);
    AddItem(
        view, "_Actual Size", accelerators, GDK_KEY_0, GDK_CONTROL_MASK,
        +[](GtkMenuItem*, gpointer self) { static_cast<LayoutWindow*>(self)->setZoom(100); }, this);
    GtkWidget* tools = title("_Tools");
    AddItem(
        tools, "_Item Tool", accelerators, GDK_KEY_F9, GdkModifierType(0),
        +[](GtkMenuItem*, gpointer self) {
            static_cast<LayoutWindow*>(self)->setTool(kXTToolItem);
        },
        this);
    AddItem(
        tools, "_Content Tool", accelerators, GDK_KEY_F10, GDK_SHIFT_MASK,
        +[](GtkMenuItem*, gpointer self) {
            static_cast<LayoutWindow*>(self)->setTool(kXTToolContent);
        },
        this);
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
}

void LayoutWindow::fillMenu(GtkWidget* menu, MenuRef hostMenu, bool contextMenu)
{
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* child = children; child != nullptr; child = child->next)
        gtk_widget_destroy(GTK_WIDGET(child->data));
    g_list_free(children);
    for (MenuItemIndex position = 1; position <= CountMenuItems(hostMenu); ++position) {
        if (IsMenuItemSeparator(hostMenu, position)) {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
            continue;
        }
        GtkWidget* item =
            gtk_menu_item_new_with_label(MenuItemTextUTF8(hostMenu, position).c_str());
        gtk_widget_set_sensitive(item, IsMenuItemEnabled(hostMenu, position));
        g_object_set_data(G_OBJECT(item), "xthost-position", GUINT_TO_POINTER(position));
        g_object_set_data(G_OBJECT(item), "xthost-menu", hostMenu);
        g_object_set_data(G_OBJECT(item), "xthost-context", GINT_TO_POINTER(contextMenu));
        g_signal_connect(
            item, "activate", G_CALLBACK(+[](GtkMenuItem* chosen, gpointer self) {
                auto* me = static_cast<LayoutWindow*>(self);
                auto* ref =
                    static_cast<MenuRef>(g_object_get_data(G_OBJECT(chosen), "xthost-menu"));
                auto at = MenuItemIndex(
                    GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(chosen), "xthost-position")));
                bool context =
                    GPOINTER_TO_INT(g_object_get_data(G_OBJECT(chosen), "xthost-context"));
                me->out_ << "chose \"" << MenuItemTextUTF8(ref, at) << "\"\n" << std::flush;
                Later([me, ref, at, context] {
                    std::string why = PerformMenuChoice(me->host_, ref, at, context);
                    if (!why.empty())
                        me->out_ << "  (" << why << ")\n";
                    me->refresh();
                });
            }),
            this);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_widget_show_all(menu);
}

void LayoutWindow::fillHostMenu(GtkWidget* menu, SInt32 menuID)
{
    if (MenuRef hostMenu = host_.services().menus().menu(menuID))
        fillMenu(menu, hostMenu, false);
}

void LayoutWindow::refresh()
{
    Document* document = host_.workspace().documents().current();
    if (document != nullptr) {
        LayoutView& view = host_.workspace().view(*document);
        const CanvasSize size = LayoutCanvasSize(*document, view);
        gtk_widget_set_size_request(canvas_, size.width * zoom_ / 100, size.height * zoom_ / 100);
        // The host moved its view (going to a box): the window follows.
        if (view.displayedPage != followedPage_) {
            followedPage_ = view.displayedPage;
            const int spread = ShownSpread(*document, view);
            GtkAdjustment* vertical =
                gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller_));
            gtk_adjustment_set_value(vertical, SpreadTopOnCanvas(spread) * zoom_ / 100.0);
        }
    }
    gtk_widget_queue_draw(canvas_);
    // The menus as the host shows them: updated by the plug-in first.
    host_.updateMenus();
    for (auto& [menuID, menu] : hostMenus_)
        fillHostMenu(menu, menuID);
    printNews();
}

void LayoutWindow::printNews()
{
    Document* document = host_.workspace().documents().current();
    const BoxID selected = document != nullptr ? document->selectedBox() : 0;
    const SInt16 tool = host_.workspace().screen().toolMode();
    std::string status = std::string(tool == kXTToolContent ? "Content tool"
                                     : tool == kXTToolItem  ? "Item tool"
                                                            : "Tool " + std::to_string(tool)) +
                         "   " + std::to_string(zoom_) + " %   " +
                         (selected != 0 ? "box " + std::to_string(selected) + " selected"
                                        : std::string("no box selected"));
    gtk_label_set_text(GTK_LABEL(status_), status.c_str());
    if (selected != reportedSelection_) {
        reportedSelection_ = selected;
        if (selected != 0)
            out_ << "selected box " << selected << "\n";
        else
            out_ << "no box selected\n";
    }
    const auto& commands = host_.services().menus().performed();
    for (; commandsReported_ < commands.size(); ++commandsReported_)
        out_ << "host command \"" << commands[commandsReported_] << "\"\n";
    out_ << std::flush;
}

void LayoutWindow::printPlaces()
{
    for (auto& [name, item] : titles_) {
        int x = 0, y = 0;
        ScreenOrigin(item, &x, &y);
        GtkAllocation a;
        gtk_widget_get_allocation(item, &a);
        out_ << "menu \"" << name << "\" at " << x + a.width / 2 << " " << y + a.height / 2 << "\n";
    }
    Document* document = host_.workspace().documents().current();
    if (document == nullptr)
        return;
    int cx = 0, cy = 0;
    ScreenOrigin(canvas_, &cx, &cy);
    const LayoutView& view = host_.workspace().view(*document);
    const int spread = ShownSpread(*document, view);
    if (const Spread* shown = document->spread(spread))
        for (const Box& box : shown->boxes) {
            std::optional<Point> where = host_.workspace().screen().uncoveredPointOf(box.id);
            if (!where)
                continue;
            const ViewPoint canvas = WindowToCanvas(
                *document, view,
                {where->h - kLayoutWindowContent.left, where->v - kLayoutWindowContent.top});
            out_ << "box " << box.id << " at " << cx + canvas.h * zoom_ / 100 << " "
                 << cy + canvas.v * zoom_ / 100 << "\n";
        }
    out_ << std::flush;
}

gboolean LayoutWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self)
{
    auto* me = static_cast<LayoutWindow*>(self);
    Document* document = me->host_.workspace().documents().current();
    if (document == nullptr)
        return TRUE;
    const double scale = me->zoom_ / 100.0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_scale(cr, scale, scale);
    PaintLayout(cr, *document, me->host_.workspace().view(*document),
                {int(x1 / scale), int(y1 / scale)},
                {int(std::ceil(x2 / scale)), int(std::ceil(y2 / scale))});
    return TRUE;
}

Point LayoutWindow::globalAt(double x, double y)
{
    Document* document = host_.workspace().documents().current();
    const ViewPoint canvas = {int(std::floor(x * 100 / zoom_)), int(std::floor(y * 100 / zoom_))};
    LayoutView& view = host_.workspace().view(*document);
    if (view.shownMaster == 0) {
        const int spread = SpreadAtCanvas(*document, canvas.v);
        if (spread != 0 && spread != ShownSpread(*document, view)) {
            if (const SInt16 page = FirstPageOfSpread(*document, spread); page != 0) {
                ShowPage(*document, view, page);
                followedPage_ = view.displayedPage;  // the user is there already
            }
        }
    }
    const ViewPoint inWindow = CanvasToWindow(*document, view, canvas);
    return {Pinned(kLayoutWindowContent.top + inWindow.v),
            Pinned(kLayoutWindowContent.left + inWindow.h)};
}

void LayoutWindow::click(double x, double y, guint32 time, guint state)
{
    if (host_.workspace().documents().current() == nullptr)
        return;
    if (!timeBase_) {
        timeBase_ = true;
        firstTime_ = time;
        firstTicks_ = TickCount();
    }
    // The event's own time, in ticks on the system's clock.
    const UInt32 when = firstTicks_ + UInt32(UInt64(guint32(time - firstTime_)) * 60 / 1000);
    const Point where = globalAt(x, y);
    out_ << "mouse-down at " << where.h << " " << where.v << "\n" << std::flush;
    EventRecord event = host_.workspace().screen().mouseDown(where, ModifiersOf(state), when);
    if (event.what == nullEvent)
        out_ << "  the plug-in took the click\n";
    else
        host_.workspace().screen().selectAt(where);
    refresh();
}

void LayoutWindow::contextClick(double x, double y, GdkEvent* trigger)
{
    if (host_.workspace().documents().current() == nullptr)
        return;
    host_.workspace().screen().selectAt(globalAt(x, y));
    refresh();
    MenuRef context = host_.openContextMenu();
    if (context == nullptr)
        return;
    GtkWidget* menu = gtk_menu_new();
    fillMenu(menu, context, true);
    gtk_menu_attach_to_widget(GTK_MENU(menu), canvas_, nullptr);
    g_object_set_data(G_OBJECT(menu), "xthost-menu", context);
    g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkMenuShell* shell, gpointer self) {
                         auto* me = static_cast<LayoutWindow*>(self);
                         GtkWidget* widget = GTK_WIDGET(shell);
                         // After the choice, if one was made (it runs first).
                         g_idle_add_full(
                             G_PRIORITY_LOW,
                             +[](gpointer data) {
                                 auto* pair =
                                     static_cast<std::pair<LayoutWindow*, GtkWidget*>*>(data);
                                 auto* ref = static_cast<MenuRef>(
                                     g_object_get_data(G_OBJECT(pair->second), "xthost-menu"));
                                 if (pair->first->host_.services().menus().contextMenu() == ref &&
                                     pair->first->host_.workspace().dialogs().windows().empty())
                                     pair->first->host_.closeContextMenu();
                                 gtk_widget_destroy(pair->second);
                                 delete pair;
                                 return gboolean(G_SOURCE_REMOVE);
                             },
                             new std::pair<LayoutWindow*, GtkWidget*>(me, widget), nullptr);
                     }),
                     this);
    out_ << "context menu of box " << host_.workspace().documents().current()->selectedBox() << "\n"
         << std::flush;
    gtk_menu_popup_at_pointer(GTK_MENU(menu), trigger);
}

gboolean LayoutWindow::OnPress(GtkWidget*, GdkEventButton* event, gpointer self)
{
    auto* me = static_cast<LayoutWindow*>(self);
    // Each press is a mouse-down of its own: the plug-in tells a double-click
    // from the times and places of two of them.
    if (event->type != GDK_BUTTON_PRESS)
        return TRUE;
    if (event->button == 3) {
        me->contextClick(event->x, event->y, reinterpret_cast<GdkEvent*>(event));
        return TRUE;
    }
    if (event->button != 1)
        return TRUE;
    const double x = event->x, y = event->y;
    const guint32 time = event->time;
    const guint state = event->state;
    Later([me, x, y, time, state] { me->click(x, y, time, state); });
    return TRUE;
}

gboolean LayoutWindow::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self)
{
    auto* me = static_cast<LayoutWindow*>(self);
    if (!(event->state & GDK_CONTROL_MASK))
        return FALSE;  // the scroller scrolls
    double dy = 0;
    if (event->direction == GDK_SCROLL_UP)
        dy = -1;
    else if (event->direction == GDK_SCROLL_DOWN)
        dy = 1;
    else if (event->direction == GDK_SCROLL_SMOOTH)
        gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), nullptr, &dy);
    if (dy < 0) {
        for (int step : kZoomSteps)
            if (step > me->zoom_) {
                me->setZoom(step);
                break;
            }
    } else if (dy > 0) {
        for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
            if (*it < me->zoom_) {
                me->setZoom(*it);
                break;
            }
    }
    return TRUE;
}

void LayoutWindow::setZoom(int percent)
{
    zoom_ = percent;
    followedPage_ = 0;  // keep the shown spread in view
    refresh();
}

void LayoutWindow::setTool(SInt16 mode)
{
    host_.workspace().screen().setToolMode(mode);
    settingTool_ = true;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(mode == kXTToolItem ? itemTool_ : contentTool_),
                                 TRUE);
    settingTool_ = false;
    out_ << "tool " << mode << (mode == kXTToolContent ? " (content tool)" : "")
         << (mode == kXTToolItem ? " (item tool)" : "") << "\n"
         << std::flush;
    if (status_ != nullptr)
        printNews();
}

}  // namespace xthost::window
