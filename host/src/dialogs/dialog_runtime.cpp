// Running a window: its messages in order, nested windows, closing, and the
// dialogs item operations address.
#include "host/DialogRuntime.h"

#include <platform/WindowPorts.h>

#include <cstdio>
#include <exception>

#include "dialogs/DialogText.h"
#include "dialogs/Tokens.h"
#include "host/DialogSnapshot.h"
#include "host/Host.h"

namespace xthost {

namespace {

// The background of dialog windows, as the snapshot shows it and as
// EraseRect paints it.
constexpr RGBColor kDialogBackground = {0xECEC, 0xECEC, 0xECEC};

// The runtime's resolved-path scope for the message being sent, or for the
// messages of one user action; the outermost holder makes it and ends it,
// a message sent from within another shares it.
class HeldForMessage {
public:
    explicit HeldForMessage(std::optional<macsys::ResolvedPathScope>& scope)
        : scope_(scope), made_(!scope)
    {
        if (made_)
            scope_.emplace();
    }
    // A window opened within the message may have emptied the scope already (see run); resetting
    // it once more does nothing.
    ~HeldForMessage()
    {
        if (made_)
            scope_.reset();
    }
    HeldForMessage(const HeldForMessage&) = delete;
    HeldForMessage& operator=(const HeldForMessage&) = delete;

private:
    std::optional<macsys::ResolvedPathScope>& scope_;
    bool made_;
};

}  // namespace

DialogItem* Dialog::item(SInt32 itemID)
{
    // Every call on an item looks it up: the place it was found last is
    // tried first.
    const auto id = static_cast<std::size_t>(itemID);
    if (itemID >= 0 && id < places_.size() && places_[id] < items.size() &&
        items[places_[id]].id == itemID)
        return &items[places_[id]];
    for (std::size_t place = 0; place < items.size(); ++place) {
        if (items[place].id != itemID)
            continue;
        // Item ids are small numbers; a stray large one is not remembered.
        if (itemID >= 0 && id < 4096) {
            if (places_.size() <= id)
                places_.resize(id + 1, UINT32_MAX);
            places_[id] = static_cast<std::uint32_t>(place);
        }
        return &items[place];
    }
    return nullptr;
}

const DialogItem* Dialog::item(SInt32 itemID) const
{
    return const_cast<Dialog*>(this)->item(itemID);
}

// Returns only the radio buttons that were on, so that click notes a change for those alone. With
// A on and B and C off in group 3, turning on C returns just A. Group 0 means no group: such a
// button turns on and leaves the others as they are.
std::vector<DialogItem*> Dialog::turnOnRadio(DialogItem& radio)
{
    std::vector<DialogItem*> turnedOff;
    for (DialogItem& other : items)
        if (&other != &radio && other.kind == ItemKind::radioButton && radio.radioGroup != 0 &&
            other.radioGroup == radio.radioGroup && other.value != 0) {
            other.value = 0;
            turnedOff.push_back(&other);
        }
    radio.value = 1;
    return turnedOff;
}

DialogRuntime::DialogRuntime(Host& host) : host_(host) {}

DialogRuntime::~DialogRuntime()
{
    // close() sets window to null after disposing of it, so only windows that never got that far
    // are disposed of here.
    for (auto& dialog : stack_)
        if (dialog->window != nullptr)
            DisposeWindow(dialog->window);
}

// Calls the window's procedure directly and returns the result it leaves in the record, 0 if it
// leaves none. The log line is written after the procedure returns, so the messages of a window
// opened within this one come before it in the log.
SInt32 DialogRuntime::send(Dialog& dialog, SInt32 message, SInt32 itemID, intptr_t param)
{
    // One message resolves each path once (a step to the next picture asks
    // for the same picture's canonical path several times). Nothing the user
    // does falls inside a message: a window opened by it gives up the scope
    // before its driver acts (see run), and the host's own renames forget
    // what was resolved. What the plug-in does through the File Manager in
    // the message (renames, new folders) forgets it too, and a file replaced
    // or gone is still noticed by its status, read each time.
    HeldForMessage paths(messagePaths_);
    xdwapparamrec record = {message, itemID, param, 0};
    dialog.procedure(&record);
    std::string detail = std::to_string(dialog.description.id) + " " + MessageName(message);
    if (message == kXDMsgItemEvent)
        detail += " item " + std::to_string(itemID) + " sub-code " + std::to_string(param);
    host_.log().record("window message", detail + " -> " + std::to_string(record.result));
    return record.result;
}

XTError DialogRuntime::run(UInt32 callbackCode)
{
    std::optional<Registration> registration = host_.lifecycle().registrationFor(callbackCode);
    if (!registration) {
        host_.log().misuse("XTDoDialog", "no window action procedure is registered under code " +
                                             std::to_string(callbackCode));
        return paramErr;
    }
    xdwindowrequest request = {0, 0};
    xdwapparamrec record = {kXDMsgDescribeWindow, 0, reinterpret_cast<intptr_t>(&request), 0};
    registration->proc(&record);
    host_.log().record("window message", "code " + std::to_string(callbackCode) + " " +
                                             MessageName(kXDMsgDescribeWindow) + " -> " +
                                             std::to_string(record.result) + ", window " +
                                             std::to_string(request.windowID));
    if (record.result != 1) {
        host_.log().misuse("XTDoDialog", "the window procedure did not describe its window");
        return resNotFound;
    }
    if (request.resSpec == 0) {
        // Generation 7 names a window of the plug-in's classic resources.
        std::string why;
        if (host_.options().generation >= 8) {
            why = "window " + std::to_string(request.windowID) +
                  " without a resource set: classic windows belong to generation 7";
        } else {
            request.resSpec = host_.services().resources().classicWindowSet(request.windowID, &why);
        }
        if (request.resSpec == 0) {
            host_.log().record("XTDoDialog", why);
            host_.log().misuse("XTDoDialog", why);
            return resNotFound;
        }
    }
    std::unique_ptr<Dialog> made = makeDialog(callbackCode, registration->proc, request);
    if (!made)
        return resNotFound;
    Dialog& dialog = *made;
    stack_.push_back(std::move(made));
    modalState();
    // The caller's drawing port is its own again once the window has closed.
    GrafPtr callersPort = nullptr;
    GetPort(&callersPort);
    // A window opened at a command moment has moments of its own.
    bool outerMoment = inCommandMoment_;
    inCommandMoment_ = false;

    send(dialog, kXDMsgInitItems);
    send(dialog, kXDMsgOpened);
    show(dialog);
    // The user acts between messages: a message that opened this window
    // keeps no resolved paths across the user's steps in it.
    messagePaths_.reset();
    if (driver_ != nullptr) {
        DialogSession session(*this, dialog);
        try {
            driver_->drive(session);
        } catch (const std::exception& e) {
            host_.log().record("dialog driver", std::string("failed: ") + e.what());
        } catch (...) {
            host_.log().record("dialog driver", "failed");
        }
    }
    if (dialog.phase == Dialog::Phase::open)
        close(dialog, driver_ != nullptr ? "the driver's end" : "no driver");
    stack_.pop_back();
    if (!stack_.empty())
        stack_.back()->needsDrawing = true;
    SetPort(callersPort);
    modalState();
    inCommandMoment_ = outerMoment;
    return 0;
}

std::unique_ptr<Dialog> DialogRuntime::makeDialog(UInt32 code, xtcallbackproc procedure,
                                                  const xdwindowrequest& request)
{
    const WindowDescription* description =
        host_.services().resources().window(request.resSpec, request.windowID);
    if (description == nullptr) {
        host_.log().misuse("XTDoDialog", "window " + std::to_string(request.windowID) +
                                             " is not described in resource set " +
                                             std::to_string(request.resSpec));
        return nullptr;
    }
    auto dialog = std::make_unique<Dialog>();
    dialog->dialogID = nextDialogID_++;
    dialog->callbackCode = code;
    dialog->procedure = procedure;
    dialog->resourceSet = request.resSpec;
    dialog->description = *description;
    for (const auto& item : description->items)
        dialog->items.emplace_back(item);
    if (CreateNewWindow(kMovableModalWindowClass, description->attributes, &description->bounds,
                        &dialog->window) != noErr) {
        host_.log().record("XTDoDialog",
                           "window " + std::to_string(description->id) + " could not be made");
        return nullptr;
    }
    macsys::SetWindowTitleUTF8(dialog->window, description->title);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(dialog->window);
    RGBBackColor(&kDialogBackground);
    Rect all;
    EraseRect(GetPortBounds(GetWindowPort(dialog->window), &all));
    SetPort(saved);
    host_.log().record("XTDoDialog", "window " + std::to_string(description->id) + " dialog " +
                                         std::to_string(dialog->dialogID));
    return dialog;
}

// The phase turns to open before the last two messages, so from then on the window counts as open
// for the checks on user actions. The first drawing is counted here and later ones in itemEvent.
void DialogRuntime::show(Dialog& dialog)
{
    ShowWindow(dialog.window);
    SelectWindow(dialog.window);
    dialog.phase = Dialog::Phase::open;
    send(dialog, kXDMsgWindowAttributes);
    ++dialog.drawCount;
    send(dialog, kXDMsgDrawn);
}

void DialogRuntime::close(Dialog& dialog, const std::string& how)
{
    // The snapshot is taken before the closing message, so it shows the items as the user last saw
    // them and not what the procedure changes while closing.
    if (host_.log().keepsRecord())
        closedSnapshots_.push_back(RenderDialogText(dialog));
    // While the closing message runs the phase is no longer open, so user actions are refused and
    // neither click nor run closes the window again.
    dialog.phase = Dialog::Phase::closing;
    send(dialog, kXDMsgClosing);
    dialog.phase = Dialog::Phase::closed;
    bool leftOpen = false;
    // An access left open would make target look for a dialog that is gone, so each entry for this
    // one is removed, wherever it stands: with 4, 5, 4 open, closing dialog 4 leaves 5. However
    // many there were, one misuse is reported.
    for (auto it = access_.begin(); it != access_.end();) {
        if (*it == dialog.dialogID) {
            it = access_.erase(it);
            leftOpen = true;
        } else {
            ++it;
        }
    }
    if (leftOpen)
        host_.log().misuse("XTEndDialogAccess", "window " + std::to_string(dialog.description.id) +
                                                    " closed with its dialog access still open");
    DisposeWindow(dialog.window);
    dialog.window = nullptr;
    host_.log().record("XTDoDialog",
                       "window " + std::to_string(dialog.description.id) + " closed by " + how);
    // The closed dialog stays on the stack until run pops it, but modalState leaves it out, so the
    // state is already right when this returns.
    modalState();
}

// May return a dialog that has closed but is still on the stack, so callers ask accepts() before
// using it.
Dialog* DialogRuntime::find(SInt32 dialogID)
{
    for (auto& dialog : stack_)
        if (dialog->dialogID == dialogID)
            return dialog.get();
    return nullptr;
}

// Picks the dialog an item operation acts on: the one of the latest access still open, or the
// front one when there is none. Null means the misuse has been logged under the operation's name,
// so the caller only has to return its own error.
Dialog* DialogRuntime::target(const char* operation)
{
    Dialog* dialog = access_.empty() ? front() : find(access_.back());
    if (dialog == nullptr) {
        host_.log().misuse(operation, "no dialog is up");
        return nullptr;
    }
    if (!dialog->accepts()) {
        host_.log().misuse(operation,
                           "window " + std::to_string(dialog->description.id) + " has closed");
        return nullptr;
    }
    return dialog;
}

XTError DialogRuntime::beginAccess(SInt32 dialogID)
{
    Dialog* dialog = find(dialogID);
    if (dialog == nullptr || !dialog->accepts()) {
        host_.log().misuse("XTBeginDialogAccess",
                           "dialog " + std::to_string(dialogID) + " is not up");
        return paramErr;
    }
    access_.push_back(dialogID);
    return noErr;
}

XTError DialogRuntime::endAccess()
{
    if (access_.empty()) {
        host_.log().misuse("XTEndDialogAccess", "no XTBeginDialogAccess to end");
        return paramErr;
    }
    access_.pop_back();
    return noErr;
}

// Works the state out anew from the stack, which runs from the back window to the front one, so
// the last dialog not closed gives the front ID. With dialogs 1, 2 and 3 and 3 closed, the count
// is 2 and the front is 2. The pointer is to a member that the next call overwrites.
const xtmodaldialogstate* DialogRuntime::modalState()
{
    modalState_ = {0, 0};
    for (const auto& dialog : stack_) {
        if (dialog->phase == Dialog::Phase::closed)
            continue;
        ++modalState_.openCount;
        modalState_.frontDialogID = dialog->dialogID;
    }
    return &modalState_;
}

XTMetalist* DialogRuntime::newMetalist(const char* operation)
{
    Dialog* dialog = target(operation);
    if (dialog == nullptr)
        return nullptr;
    // The dialog owns the list and the caller gets a plain pointer. Each list is allocated on its
    // own, so the pointer stays good while more are added, but not beyond the dialog.
    dialog->metalists.push_back(std::make_unique<XTMetalist>());
    return dialog->metalists.back().get();
}

// Compares addresses only and does not read through the pointer given, so it can be asked about a
// list that is already gone. Lists of a dialog that no longer accepts operations are not found.
Dialog* DialogRuntime::owner(const XTMetalist* metalist)
{
    if (metalist == nullptr)
        return nullptr;
    for (const auto& dialog : stack_)
        if (dialog->accepts())
            for (const auto& owned : dialog->metalists)
                if (owned.get() == metalist)
                    return dialog.get();
    return nullptr;
}

std::optional<std::filesystem::path>
DialogRuntime::picturePath(const Dialog& dialog, XTResSpecRef resourceSet, SInt32 pictureID) const
{
    const PictureDescription* picture = host_.services().resources().picture(
        resourceSet == 0 ? dialog.resourceSet : resourceSet, pictureID);
    if (picture == nullptr)
        return std::nullopt;
    return picture->file;
}

// ---------------------------------------------------------------------------
// Driver actions

ActionResult DialogRuntime::actionable(Dialog& dialog, SInt32 itemID, DialogItem** item)
{
    // The first check that fails gives the refusal, and an empty result means the action may go
    // on. The window is checked before the item, so *item is left untouched when the window is not
    // open or not in front, and is null for an unknown ID.
    std::string window = "window " + std::to_string(dialog.description.id);
    if (dialog.phase != Dialog::Phase::open)
        return {window + " is not open"};
    if (&dialog != front())
        return {window + " is not the front window"};
    *item = dialog.item(itemID);
    if (*item == nullptr)
        return {window + " has no item " + std::to_string(itemID)};
    if (!(*item)->visible())
        return {"item " + std::to_string(itemID) + " is hidden"};
    if (!(*item)->enabled())
        return {"item " + std::to_string(itemID) + " is disabled"};
    return {};
}

void DialogRuntime::userChange(DialogItem& item, const std::string& detail)
{
    item.noteChange("user", detail);
}

// Sends all that follows one user action: the item event, a drawing message if one is due, then
// the command moment. If the window is no longer open after the item event, the other two are left
// out.
void DialogRuntime::itemEvent(Dialog& dialog, DialogItem& item, SInt32 subCode)
{
    // The messages of one user action share one scope (see send).
    HeldForMessage paths(messagePaths_);
    send(dialog, kXDMsgItemEvent, item.id, subCode);
    if (dialog.phase != Dialog::Phase::open)
        return;
    if (dialog.needsDrawing) {
        // Cleared before the message, so a drawing asked for while this one runs is kept for the
        // next event.
        dialog.needsDrawing = false;
        ++dialog.drawCount;
        send(dialog, kXDMsgDrawn);
    }
    // The flag holds only for the length of this message. A window opened in it starts with the
    // flag off, and run sets it again on the way back.
    inCommandMoment_ = true;
    send(dialog, kXDMsgCommandMoment);
    inCommandMoment_ = false;
}

// Changes the item first and sends the event after, so the procedure already finds the new value
// when it is told of the click. Refusals come back as text and send no message.
ActionResult DialogRuntime::click(Dialog& dialog, SInt32 itemID)
{
    DialogItem* item = nullptr;
    if (ActionResult refused = actionable(dialog, itemID, &item); !refused)
        return refused;
    host_.log().record("user",
                       std::to_string(dialog.description.id) + " click " + std::to_string(itemID));
    switch (item->kind) {
    case ItemKind::popUp:
        return {"item " + std::to_string(itemID) + " is a pop-up: choose one of its rows"};
    case ItemKind::pictureButton: {
        // A click on a picture button is a press and a release inside it. The press may send an
        // event of its own, and if that closes the window, release refuses and its refusal is the
        // result.
        if (ActionResult pressed = press(dialog, itemID); !pressed)
            return pressed;
        return release(dialog, itemID, true);
    }
    case ItemKind::imageItem:
        if ((item->imageOptions & kXDImageClickable) == 0)
            return {"image item " + std::to_string(itemID) + " does not take clicks"};
        break;
    case ItemKind::checkBox:
        // Only 1 turns to 0; any other value, 0 included, turns to 1.
        item->value = item->value == 1 ? 0 : 1;
        userChange(*item, item->value == 1 ? "checked" : "unchecked");
        break;
    case ItemKind::radioButton:
        for (DialogItem* other : dialog.turnOnRadio(*item))
            userChange(*other, "turned off by item " + std::to_string(itemID));
        userChange(*item, "turned on");
        break;
    case ItemKind::pushButton:
    case ItemKind::staticText:
    case ItemKind::userItem: break;
    }
    itemEvent(dialog, *item, kXDEventClick);
    // A closing button closes the window only after its click event and command moment, so the
    // procedure can still read the items. The phase is checked again because those messages may
    // have closed it.
    if (item->kind == ItemKind::pushButton && item->buttonKind == kXDButtonCloses &&
        dialog.phase == Dialog::Phase::open)
        close(dialog, "button " + std::to_string(itemID));
    return {};
}

// Only marks the button as held; the click event comes with release. The press is reported only
// for a button with kXDPictureReportsPress, but it is noted in the item's history either way.
ActionResult DialogRuntime::press(Dialog& dialog, SInt32 itemID)
{
    DialogItem* item = nullptr;
    if (ActionResult refused = actionable(dialog, itemID, &item); !refused)
        return refused;
    if (item->kind != ItemKind::pictureButton)
        return {"item " + std::to_string(itemID) + " is a " +
                std::string(ItemKindName(item->kind)) + ", not a picture button"};
    if (item->pressed)
        return {"picture button " + std::to_string(itemID) + " is already pressed"};
    host_.log().record("user",
                       std::to_string(dialog.description.id) + " press " + std::to_string(itemID));
    item->pressed = true;
    userChange(*item, "pressed");
    if ((item->pictureOptions & kXDPictureReportsPress) != 0)
        itemEvent(dialog, *item, kXDEventPressed);
    return {};
}

ActionResult DialogRuntime::release(Dialog& dialog, SInt32 itemID, bool inside)
{
    // The checks of actionable are not used here, as it would refuse a button that was hidden or
    // disabled since the press. Having been pressed takes the place of those checks.
    std::string window = "window " + std::to_string(dialog.description.id);
    if (dialog.phase != Dialog::Phase::open)
        return {window + " is not open"};
    if (&dialog != front())
        return {window + " is not the front window"};
    DialogItem* item = dialog.item(itemID);
    if (item == nullptr || !item->pressed)
        return {"item " + std::to_string(itemID) + " is not a pressed picture button"};
    host_.log().record("user", std::to_string(dialog.description.id) +
                                   (inside ? " release " : " release outside ") +
                                   std::to_string(itemID));
    // The button follows the mouse to its release even when the press made
    // it disabled.
    item->pressed = false;
    userChange(*item, inside ? "released" : "released outside");
    // A release inside is reported as a click in any case. One outside is reported only to a
    // window that was told of the press, so that it learns the press has ended.
    if (inside)
        itemEvent(dialog, *item, kXDEventClick);
    else if ((item->pictureOptions & kXDPictureReportsPress) != 0)
        itemEvent(dialog, *item, kXDEventReleasedOutside);
    return {};
}

ActionResult DialogRuntime::choose(Dialog& dialog, SInt32 itemID, SInt32 row)
{
    DialogItem* item = nullptr;
    if (ActionResult refused = actionable(dialog, itemID, &item); !refused)
        return refused;
    std::string name = "pop-up " + std::to_string(itemID);
    if (item->kind != ItemKind::popUp)
        return {"item " + std::to_string(itemID) + " is a " +
                std::string(ItemKindName(item->kind)) + ", not a pop-up"};
    // Rows are numbered from 0 and separators count: in "Red", a separator, "Blue", the row of
    // "Blue" is 2 and row 1 is refused below.
    if (row < 0 || size_t(row) >= item->rows.size())
        return {name + " has no row " + std::to_string(row) + " (it has " +
                std::to_string(item->rows.size()) + ")"};
    const ListRow& chosen = item->rows[size_t(row)];
    if (chosen.separator)
        return {"row " + std::to_string(row) + " of " + name + " is a separator"};
    if (!chosen.enabled)
        return {"row " + std::to_string(row) + " of " + name + " is disabled"};
    host_.log().record("user", std::to_string(dialog.description.id) + " choose " +
                                   std::to_string(itemID) + " " + std::to_string(row));
    // A pop-up menu reports every choice, the row already chosen too: a
    // pop-up whose rows are commands (the path pop-up reveals the folder of
    // its row) acts on it again.
    const bool again = row == item->selectedRow;
    item->selectedRow = row;
    // Noted before the event is sent, since chosen refers into the item's rows and the procedure
    // runs during the event.
    userChange(*item, "chose row " + std::to_string(row) + " \"" + chosen.text + "\"" +
                          (again ? " again" : ""));
    itemEvent(dialog, *item, kXDEventValueChanged);
    return {};
}

ActionResult DialogRuntime::closeBox(Dialog& dialog)
{
    std::string window = "window " + std::to_string(dialog.description.id);
    if (dialog.phase != Dialog::Phase::open)
        return {window + " is not open"};
    if (&dialog != front())
        return {window + " is not the front window"};
    // The window itself is asked, not its description, so a close box added or removed since it
    // was made is respected.
    WindowAttributes attributes = 0;
    GetWindowAttributes(dialog.window, &attributes);
    if ((attributes & kWindowCloseBoxAttribute) == 0)
        return {window + " has no close box"};
    host_.log().record("user", std::to_string(dialog.description.id) + " close");
    // The close box belongs to no item, so there is no item event or command moment; the procedure
    // gets just the closing message.
    close(dialog, "its close box");
    return {};
}

// ---------------------------------------------------------------------------
// Sessions and drivers

std::string DialogSession::title() const { return dialog_.description.title; }

std::string DialogSession::text(SInt32 itemID) const
{
    // An unknown item gives an empty text, the same as an item that shows none.
    const DialogItem* found = dialog_.item(itemID);
    return found != nullptr ? found->shownText() : std::string();
}

ActionResult DialogSession::click(SInt32 itemID) { return runtime_.click(dialog_, itemID); }
ActionResult DialogSession::press(SInt32 itemID) { return runtime_.press(dialog_, itemID); }
ActionResult DialogSession::release(SInt32 itemID, bool inside)
{
    return runtime_.release(dialog_, itemID, inside);
}
ActionResult DialogSession::choose(SInt32 itemID, SInt32 row)
{
    return runtime_.choose(dialog_, itemID, row);
}

// Takes the first row with this text that is enabled and no separator, so a later row with the
// same text can be reached only by number. The row found goes through the numbered choose, which
// checks the window and the item.
ActionResult DialogSession::choose(SInt32 itemID, std::string_view rowText)
{
    const DialogItem* found = dialog_.item(itemID);
    if (found != nullptr && found->kind == ItemKind::popUp)
        for (size_t row = 0; row < found->rows.size(); ++row)
            if (!found->rows[row].separator && found->rows[row].enabled &&
                found->rows[row].text == rowText)
                return runtime_.choose(dialog_, itemID, SInt32(row));
    // Without a match the refusal names the rows that could be chosen, for example: pop-up 4 has
    // no enabled row "Blue" (its enabled rows: "Red", "Green"). The list is left out when the item
    // is unknown, is no pop-up or has no enabled row.
    std::string rows;
    if (found != nullptr && found->kind == ItemKind::popUp)
        for (const auto& row : found->rows)
            if (!row.separator && row.enabled)
                rows += (rows.empty() ? "\"" : ", \"") + EchoText(row.text) + "\"";
    std::string refusal =
        "pop-up " + std::to_string(itemID) + " has no enabled row \"" + EchoText(rowText) + "\"";
    if (!rows.empty())
        refusal += " (its enabled rows: " + rows + ")";
    return {refusal};
}

ActionResult DialogSession::close() { return runtime_.closeBox(dialog_); }

std::string DialogSession::snapshotText() const { return RenderDialogText(dialog_); }

bool DialogSession::writeSnapshotPNG(const std::filesystem::path& file, std::string* error,
                                     int scale) const
{
    return WriteDialogPNG(dialog_, runtime_, file, error, SnapshotOptions{scale});
}

FunctionDriver& FunctionDriver::on(SInt16 windowID, Function function)
{
    functions_[windowID] = std::move(function);
    return *this;
}

void FunctionDriver::drive(DialogSession& window)
{
    // Each showing is counted, also for a window without a function. Such a window gets no action,
    // and run closes it as soon as this returns.
    ++shown_[window.windowID()];
    auto it = functions_.find(window.windowID());
    if (it == functions_.end() || !it->second)
        return;
    // Running the copy keeps the function alive when it replaces its own entry through on().
    Function function = it->second;  // the function may set another for its window
    function(window);
}

int FunctionDriver::shown(SInt16 windowID) const
{
    // Uses find so that asking about a window never shown gives 0 and adds no entry.
    auto it = shown_.find(windowID);
    return it == shown_.end() ? 0 : it->second;
}

}  // namespace xthost
