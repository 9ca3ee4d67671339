// The stand-in host: loads a plug-in module, runs its life cycle and answers
// every host operation it calls. One Host is the running host of the
// process at a time (the function-group tables are plain C functions and
// find it through Host::current()).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "XTGroups.h"
#include "host/CallLog.h"
#include "host/DialogRuntime.h"
#include "host/Document.h"
#include "host/HostImages.h"
#include "host/HostMenus.h"
#include "host/HostObjects.h"
#include "host/HostStrings.h"
#include "host/LayoutFile.h"
#include "host/LayoutView.h"
#include "host/NamedFiles.h"
#include "host/PluginModule.h"
#include "host/ResourceSets.h"
#include "host/Screen.h"
#include "host/XTensionRegistry.h"

namespace xthost {

struct HostOptions {
    int generation = 9;                          // the host generation to run as
    std::set<XTFunctionGroupID> withheldGroups;  // groups XTGetFunctionGroup refuses
    std::filesystem::path configHome;            // default: $XDG_CONFIG_HOME or ~/.config
    bool recordCalls = false;                    // keep the ordered record of calls (tests)
    // configHome is a scratch folder removed when the host is done (xthost
    // inspect's): its named files are replaced without syncing them to disk.
    bool scratchConfig = false;
};

// A callback the plug-in registered.
struct Registration {
    UInt32 code;
    xtcallbackproc proc;
    UInt32 kind;
    UInt32 option;
};

class Host {
public:
    explicit Host(HostOptions options = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The running host; misuse is recorded when a table operation is called
    // with none.
    static Host* current() { return current_; }

    // Loads the module at `path` and runs activation, add-hooks and set-up in
    // that order. Returns false with `error` naming the file and the step.
    bool loadPlugin(const std::filesystem::path& path, std::string* error);
    // Runs the same life cycle over a plug-in linked into this program (the
    // white-box tests), with the resources of the bundle folder given.
    bool runLinkedPlugin(XTResult (*activate)(xtactivaterec*),
                         const std::filesystem::path& bundleFolder, std::string* error);
    const PluginModule* plugin() const { return plugin_.get(); }

    // Calls the callback registered under `code`; kXTCallbackFailed and a
    // misuse entry when there is none.
    XTResult invoke(UInt32 code, void* record);
    const std::vector<Registration>& registrations() const { return registrations_; }
    std::optional<Registration> registrationFor(UInt32 code) const;

    const HostOptions& options() const { return options_; }
    CallLog& log() { return log_; }
    HostStrings& strings() { return strings_; }
    ResourceSets& resources() { return resources_; }
    NamedFiles& namedFiles() { return namedFiles_; }
    XTensionRegistry& xtensions() { return xtensions_; }
    Documents& documents() { return documents_; }
    // The layout window of a document (made when first asked for).
    LayoutView& view(const Document& document) { return views_[document.id()]; }
    HostObjects& objects() { return objects_; }

    // Opens a layout: its XTension states go into the registry (so load the
    // layout before the plug-in, whose set-up looks them up) and its document
    // becomes the current one.
    Document& openLayout(LoadedLayout layout);
    // Loads and opens a layout file; false with `error` naming the file, the
    // place and the fault.
    bool openLayoutFile(const std::filesystem::path& path, std::string* error);
    // Closes a layout and forgets what the host kept for it (its window's
    // view, its picture objects), so that opening and closing layouts one
    // after another stays flat in memory.
    void closeLayout(UInt32 documentID);

    HostMenus& menus() { return menus_; }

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

    // The text of a host string the plug-in passed to `operation`; nullopt,
    // and a misuse entry, when the host does not know the string.
    std::optional<std::string> stringArgument(std::string_view operation, QXStringRef string);
    // Images handed to the plug-in, and its drawing contexts and drawers.
    HostImages& images() { return images_; }
    // The dialog system: windows up, their items, the dialog driver.
    DialogRuntime& dialogs() { return *dialogs_; }
    // The layout window and what can stand in front of it, the tool, the
    // mouse and the event loop.
    Screen& screen() { return *screen_; }

    // Errors the plug-in reported through XTReportErrorCode, in order.
    std::vector<OSErr>& reportedErrors() { return reportedErrors_; }

    // The plug-in's error frames (group xtxerr), innermost last. A host
    // operation that fails raises its error in the innermost frame.
    std::vector<xterrorframe*>& errorFrames() { return errorFrames_; }
    void raiseInErrorFrame(XTError error);

    // The host's side of the core table (used by core_group.cpp).
    struct CoreState {
        UInt32 defaultOption = 0;
        xtcallbackproc setupProc = nullptr;
        xtcallbackproc addHooksProc = nullptr;
        UInt32 nextCallbackCode = 0x10000;
    };
    CoreState& core() { return core_; }
    void addRegistration(const Registration& registration);

    // The Resource Manager reference of the plug-in's own resource file (its
    // bundle's Resources folder); -1 when it has none.
    SInt16 pluginResFile() const { return pluginResFile_; }

    // The table of group `id`, or null when the host does not offer it.
    XTFuncGroupHandle functionGroup(XTFunctionGroupID id) const;
    // The core table the activation record carries, as this host's
    // generation offers it.
    const xtcore_group* coreTable() const;

private:
    static inline Host* current_ = nullptr;  // every table entry asks for it
    bool runLifeCycle(XTResult (*activate)(xtactivaterec*), const std::string& name,
                      std::string* error);
    void openPluginResources(const std::filesystem::path& folder);
    // A private folder for this session's named files, when there is no home
    // (said once on standard error); removed with the host.
    std::filesystem::path sessionFolder();

    HostOptions options_;
    CallLog log_;
    HostStrings strings_;
    ResourceSets resources_;
    NamedFiles namedFiles_;
    std::filesystem::path sessionFolder_;
    XTensionRegistry xtensions_;
    Documents documents_;
    std::map<UInt32, LayoutView> views_;
    HostObjects objects_;

    HostMenus menus_;
    HostImages images_;
    CoreState core_;
    std::vector<Registration> registrations_;
    std::vector<OSErr> reportedErrors_;
    std::vector<xterrorframe*> errorFrames_;
    std::unique_ptr<PluginModule> plugin_;
    SInt16 pluginResFile_ = -1;
    xtsetuprec setupRecord_ = {};  // lives as long as the plug-in keeps it
    Host* previous_ = nullptr;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<DialogRuntime> dialogs_;  // last: its windows go first
};

}  // namespace xthost
