#include "host/Host.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include <Resources.h>
#include <platform/ResourceFiles.h>

#include "XTInterfaceVersion.h"
#include "groups/GroupTables.h"

namespace xthost {

Host::Host(HostOptions options)
    : options_(std::move(options)), screen_(std::make_unique<Screen>(*this)),
      dialogs_(std::make_unique<DialogRuntime>(*this))
{
    std::filesystem::path folder = options_.configHome.empty()
                                       ? NamedFiles::defaultFolder()
                                       : options_.configHome / "xthost" / "XTension Files";
    bool durable = !options_.scratchConfig;
    if (folder.empty()) {
        // No home to keep files in: a private folder of this session, never a
        // fixed one in the shared temporary folder (another user could make it
        // first and feed the plug-in its own settings).
        folder = sessionFolder();
        durable = false;
    }
    namedFiles_.setFolder(folder);
    namedFiles_.setDurable(durable);
    log_.keepRecord(options_.recordCalls);
    previous_ = current_;
    current_ = this;
}

Host::~Host()
{
    current_ = previous_;
    if (!sessionFolder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(sessionFolder_, ignored);
    }
}

std::filesystem::path Host::sessionFolder()
{
    static std::once_flag said;
    std::call_once(said, [] {
        std::fprintf(stderr, "xthost: no home folder (HOME is unset and the password database "
                             "names none): preferences are kept for this session only\n");
    });
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/xthost-session-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return {};  // nothing can be kept: every open of a named file fails
    sessionFolder_ = pattern;
    return sessionFolder_ / "xthost" / "XTension Files";
}

void Host::addRegistration(const Registration& registration)
{
    for (auto& existing : registrations_) {
        if (existing.code == registration.code) {
            existing = registration;
            return;
        }
    }
    registrations_.push_back(registration);
}

std::optional<Registration> Host::registrationFor(UInt32 code) const
{
    for (const auto& registration : registrations_)
        if (registration.code == code)
            return registration;
    return std::nullopt;
}

XTResult Host::invoke(UInt32 code, void* record)
{
    std::optional<Registration> registration = registrationFor(code);
    if (!registration) {
        log_.misuse("invoke", "no callback registered under code " + std::to_string(code));
        return kXTCallbackFailed;
    }
    return registration->proc(record);
}

Document& Host::openLayout(LoadedLayout layout)
{
    for (auto [code, presence] : layout.xtensions)
        xtensions_.set(code, presence);
    return documents_.add(std::move(layout.document));
}

bool Host::openLayoutFile(const std::filesystem::path& path, std::string* error)
{
    LayoutError fault;
    std::optional<LoadedLayout> layout = LoadLayoutFile(path, &fault);
    if (!layout) {
        *error = fault.message();
        return false;
    }
    openLayout(std::move(*layout));
    return true;
}

void Host::closeLayout(UInt32 documentID)
{
    views_.erase(documentID);
    objects_.forgetDocument(documentID);
    documents_.close(documentID);
}

std::optional<std::string> Host::stringArgument(std::string_view operation, QXStringRef string)
{
    std::optional<std::string> text = strings_.utf8(string);
    if (!text)
        log_.misuse(operation, "unknown or disposed host string");
    return text;
}

void Host::raiseInErrorFrame(XTError error)
{
    if (error != 0 && !errorFrames_.empty() && errorFrames_.back()->error == 0)
        errorFrames_.back()->error = error;
}

XTFuncGroupHandle Host::functionGroup(XTFunctionGroupID id) const
{
    if (options_.withheldGroups.count(id) != 0)
        return nullptr;
    if (XTFuncGroupHandle table = InterfaceGroupTable(id, options_.generation))
        return table;
    return xtensions_.group(id);
}

const xtcore_group* Host::coreTable() const { return CoreTable(options_.generation); }

static std::string HexResult(XTResult result)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", result);
    return code;
}

static std::string Step(const std::string& path, const char* step, XTResult result)
{
    return path + ": " + step + " failed with " + HexResult(result);
}

bool Host::loadPlugin(const std::filesystem::path& path, std::string* error)
{
    plugin_ = PluginModule::open(path, error);
    if (!plugin_)
        return false;
    if (!plugin_->bundleIdentifier().empty())
        resources_.addBundle(plugin_->bundleIdentifier(), plugin_->resourcesFolder());
    openPluginResources(plugin_->resourcesFolder());
    return runLifeCycle(
        [](xtactivaterec* record) { return Host::current()->plugin()->activate(record); },
        path.string(), error);
}

void Host::openPluginResources(const std::filesystem::path& folder)
{
    // As opening a resource file does on the Mac OS, the plug-in's file
    // becomes the current one, so its resources are found from then on.
    pluginResFile_ = macsys::OpenResourceFolder(folder);
    if (pluginResFile_ > 0)
        UseResFile(pluginResFile_);
}

