// The host's dialog system: runs a plug-in's window modally from its window
// description, sends its action procedure the window's messages in order,
// keeps every item's state, and lets a dialog driver act as the user while
// the window is up.
//
// XTDoDialog(code) runs, in this order:
//   kXDMsgDescribeWindow    the procedure names its window description
//   (the window and its items are made from the description)
//   kXDMsgInitItems         the procedure sets its items up
//   kXDMsgOpened            the window is about to be shown
//   (the window is shown)
//   kXDMsgWindowAttributes  the procedure may change the window's attributes
//   (the items are drawn)
//   kXDMsgDrawn
//   then the driver acts: each click, press, release or pop-up choice is one
//   kXDMsgItemEvent, followed by kXDMsgDrawn when the window had to be
//   drawn again (a window in front of it closed) and by kXDMsgCommandMoment;
//   kXDMsgClosing when the window closes (a closing button, the close box,
//   or the driver's end); then XTDoDialog returns.
// A procedure may run another window from any message (the About window
// from a click in the picture window): it is run the same way, in front,
// and the driver acts on it until it closes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <platform/PosixFiles.h>

#include "XTDialogOps.h"
#include "XTScreenOps.h"
#include "host/DialogItems.h"
#include "host/WindowDescriptions.h"

namespace xthost {

class Host;
class DialogRuntime;

// One window of the dialog system, from its creation to its close.
struct Dialog {
    enum class Phase {
        initialising,  // items exist; kXDMsgInitItems and kXDMsgOpened
        open,          // shown; the driver acts
        closing,       // kXDMsgClosing is being sent
        closed,
    };

    SInt32 dialogID = 0;
    UInt32 callbackCode = 0;
    xtcallbackproc procedure = nullptr;
    XTResSpecRef resourceSet = 0;
    WindowDescription description;
    WindowRef window = nullptr;
    std::vector<DialogItem> items;  // in the order of the description
    Phase phase = Phase::initialising;
    int drawCount = 0;          // times the items were drawn
    bool needsDrawing = false;  // a window in front of it closed
    std::vector<std::unique_ptr<XTMetalist>> metalists;

    DialogItem* item(SInt32 itemID);
    const DialogItem* item(SInt32 itemID) const;
    // Turns radio button `radio` on and the other radio buttons of its group
    // (none when its group is 0) off; answers those it turned off, in item
    // order, for the caller to note.
    std::vector<DialogItem*> turnOnRadio(DialogItem& radio);
    bool accepts() const
    {
        return phase == Phase::initialising || phase == Phase::open || phase == Phase::closing;
    }

private:
    // Where each item id was last found in `items` (items are described in
    // drawing order, not by number); checked on every use.
    mutable std::vector<std::uint32_t> places_;
};

// The outcome of a driver action: true when it was done, else why not.
struct ActionResult {
    std::string error;
    explicit operator bool() const { return error.empty(); }
};

// What a dialog driver holds while a window is up: it reads the items and
// acts as the user would. Actions work only on the front window, while it
// is open; each sends the item events a real click would.
class DialogSession {
public:
    DialogSession(DialogRuntime& runtime, Dialog& dialog) : runtime_(runtime), dialog_(dialog) {}

    SInt16 windowID() const { return dialog_.description.id; }
    SInt32 dialogID() const { return dialog_.dialogID; }
    std::string title() const;
    bool isOpen() const { return dialog_.phase == Dialog::Phase::open; }
    const Dialog& dialog() const { return dialog_; }

    // The item, or null when the window has no such item.
    const DialogItem* item(SInt32 itemID) const { return dialog_.item(itemID); }
    // What the item shows (DialogItem::shownText); empty for no such item.
    std::string text(SInt32 itemID) const;

    // A click on a push button, check box, radio button, clickable image
    // item, static text or user item (a picture button: press and release).
    ActionResult click(SInt32 itemID);
    // A picture button pressed, and released inside or outside it.
    ActionResult press(SInt32 itemID);
    ActionResult release(SInt32 itemID, bool inside = true);
    // Chooses row `row` of a pop-up (reported as a value change, the row
    // already chosen too), or the first enabled row whose text is
    // `rowText`.
    ActionResult choose(SInt32 itemID, SInt32 row);
    ActionResult choose(SInt32 itemID, std::string_view rowText);
    // The window's close box.
    ActionResult close();

