// Driving the host's own menus: performing an item as the user would and
// finding items by their text.
#include <gtest/gtest.h>

#include <Resources.h>

#include "core/Menus.h"
#include "support/LinkedPlugin.h"

namespace {

class PerformMenuTest : public zptest::LinkedPluginTest {
protected:
    void start(bool varnoscope)
    {
        makeHost(zptest::WithCallRecord());
        if (varnoscope)
            host().lifecycle().xtensions().set(XTCODE("TLVS"), xthost::XTensionPresence::present);
        ASSERT_TRUE(startLinked());
    }
};

TEST_F(PerformMenuTest, BuildsTheCommandFromMenuAndItem)
{
    start(false);
    PerformMenuAction(kUtilitiesMenu, kXTensionsManagerItem);
    PerformMenuAction(kItemMenu, kPictureUsageItem);
    EXPECT_EQ(host().log().details("XTDoMenuCommand"),
              (std::vector<std::string>{"0x0009038F", "0x000D000E"}));
    EXPECT_EQ(host().services().menus().performed(),
              (std::vector<std::string>{"XTensions Manager\xC9", "Usage\xC9"}));
    // The current resource file is the one from before.
    EXPECT_EQ(CurResFile(), host().lifecycle().pluginResFile());
}

TEST_F(PerformMenuTest, FindsTheVarnoscopeItemOnlyWhenItIsThere)
{
    start(false);
    EXPECT_EQ(GetVarnoscopeMenuPosition(), 0);
    EXPECT_GT(GetZorvaneMenuPosition(), 0);
}

TEST_F(PerformMenuTest, RunsTheVarnoscopeItemByItsPosition)
{
    start(true);
    SInt32 position = GetVarnoscopeMenuPosition();
    ASSERT_GT(position, 0);
    PerformMenuAction(kUtilitiesMenu, static_cast<SInt16>(position));
    EXPECT_EQ(host().services().menus().performed(),
              std::vector<std::string>{"Tolme Varnoscope\xC9"});
}

TEST_F(PerformMenuTest, AnItemBeyondPosition49IsNotFound)
{
    start(false);
    MenuRef utilities = host().services().menus().menu(xthost::kUtilitiesMenuID);
    while (CountMenuItems(utilities) < 49)
        host().services().menus().addXTensionItem(xthost::kUtilitiesMenuID, "Filler");
    host().services().menus().addXTensionItem(xthost::kUtilitiesMenuID, "Tolme Varnoscope\xC9");
    ASSERT_EQ(CountMenuItems(utilities), 50);
    EXPECT_EQ(GetVarnoscopeMenuPosition(), 0);
}

}  // namespace
