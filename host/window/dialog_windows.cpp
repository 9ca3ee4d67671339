// A plug-in window on the display: its content is the snapshot's drawing,
// painted into an image of the window's size and that image onto the
// screen, so a snapshot and the screen show the same pixels. A click acts
// on the item under the pointer when the button comes up over it (a picture
// button is pressed as the button goes down); Return presses the default
// button, Escape the closing one; Tab moves the keyboard focus through the
// items a person can work and Space works the focused one.
#include <cairo.h>

#include <platform/WindowPorts.h>

#include "Screens.h"
#include "host/DialogSnapshot.h"
#include "host/Host.h"

namespace xthost::window {

namespace {

bool Holds(const Rect& r, double x, double y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

DialogWindow::DialogWindow(Host& host, DialogSession& session, GtkWindow* parent, std::ostream& out)
    : host_(host), session_(session), out_(out)
{
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), session.title().c_str());
    gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    // The host's windows are modal: the windows behind take no clicks
    // while this one is up.
    gtk_window_set_modal(GTK_WINDOW(window_), TRUE);
    if (parent != nullptr)
        gtk_window_set_transient_for(GTK_WINDOW(window_), parent);
    const Rect& bounds = session.dialog().description.bounds;
    gtk_window_move(GTK_WINDOW(window_), bounds.left, bounds.top);

    int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    if (cairo_surface_t* port = macsys::PortSurface(GetWindowPort(session.dialog().window))) {
        width = cairo_image_surface_get_width(port);
        height = cairo_image_surface_get_height(port);
    }
    area_ = gtk_drawing_area_new();
    gtk_widget_set_size_request(area_, width, height);
    gtk_widget_set_can_focus(area_, TRUE);
    gtk_widget_add_events(area_,
                          GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_KEY_PRESS_MASK);
    gtk_container_add(GTK_CONTAINER(window_), area_);
    g_signal_connect(area_, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(area_, "button-press-event", G_CALLBACK(OnPress), this);
    g_signal_connect(area_, "button-release-event", G_CALLBACK(OnRelease), this);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKey), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
    gtk_widget_show_all(window_);
    gtk_window_present(GTK_WINDOW(window_));
    gtk_widget_grab_focus(area_);
    Pump(1);

    int x = 0, y = 0;
    ScreenOrigin(area_, &x, &y);
    shown_ = session.snapshotText();
    out_ << "window " << session.windowID() << " \"" << session.title() << "\" shown as X window "
         << XWindowOf(window_) << " at " << x << " " << y << "\n"
         << std::flush;
}

DialogWindow::~DialogWindow()
{
    *alive_ = false;
    if (loop_ != nullptr)
        g_main_loop_unref(loop_);
    gtk_widget_destroy(window_);
    Pump(0);
}

void DialogWindow::run()
{
    out_ << shown_ << std::flush;
    loop_ = g_main_loop_new(nullptr, FALSE);
    if (session_.isOpen())
        g_main_loop_run(loop_);
    out_ << "window " << session_.windowID() << " closed\n" << std::flush;
}

void DialogWindow::refresh()
{
    if (area_ != nullptr)
        gtk_widget_queue_draw(area_);
}

gboolean DialogWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self)
{
    auto* me = static_cast<DialogWindow*>(self);
    const Dialog& dialog = me->session_.dialog();
    cairo_surface_t* port =
        dialog.window != nullptr ? macsys::PortSurface(GetWindowPort(dialog.window)) : nullptr;
    if (port == nullptr)
        return TRUE;
    // The snapshot's drawing into an image of its own, then that image onto
    // the screen: the same pixels, whatever the screen's font settings.
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(port),
                                   cairo_image_surface_get_height(port));
    cairo_t* icr = cairo_create(image);
    PaintDialogContent(icr, dialog, me->host_.workspace().dialogs());
    cairo_destroy(icr);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_surface_destroy(image);
    // The keyboard focus, once the keyboard moved it.
    if (me->focusVisible_ && me->focus_ != 0)
        if (const DialogItem* item = dialog.item(me->focus_)) {
            const Rect& b = item->bounds;
            cairo_set_source_rgba(cr, 0.23, 0.49, 0.87, 0.6);
            cairo_set_line_width(cr, 2);
            cairo_rectangle(cr, b.left - 2, b.top - 2, b.right - b.left + 4, b.bottom - b.top + 4);
            cairo_stroke(cr);
        }
    return TRUE;
}

