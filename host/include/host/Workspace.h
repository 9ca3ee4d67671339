// What the person using the host works in: the open documents with their
// selection, each document's layout window (view), the picture objects
// handed out for its boxes, the screen (the layout window and what stands in
// front of it, the tool, the mouse) and the dialogs up on it.
#pragma once

#include <map>
#include <memory>

#include "host/DialogRuntime.h"
#include "host/Document.h"
#include "host/HostObjects.h"
#include "host/LayoutView.h"
#include "host/Screen.h"

namespace xthost {

class Host;

class Workspace {
public:
    // The screen and the dialogs work with the whole `host` (the plug-in's
    // callbacks, resources, the log).
    explicit Workspace(Host& host);
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    Documents& documents() { return documents_; }
    // The layout window of a document (made when first asked for).
    LayoutView& view(const Document& document) { return views_[document.id()]; }
    HostObjects& objects() { return objects_; }
    // The layout window and what can stand in front of it, the tool, the
    // mouse and the event loop.
    Screen& screen() { return *screen_; }
    // The dialog system: windows up, their items, the dialog driver.
    DialogRuntime& dialogs() { return *dialogs_; }

    // Closes a layout and forgets what was kept for it (its window's view,
    // its picture objects), so that opening and closing layouts one after
    // another stays flat in memory.
    void closeLayout(UInt32 documentID);

private:
    Documents documents_;
    std::map<UInt32, LayoutView> views_;
    HostObjects objects_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<DialogRuntime> dialogs_;  // last: its windows go first
};

}  // namespace xthost
