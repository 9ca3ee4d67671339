// The entry of the window library, the main loop, and the dialog driver
// that puts each plug-in window on the display.
#include <gdk/gdkx.h>

#include <cctype>
#include <chrono>
#include <thread>

#include "Screens.h"
#include "host/Host.h"
#include "host/Session.h"

namespace xthost::window {

void Later(std::function<void()> action)
{
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        +[](gpointer data) {
            (*static_cast<std::function<void()>*>(data))();
            return gboolean(G_SOURCE_REMOVE);
        },
        new std::function<void()>(std::move(action)),
        +[](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void Pump(UInt32 ticks)
{
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(ticks * 1000 / 60);
    do {
        gdk_display_sync(gdk_display_get_default());
        while (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
        if (std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < until);
}

unsigned long XWindowOf(GtkWidget* widget)
{
    GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
    return window != nullptr && GDK_IS_X11_WINDOW(window) ? gdk_x11_window_get_xid(window) : 0;
}

void ScreenOrigin(GtkWidget* widget, int* x, int* y)
{
    *x = *y = 0;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    GdkWindow* window = gtk_widget_get_window(top);
    if (window == nullptr)
        return;
    gdk_window_get_origin(window, x, y);
    int dx = 0, dy = 0;
    if (widget != top && gtk_widget_translate_coordinates(widget, top, 0, 0, &dx, &dy)) {
        *x += dx;
        *y += dy;
    }
}

ScreenDriver::ScreenDriver(Host& host, LayoutWindow& layout, const WindowModeOptions& options)
    : host_(host), layout_(layout), options_(options),
      previous_(host.workspace().dialogs().driver()),
      previousDesktop_(options.session == nullptr ? macsys::SetDialogDriver(this) : nullptr)
{
    host_.workspace().dialogs().setDriver(this);
}

ScreenDriver::~ScreenDriver()
{
    host_.workspace().dialogs().setDriver(previous_);
    if (options_.session == nullptr)
        macsys::SetDialogDriver(previousDesktop_);
}

GtkWindow* ScreenDriver::frontWindow() const
{
    return up_.empty() ? layout_.gtkWindow() : up_.back()->gtkWindow();
}

void ScreenDriver::refreshAll()
{
    layout_.refresh();
    for (DialogWindow* window : up_)
        window->refresh();
}

void ScreenDriver::drive(DialogSession& session)
{
    DialogWindow window(host_, session, frontWindow(), *options_.out);
    up_.push_back(&window);
    if (options_.session != nullptr)
        options_.session->drive(session);  // the script's lines, on this window
    else
        window.run();
    up_.pop_back();
    // The layout may have moved under the window (going to a box).
    Later([this] { layout_.refresh(); });
}

macsys::DesktopResult<std::string> ScreenDriver::ChooseFile(const macsys::ChooserRequest& request)
{
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        request.message.c_str(), frontWindow(), GTK_FILE_CHOOSER_ACTION_OPEN,
        request.cancelButtonLabel.empty() ? "_Cancel" : request.cancelButtonLabel.c_str(),
        GTK_RESPONSE_CANCEL,
        request.actionButtonLabel.empty() ? "_Open" : request.actionButtonLabel.c_str(),
        GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    // Applications are their desktop entries.
    const bool applications = std::find(request.fileTypes.begin(), request.fileTypes.end(),
                                        XTCODE("APPL")) != request.fileTypes.end();
    if (applications) {
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), "/usr/share/applications");
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, "Applications");
        gtk_file_filter_add_pattern(filter, "*.desktop");
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
    }
    *options_.out << "file chooser \"" << request.message << "\"\n" << std::flush;
    macsys::DesktopResult<std::string> answer = {macsys::DesktopError::cancelled, {}};
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
        if (char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) {
            answer = {macsys::DesktopError::none, path};
            g_free(path);
        }
    }
    gtk_widget_destroy(chooser);
    Pump(0);
    return answer;
}

void ScreenDriver::ChoiceRefused(const macsys::ChooserRequest&, const std::string& path,
                                 const std::string& why)
{
    GtkWidget* message =
        gtk_message_dialog_new(frontWindow(), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK,
                               "\u201C%s\u201D cannot be chosen", path.c_str());
    std::string sentence = why + ".";
    sentence[0] = char(std::toupper(static_cast<unsigned char>(sentence[0])));
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(message), "%s", sentence.c_str());
    *options_.out << "file chooser refused " << path << ": " << why << "\n" << std::flush;
    gtk_dialog_run(GTK_DIALOG(message));
    gtk_widget_destroy(message);
    Pump(0);
}