const DialogItem* DialogWindow::itemAt(double x, double y) const
{
    const auto& items = session_.dialog().items;
    // Items are drawn in order: the last one under the point is on top.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->visible() && Holds(it->bounds, x, y) && it->kind != ItemKind::userItem)
            return &*it;
    return nullptr;
}

bool DialogWindow::focusable(const DialogItem& item) const
{
    if (!item.visible() || !item.enabled())
        return false;
    switch (item.kind) {
    case ItemKind::pushButton:
    case ItemKind::checkBox:
    case ItemKind::radioButton:
    case ItemKind::popUp:
    case ItemKind::pictureButton: return true;
    case ItemKind::imageItem: return (item.imageOptions & kXDImageClickable) != 0;
    default: return false;
    }
}

void DialogWindow::moveFocus(int step)
{
    const auto& items = session_.dialog().items;
    std::vector<SInt32> order;
    for (const DialogItem& item : items)
        if (focusable(item))
            order.push_back(item.id);
    if (order.empty())
        return;
    int at = -1;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == focus_)
            at = int(i);
    const int count = int(order.size());
    at = at < 0 ? (step > 0 ? 0 : count - 1) : ((at + step) % count + count) % count;
    focus_ = order[size_t(at)];
    focusVisible_ = true;
    refresh();
}

void DialogWindow::act(const std::function<ActionResult()>& action)
{
    ActionResult result = action();
    if (!result)
        out_ << "  (" << result.error << ")\n";
    afterAction();
}

void DialogWindow::afterAction()
{
    if (!*alive_)
        return;
    if (!session_.isOpen()) {
        if (loop_ != nullptr && g_main_loop_is_running(loop_))
            g_main_loop_quit(loop_);
        return;
    }
    const std::string now = session_.snapshotText();
    out_ << ChangedLines(shown_, now) << std::flush;
    shown_ = now;
    refresh();
}

void DialogWindow::popUpRows(const DialogItem& item, GdkEvent* trigger)
{
    GtkWidget* menu = gtk_menu_new();
    const SInt32 id = item.id;
    for (size_t row = 0; row < item.rows.size(); ++row) {
        const ListRow& listRow = item.rows[row];
        GtkWidget* entry = listRow.separator ? gtk_separator_menu_item_new()
                                             : gtk_menu_item_new_with_label(listRow.text.c_str());
        gtk_widget_set_sensitive(entry, listRow.enabled && !listRow.separator);
        auto* data = new RowChoice{this, id, SInt32(row)};
        g_signal_connect_data(
            entry, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer p) {
                const RowChoice choice = *static_cast<RowChoice*>(p);
                std::weak_ptr<bool> alive = choice.window->alive_;
                Later([choice, alive] {
                    if (auto live = alive.lock(); live && *live)
                        choice.window->act([&] {
                            return choice.window->session_.choose(choice.popUp, choice.row);
                        });
                });
            }),
            data, [](gpointer p, GClosure*) { delete static_cast<RowChoice*>(p); },
            GConnectFlags(0));
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
    }
    gtk_widget_show_all(menu);
    gtk_menu_attach_to_widget(GTK_MENU(menu), area_, nullptr);
    g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkMenuShell* shell, gpointer) {
                         GtkWidget* self = GTK_WIDGET(shell);
                         Later([self] { gtk_widget_destroy(self); });
                     }),
                     nullptr);
    GdkRectangle rect = {item.bounds.left, item.bounds.top, item.bounds.right - item.bounds.left,
                         item.bounds.bottom - item.bounds.top};
    gtk_menu_popup_at_rect(GTK_MENU(menu), gtk_widget_get_window(area_), &rect,
                           GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
}

