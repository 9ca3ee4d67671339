#include "host/Host.h"

#include <string>

namespace xthost {

Host::Host(HostOptions options)
    : options_(std::move(options)), services_(options_, log_), lifecycle_(options_, log_),
      workspace_(*this)
{
    log_.keepRecord(options_.recordCalls);
    previous_ = current_;
    current_ = this;
}

// Puts back the host that was current at construction, so nested hosts must be destroyed in the
// reverse order of their making.
Host::~Host() { current_ = previous_; }

Document& Host::openLayout(LoadedLayout layout)
{
    for (auto [code, presence] : layout.xtensions)
        lifecycle_.xtensions().set(code, presence);
    return workspace_.documents().add(std::move(layout.document));
}

// Writes `error` only on failure, and then nothing has been opened. The pointer must not be null.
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

bool Host::loadPlugin(const std::filesystem::path& path, std::string* error)
{
    if (!lifecycle_.openModule(path, error))
        return false;
    const PluginModule& plugin = *lifecycle_.plugin();
    openPluginResources(plugin.bundleIdentifier(), plugin.resourcesFolder());
    return runLifeCycle(
        [](xtactivaterec* record) {
            return Host::current()->lifecycle().plugin()->activate(record);
        },
        path.string(), error);
}

bool Host::runLinkedPlugin(XTResult (*activate)(xtactivaterec*),
                           const std::filesystem::path& bundleFolder, std::string* error)
{
    openPluginResources(ReadBundleIdentifier(bundleFolder), bundleFolder / "Resources");
    return runLifeCycle(activate, bundleFolder.string() + " (linked)", error);
}

void Host::openPluginResources(const std::string& identifier, const std::filesystem::path& folder)
{
    if (!identifier.empty())
        services_.resources().addBundle(identifier, folder);
    lifecycle_.openResources(folder);
}

bool Host::runLifeCycle(XTResult (*activate)(xtactivaterec*), const std::string& name,
                        std::string* error)
{
    if (!lifecycle_.run(activate, name, error))
        return false;
    buildMenus();
    return true;
}

void Host::buildMenus()
{
    HostMenus& menus = services_.menus();
    if (const XTensionEntry* varnoscope = lifecycle_.xtensions().find(XTCODE("TLVS"));
        varnoscope != nullptr && varnoscope->presence != XTensionPresence::absent &&
        !varnoscope->menuItem.empty())
        menus.addXTensionItem(kUtilitiesMenuID, varnoscope->menuItem);
    if (!lifecycle_.registrationFor(kXTAddMenuItemsCallback))
        return;
    xtaddmenuitemsrec record = {sizeof record, UInt32(kUtilitiesMenuID),
                                UInt32(kPictureStyleMenuID)};
    lifecycle_.invoke(kXTAddMenuItemsCallback, &record);
}

void Host::updateMenus()
{
    if (!lifecycle_.registrationFor(kXTUpdateMenuItemsCallback))
        return;
    xtupdatemenuitemsrec record = {sizeof record};
    lifecycle_.invoke(kXTUpdateMenuItemsCallback, &record);
}

MenuRef Host::openContextMenu()
{
    HostMenus& menus = services_.menus();
    menus.beginContextMenu();
    MenuRef menu = menus.contextMenu();
    if (menu == nullptr)
        return nullptr;
    if (lifecycle_.registrationFor(kXTCreateContextMenuCallback)) {
        xtshortcutmenurec record = {sizeof record, menu, menus.contextItemMap()};
        lifecycle_.invoke(kXTCreateContextMenuCallback, &record);
        // Every item of the menu needs its entry in the map.
        Size mapSize = GetHandleSize(menus.contextItemMap());
        if (mapSize != Size(CountMenuItems(menu) * sizeof(xtcontextmapentry)))
            log_.misuse("context menu", "item map does not hold one entry per item");
    }
    return menu;
}

void Host::closeContextMenu() { services_.menus().endContextMenu(); }

XTError Host::performMenuCommand(SInt32 command)
{
    HostMenus& menus = services_.menus();
    SInt32 menuID = (command >> 16) & 0xFFFF;
    SInt32 item = SInt16(command & 0xFFFF);
    MenuRef menu = menus.menu(menuID);
    MenuCommand itemCommand = 0;
    if (menu != nullptr && item >= 1 && item <= CountMenuItems(menu) &&
        GetMenuItemCommandID(menu, static_cast<MenuItemIndex>(item), &itemCommand) == noErr &&
        menus.isPluginItemID(itemCommand)) {
        if (!IsMenuItemEnabled(menu, static_cast<MenuItemIndex>(item)))
            return 0;
        xthandlecommandrec record = {sizeof record, static_cast<UInt16>(itemCommand)};
        lifecycle_.invoke(kXTCommandCallback, &record);
        return 0;
    }
    std::string name = menus.hostCommandName(menuID, item);
    if (name.empty())
        return menuItemNotFoundErr;
    menus.performed().push_back(name);
    return 0;
}

}  // namespace xthost