    // The window as a person reads it (see DialogSnapshot.h).
    std::string snapshotText() const;
    // `scale`: device pixels a window pixel.
    bool writeSnapshotPNG(const std::filesystem::path& file, std::string* error,
                          int scale = 2) const;

private:
    DialogRuntime& runtime_;
    Dialog& dialog_;
};

// Acts as the user while a window is up. drive() is called once for each
// window shown, after kXDMsgDrawn; it may act on the window and should
// return once the window has closed. A window still open when drive()
// returns is closed by the host. Windows opened by an action (a nested
// window) call drive() again, inside that action.
class DialogDriver {
public:
    virtual ~DialogDriver() = default;
    virtual void drive(DialogSession& window) = 0;
};

// A driver of tests: one function per window id. A window without one is
// closed at once.
class FunctionDriver : public DialogDriver {
public:
    using Function = std::function<void(DialogSession&)>;
    FunctionDriver& on(SInt16 windowID, Function function);
    void drive(DialogSession& window) override;
    // How often the window was shown.
    int shown(SInt16 windowID) const;

private:
    std::map<SInt16, Function> functions_;
    std::map<SInt16, int> shown_;
};

class DialogRuntime {
public:
    explicit DialogRuntime(Host& host);
    ~DialogRuntime();
    DialogRuntime(const DialogRuntime&) = delete;
    DialogRuntime& operator=(const DialogRuntime&) = delete;

    // XTDoDialog: runs the window of the procedure under `callbackCode`.
    XTError run(UInt32 callbackCode);

    // The driver of every window from now on [not owned]; null: every
    // window closes as soon as it is shown.
    void setDriver(DialogDriver* driver) { driver_ = driver; }
    DialogDriver* driver() const { return driver_; }

    // The windows up, the front one last.
    const std::vector<std::unique_ptr<Dialog>>& windows() const { return stack_; }
    Dialog* front() { return stack_.empty() ? nullptr : stack_.back().get(); }
    Dialog* find(SInt32 dialogID);
    // The dialog item operations address: the one of XTBeginDialogAccess,
    // else the front window. Null (with a misuse recorded under
    // `operation`) when there is none or its items do not exist.
    Dialog* target(const char* operation);

    // Whether the host can run a menu command now: no modal window is up,
    // or the front one is being sent kXDMsgCommandMoment.
    bool canRunMenuCommand() const { return stack_.empty() || inCommandMoment_; }

    XTError beginAccess(SInt32 dialogID);
    XTError endAccess();
    const xtmodaldialogstate* modalState();

    // A new metalist of the dialog item operations address.
    XTMetalist* newMetalist(const char* operation);
    // The window that is up and owns `metalist`, or null.
    Dialog* owner(const XTMetalist* metalist);

    // Text snapshots of the windows as they closed, oldest first; kept, as
    // the record of calls is, only when the host keeps that record.
    const std::vector<std::string>& closedSnapshots() const { return closedSnapshots_; }

    // Resolves a picture of a resource set (0: the dialog's own).
    std::optional<std::filesystem::path> picturePath(const Dialog& dialog, XTResSpecRef resourceSet,
                                                     SInt32 pictureID) const;

    // Driver actions (DialogSession calls these).
    ActionResult click(Dialog& dialog, SInt32 itemID);
    ActionResult press(Dialog& dialog, SInt32 itemID);
    ActionResult release(Dialog& dialog, SInt32 itemID, bool inside);
    ActionResult choose(Dialog& dialog, SInt32 itemID, SInt32 row);
    ActionResult closeBox(Dialog& dialog);

    Host& host() { return host_; }

private:
    SInt32 send(Dialog& dialog, SInt32 message, SInt32 itemID = 0, intptr_t param = 0);
    std::unique_ptr<Dialog> makeDialog(UInt32 code, xtcallbackproc procedure,
                                       const xdwindowrequest& request);
    void show(Dialog& dialog);
    void close(Dialog& dialog, const std::string& how);
    // Checks that the driver may act on `itemID` of `dialog`.
    ActionResult actionable(Dialog& dialog, SInt32 itemID, DialogItem** item);
    // One item event and what follows it.
    void itemEvent(Dialog& dialog, DialogItem& item, SInt32 subCode);
    void userChange(DialogItem& item, const std::string& detail);

    Host& host_;
    DialogDriver* driver_ = nullptr;
    std::vector<std::unique_ptr<Dialog>> stack_;
    std::vector<SInt32> access_;
    SInt32 nextDialogID_ = 1;
    xtmodaldialogstate modalState_ = {0, 0};
    bool inCommandMoment_ = false;
    // Alive while one window message is being handled (see send).
    std::optional<macsys::ResolvedPathScope> messagePaths_;
    std::vector<std::string> closedSnapshots_;
};

}  // namespace xthost
