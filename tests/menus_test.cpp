// The plug-in's menu item, its context-menu item and its command, through
// the stand-in host's menus.
#include <gtest/gtest.h>

#include <MacMemory.h>

#include "support/CaseName.h"
#include "support/PluginHost.h"

using zptest::PluginHostTest;

namespace {

// The text is Mac Roman, as menu strings are; 0xC9 is the ellipsis there.
const std::string kLabel = "Tolme Zorvane Pro\xC9";

std::string ItemText(MenuRef menu, MenuItemIndex item)
{
    // A Pascal string: the length is in byte 0, the characters start at byte 1, and there is no
    // NUL to stop at.
    Str255 text;
    GetMenuItemText(menu, item, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// A layout whose first spread holds a picture box with a picture (id 1), a
// text box (2) and an empty picture box (3).
std::string Layout(const std::string& selection)
{
    // ZP_FIXTURES_DIR must be a string literal, since it is joined to the raw strings around it at
    // compile time. An empty selection leaves the key out altogether; "1" ends the text with ,
    // "selection": 1}.
    return R"({"layout": 1, "spreads": [{"boxes": [
        {"id": 1, "type": "picture", "picture": {"file": ")" ZP_FIXTURES_DIR
           R"(/inspect/rgb-300dpi.tif"}},
        {"id": 2, "type": "text", "text": "Caption"},
        {"id": 3, "type": "picture"}]}])" +
           (selection.empty() ? std::string() : ", \"selection\": " + selection) + "}";
}

class MenusTest : public PluginHostTest {
protected:
    // Opens the layout (none when `selection` is "no document") and loads
    // the plug-in.
    void start(const std::string& selection)
    {
        makeHost(zptest::WithCallRecord());
        if (selection != "no document") {
            xthost::LayoutError error;
            auto layout =
                xthost::ParseLayout(Layout(selection), temp().path() / "test.json", &error);
            ASSERT_TRUE(layout) << error.message();
            host().openLayout(std::move(*layout));
        }
        std::string error;
        ASSERT_TRUE(load(&error)) << error;
    }
    MenuRef styleMenu() { return host().services().menus().menu(xthost::kPictureStyleMenuID); }
    MenuItemIndex itemPosition() { return CountMenuItems(styleMenu()); }
};

TEST_F(MenusTest, AppendsASeparatorAndItsItemToThePictureStyleMenu)
{
    start("1");
    MenuRef menu = styleMenu();
    UInt16 count = CountMenuItems(menu);
    // Guards the count - 1 below, which needs a separator and an item.
    ASSERT_GE(count, 2);
    EXPECT_TRUE(IsMenuItemSeparator(menu, count - 1));
    EXPECT_EQ(ItemText(menu, count), kLabel);
}

struct SelectionCase {
    const char* name;
    // JSON for the layout's selection key; empty for no selection, "no document" for no layout at
    // all.
    const char* selection;
    bool enabled;
};

class MenuUpdateTest : public MenusTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(MenuUpdateTest, EnablesTheItemOnlyForAPictureBoxWithAPicture)
{
    start(GetParam().selection);
    // The enabled state is read only after the host has asked for an update, not as start-up left
    // it.
    host().updateMenus();
    EXPECT_EQ(bool(IsMenuItemEnabled(styleMenu(), itemPosition())), GetParam().enabled);

    MenuRef context = host().openContextMenu();
    ASSERT_NE(context, nullptr);
    // The same rule shows differently here: an item that does not apply is left out of the context
    // menu and not merely disabled.
    bool added = ItemText(context, CountMenuItems(context)) == kLabel;
    EXPECT_EQ(added, GetParam().enabled);
    host().closeContextMenu();
}

const SelectionCase kSelections[] = {
    {"PictureBoxWithPicture", "1", true}, {"TextBox", "2", false},
    {"EmptyPictureBox", "3", false},      {"NoBoxSelected", "", false},
    {"NoDocument", "no document", false},
};

INSTANTIATE_TEST_SUITE_P(Selections, MenuUpdateTest, ::testing::ValuesIn(kSelections),
                         zptest::CaseName());

TEST_F(MenusTest, ContextMenuEndsWithSeparatorAndItemMappedToTheStyleMenu)
{
    start("1");
    MenuRef context = host().openContextMenu();
    ASSERT_NE(context, nullptr);
    UInt16 count = CountMenuItems(context);
    ASSERT_GE(count, 2);
    EXPECT_TRUE(IsMenuItemSeparator(context, count - 1));
    EXPECT_EQ(ItemText(context, count), kLabel);
    EXPECT_TRUE(host().services().menus().contextFinished());

    Handle map = host().services().menus().contextItemMap();
    ASSERT_EQ(GetHandleSize(map), Size(count * sizeof(xtcontextmapentry)));
    auto* entries = reinterpret_cast<const xtcontextmapentry*>(*map);
    EXPECT_EQ(entries[count - 2].menuID, 0);
    EXPECT_EQ(entries[count - 2].position, 0);
    EXPECT_EQ(entries[count - 1].menuID, 11);
    EXPECT_EQ(entries[count - 1].position, itemPosition());
    host().closeContextMenu();
}

TEST_F(MenusTest, OtherCommandsAreLeftAlone)
{
    start("1");
    xthandlecommandrec record = {sizeof record, 1};
    EXPECT_EQ(host().lifecycle().invoke(kXTCommandCallback, &record), 0u);
    EXPECT_EQ(host().log().count("XTDoDialog"), 0u);
}

TEST_F(MenusTest, ChoosingTheItemRunsThePictureWindow)
{
    start("1");
    host().updateMenus();
    EXPECT_EQ(host().performMenuCommand((11 << 16) | itemPosition()), 0);
    // The picture window (23334) was shown and closed.
    ASSERT_EQ(host().workspace().dialogs().closedSnapshots().size(), 1u);
    EXPECT_NE(host().workspace().dialogs().closedSnapshots()[0].find("23334"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(MenusTest, TheItemIsDisabledWhileAModalWindowIsUp)
{
    start("1");
    bool enabledDuringWindow = true;
    xthost::FunctionDriver driver;
    driver.on(23334, [&](xthost::DialogSession& window) {
        host().updateMenus();
        enabledDuringWindow = IsMenuItemEnabled(styleMenu(), itemPosition());
        window.close();
    });
    host().workspace().dialogs().setDriver(&driver);
    host().updateMenus();
    ASSERT_TRUE(IsMenuItemEnabled(styleMenu(), itemPosition()));
    host().performMenuCommand((11 << 16) | itemPosition());
    host().workspace().dialogs().setDriver(nullptr);
    EXPECT_EQ(driver.shown(23334), 1);
    EXPECT_FALSE(enabledDuringWindow);
}

}  // namespace