bool Host::runLinkedPlugin(XTResult (*activate)(xtactivaterec*),
                           const std::filesystem::path& bundleFolder, std::string* error)
{
    std::string identifier = ReadBundleIdentifier(bundleFolder);
    if (!identifier.empty())
        resources_.addBundle(identifier, bundleFolder / "Resources");
    openPluginResources(bundleFolder / "Resources");
    return runLifeCycle(activate, bundleFolder.string() + " (linked)", error);
}

bool Host::runLifeCycle(XTResult (*activate)(xtactivaterec*), const std::string& path,
                        std::string* error)
{
    xtactivaterec activation = {sizeof activation, coreTable()};
    XTResult result = activate(&activation);
    log_.record("activation", HexResult(result));
    if (result != kXTSuccess) {
        *error = Step(path, "activation", result);
        return false;
    }
    if (core_.addHooksProc == nullptr || core_.setupProc == nullptr) {
        *error = path + ": activation registered no add-hooks or set-up callback";
        return false;
    }
    xtaddxthooksrec hooks = {sizeof hooks};
    result = core_.addHooksProc(&hooks);
    log_.record("add-hooks", HexResult(result));
    if (result != kXTSuccess) {
        *error = Step(path, "add-hooks", result);
        return false;
    }
    xtinterfacevalues values = xtinterfacefor(options_.generation);
    setupRecord_ = {xtsetuprecsize(options_.generation),
                    values.majorVersion,
                    values.revision,
                    values.setupVersion,
                    static_cast<UInt32>(options_.generation),
                    options_.generation <= 7 ? CopyFunctionGroup : nullptr};
    result = core_.setupProc(&setupRecord_);
    log_.record("set-up", HexResult(result));
    if (result != kXTSuccess) {
        *error = Step(path, "set-up", result);
        return false;
    }
    buildMenus();
    return true;
}

void Host::buildMenus()
{
    if (const XTensionEntry* varnoscope = xtensions_.find(XTCODE("TLVS"));
        varnoscope != nullptr && varnoscope->presence != XTensionPresence::absent &&
        !varnoscope->menuItem.empty())
        menus_.addXTensionItem(kUtilitiesMenuID, varnoscope->menuItem);
    if (!registrationFor(kXTAddMenuItemsCallback))
        return;
    xtaddmenuitemsrec record = {sizeof record, UInt32(kUtilitiesMenuID),
                                UInt32(kPictureStyleMenuID)};
    invoke(kXTAddMenuItemsCallback, &record);
}

void Host::updateMenus()
{
    if (!registrationFor(kXTUpdateMenuItemsCallback))
        return;
    xtupdatemenuitemsrec record = {sizeof record};
    invoke(kXTUpdateMenuItemsCallback, &record);
}

MenuRef Host::openContextMenu()
{
    menus_.beginContextMenu();
    MenuRef menu = menus_.contextMenu();
    if (menu == nullptr)
        return nullptr;
    if (registrationFor(kXTCreateContextMenuCallback)) {
        xtshortcutmenurec record = {sizeof record, menu, menus_.contextItemMap()};
        invoke(kXTCreateContextMenuCallback, &record);
        // Every item of the menu needs its entry in the map.
        Size mapSize = GetHandleSize(menus_.contextItemMap());
        if (mapSize != Size(CountMenuItems(menu) * sizeof(xtcontextmapentry)))
            log_.misuse("context menu", "item map does not hold one entry per item");
    }
    return menu;
}

void Host::closeContextMenu() { menus_.endContextMenu(); }

XTError Host::performMenuCommand(SInt32 command)
{
    SInt32 menuID = (command >> 16) & 0xFFFF;
    SInt32 item = SInt16(command & 0xFFFF);
    MenuRef menu = menus_.menu(menuID);
    MenuCommand itemCommand = 0;
    if (menu != nullptr && item >= 1 && item <= CountMenuItems(menu) &&
        GetMenuItemCommandID(menu, static_cast<MenuItemIndex>(item), &itemCommand) == noErr &&
        menus_.isPluginItemID(itemCommand)) {
        if (!IsMenuItemEnabled(menu, static_cast<MenuItemIndex>(item)))
            return 0;
        xthandlecommandrec record = {sizeof record, static_cast<UInt16>(itemCommand)};
        invoke(kXTCommandCallback, &record);
        return 0;
    }
    std::string name = menus_.hostCommandName(menuID, item);
    if (name.empty())
        return menuItemNotFoundErr;
    menus_.performed().push_back(name);
    return 0;
}

}  // namespace xthost