void DialogWindow::activate(const DialogItem& item, GdkEvent* trigger)
{
    const SInt32 id = item.id;
    if (item.kind == ItemKind::popUp) {
        popUpRows(item, trigger);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    Later([this, id, alive] {
        if (auto live = alive.lock(); live && *live)
            act([&] { return session_.click(id); });
    });
}

gboolean DialogWindow::OnPress(GtkWidget*, GdkEventButton* event, gpointer self)
{
    auto* me = static_cast<DialogWindow*>(self);
    if (event->type != GDK_BUTTON_PRESS || event->button != 1)
        return TRUE;
    gtk_widget_grab_focus(me->area_);
    const DialogItem* item = me->itemAt(event->x, event->y);
    me->pressed_ = item != nullptr ? item->id : 0;
    if (item == nullptr)
        return TRUE;
    if (me->focusable(*item))
        me->focus_ = item->id;
    if (item->kind == ItemKind::popUp && item->enabled()) {
        me->pressed_ = 0;
        me->popUpRows(*item, reinterpret_cast<GdkEvent*>(event));
    } else if (item->kind == ItemKind::pictureButton) {
        const SInt32 id = item->id;
        me->act([&] { return me->session_.press(id); });
    }
    return TRUE;
}

gboolean DialogWindow::OnRelease(GtkWidget*, GdkEventButton* event, gpointer self)
{
    auto* me = static_cast<DialogWindow*>(self);
    if (event->button != 1 || me->pressed_ == 0)
        return TRUE;
    const SInt32 id = me->pressed_;
    me->pressed_ = 0;
    const DialogItem* item = me->session_.item(id);
    if (item == nullptr)
        return TRUE;
    const DialogItem* under = me->itemAt(event->x, event->y);
    const bool inside = under != nullptr && under->id == id;
    std::weak_ptr<bool> alive = me->alive_;
    if (item->kind == ItemKind::pictureButton) {
        Later([me, id, inside, alive] {
            if (auto live = alive.lock(); live && *live)
                me->act([&] { return me->session_.release(id, inside); });
        });
    } else if (inside) {
        me->activate(*item, reinterpret_cast<GdkEvent*>(event));
    }
    return TRUE;
}

gboolean DialogWindow::OnKey(GtkWidget*, GdkEventKey* event, gpointer self)
{
    auto* me = static_cast<DialogWindow*>(self);
    const auto& items = me->session_.dialog().items;
    auto find = [&](SInt32 kind) -> const DialogItem* {
        for (const DialogItem& item : items)
            if (item.kind == ItemKind::pushButton && item.buttonKind == kind && item.visible() &&
                item.enabled())
                return &item;
        return nullptr;
    };
    switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        if (const DialogItem* button = find(kXDButtonDefault))
            me->activate(*button, reinterpret_cast<GdkEvent*>(event));
        return TRUE;
    case GDK_KEY_Escape:
        if (const DialogItem* button = find(kXDButtonCloses)) {
            me->activate(*button, reinterpret_cast<GdkEvent*>(event));
        } else {
            std::weak_ptr<bool> alive = me->alive_;
            Later([me, alive] {
                if (auto live = alive.lock(); live && *live)
                    me->act([&] { return me->session_.close(); });
            });
        }
        return TRUE;
    case GDK_KEY_Tab: me->moveFocus(1); return TRUE;
    case GDK_KEY_ISO_Left_Tab: me->moveFocus(-1); return TRUE;
    case GDK_KEY_space:
        if (const DialogItem* item = me->session_.item(me->focus_); item && me->focusable(*item))
            me->activate(*item, reinterpret_cast<GdkEvent*>(event));
        return TRUE;
    default: return FALSE;
    }
}

gboolean DialogWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self)
{
    auto* me = static_cast<DialogWindow*>(self);
    std::weak_ptr<bool> alive = me->alive_;
    Later([me, alive] {
        if (auto live = alive.lock(); live && *live)
            me->act([&] { return me->session_.close(); });
    });
    return TRUE;  // the host closes it
}

}  // namespace xthost::window
