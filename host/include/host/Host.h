// The stand-in host: loads a plug-in module, runs its life cycle and answers
// every host operation it calls. One Host is the running host of the
// process at a time (the function-group tables are plain C functions and
// find it through Host::current()).
//
// The host is three parts, each handed out on its own so that an operation
// takes only the part it uses: the plug-in's life cycle (lifecycle()), the
// workspace of documents, views and windows (workspace()) and the services
// its calls are answered from (services()). What crosses the parts (loading
// the plug-in, opening a layout, the menus' callbacks) is done here.
#pragma once

#include <filesystem>
#include <string>

#include "XTGroups.h"
#include "host/CallLog.h"
#include "host/HostOptions.h"
#include "host/LayoutFile.h"
#include "host/Lifecycle.h"
#include "host/Services.h"
#include "host/Workspace.h"

namespace xthost {

class Host {
public:
    explicit Host(HostOptions options = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The running host; misuse is recorded when a table operation is called
    // with none.
    static Host* current() { return current_; }

    const HostOptions& options() const { return options_; }
    CallLog& log() { return log_; }
    Lifecycle& lifecycle() { return lifecycle_; }
    Workspace& workspace() { return workspace_; }
    Services& services() { return services_; }

    // Loads the module at `path` and runs activation, add-hooks and set-up in
    // that order, then builds the menus. Returns false with `error` naming
    // the file and the step.
    bool loadPlugin(const std::filesystem::path& path, std::string* error);
    // Runs the same life cycle over a plug-in linked into this program (the
    // white-box tests), with the resources of the bundle folder given.
    bool runLinkedPlugin(XTResult (*activate)(xtactivaterec*),
                         const std::filesystem::path& bundleFolder, std::string* error);

    // Opens a layout: its XTension states go into the registry (so load the
    // layout before the plug-in, whose set-up looks them up) and its document
    // becomes the current one.
    Document& openLayout(LoadedLayout layout);
    // Loads and opens a layout file; false with `error` naming the file, the
    // place and the fault.
    bool openLayoutFile(const std::filesystem::path& path, std::string* error);

    // Menus: the host builds them once after set-up (menu set-up callback),
    // updates them before showing one (menu update callback), builds a
    // context menu for the selected box (context-menu callback) and performs
    // a chosen item (the command callback for a plug-in's item).
    void buildMenus();
    void updateMenus();
    // The context menu, or null when none could be built; valid until the
    // next context menu or closeContextMenu.
    MenuRef openContextMenu();
    void closeContextMenu();
    // (menu << 16) + item, where item is a position or a host command number.
    XTError performMenuCommand(SInt32 command);

private:
    static inline Host* current_ = nullptr;  // every table entry asks for it
    bool runLifeCycle(XTResult (*activate)(xtactivaterec*), const std::string& name,
                      std::string* error);
    // The bundle's resources become a resource set of the services, and its
    // resource file the current one.
    void openPluginResources(const std::string& identifier, const std::filesystem::path& folder);

    HostOptions options_;
    CallLog log_;
    // In this order: the workspace (its windows first) goes before the
    // plug-in is unloaded, the plug-in before the strings, menus and images
    // it may still hold.
    Services services_;
    Lifecycle lifecycle_;
    Workspace workspace_;
    Host* previous_ = nullptr;
};

}  // namespace xthost