macsys::AlertAnswer ScreenDriver::ShowAlert(const macsys::AlertRequest& request)
{
    static const GtkMessageType kTypes[] = {GTK_MESSAGE_ERROR, GTK_MESSAGE_INFO,
                                            GTK_MESSAGE_WARNING, GTK_MESSAGE_OTHER};
    const GtkMessageType type = request.alertType >= 0 && request.alertType < 4
                                    ? kTypes[request.alertType]
                                    : GTK_MESSAGE_OTHER;
    GtkWidget* alert = gtk_message_dialog_new(frontWindow(), GTK_DIALOG_MODAL, type,
                                              GTK_BUTTONS_NONE, "%s", request.error.c_str());
    if (!request.explanation.empty())
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(alert), "%s",
                                                 request.explanation.c_str());
    if (!request.otherButton.empty())
        gtk_dialog_add_button(GTK_DIALOG(alert), request.otherButton.c_str(), 3);
    if (!request.cancelButton.empty())
        gtk_dialog_add_button(GTK_DIALOG(alert), request.cancelButton.c_str(), 2);
    gtk_dialog_add_button(GTK_DIALOG(alert),
                          request.defaultButton.empty() ? "OK" : request.defaultButton.c_str(), 1);
    gtk_dialog_set_default_response(GTK_DIALOG(alert), 1);
    *options_.out << "alert \"" << request.error << "\"\n" << std::flush;
    const gint response = gtk_dialog_run(GTK_DIALOG(alert));
    gtk_widget_destroy(alert);
    Pump(0);
    // Escape or the close box: the cancel button when there is one.
    if (response < 1 || response > 3)
        return {macsys::DesktopError::none, SInt16(request.cancelButton.empty() ? 1 : 2)};
    return {macsys::DesktopError::none, SInt16(response)};
}

}  // namespace xthost::window

extern "C" __attribute__((visibility("default"))) int
XthostRunWindowMode(xthost::Host& host, const xthost::WindowModeOptions& options,
                    std::string* error)
{
    using namespace xthost::window;
    if (!gtk_init_check(nullptr, nullptr)) {
        *error = "no display can be opened (is DISPLAY set?)";
        return 1;
    }
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
        *error = "the display is not an X11 display (set GDK_BACKEND=x11)";
        return 1;
    }
    LayoutWindow layout(host, options);
    ScreenDriver driver(host, layout, options);
    // The host's null events while nobody acts, a few a second.
    guint idle = g_timeout_add(
        150,
        +[](gpointer data) {
            auto* me = static_cast<xthost::Host*>(data);
            if (me->workspace().dialogs().windows().empty())
                me->workspace().screen().nullEvent();
            return gboolean(G_SOURCE_CONTINUE);
        },
        &host);
    if (options.session != nullptr) {
        options.session->setPause([&driver](UInt32 ticks) {
            driver.refreshAll();
            Pump(ticks);
        });
        Pump(xthost::Session::kLinePause);
        const bool done = options.session->run();
        driver.refreshAll();
        Pump(xthost::Session::kLinePause);
        options.session->setPause(nullptr);
        g_source_remove(idle);
        return done ? 0 : 2;
    }
    while (!layout.closed())
        gtk_main_iteration_do(TRUE);
    g_source_remove(idle);
    return 0;
}
