// Test layouts as JSON, and a window opened through the plug-in's item of
// the host's Style menu: for fixtures over the linked plug-in and over a
// loaded build alike.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/DialogRuntime.h"
#include "host/Host.h"
#include "host/HostMenus.h"
#include "support/CaseName.h"

namespace zptest {

// A picture box of the test layouts, as JSON.
inline std::string PictureBox(int id, const std::string& file, const std::string& extra = "")
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": "picture", "picture": {"file": ")" +
           file + "\"" + (extra.empty() ? "" : ", " + extra) + "}}";
}

// A picture box whose picture has no file on disk (pasted).
inline std::string PastedPictureBox(int id)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": "picture", "picture": {"pasted": {"width": 72, "height": 36}}})";
}

inline std::string Layout(const std::vector<std::string>& spreads,
                          const std::string& xtensions = "{}")
{
    std::string json = R"({"layout": 1, "xtensions": )" + xtensions + R"(, "spreads": [)";
    for (size_t i = 0; i < spreads.size(); ++i)
        json += (i ? ", " : "") + std::string(R"({"boxes": [)") + spreads[i] + "]}";
    return json + "]}";
}

// Selects `box` and chooses the plug-in's item (the last) of the Style menu;
// window `windowID` runs `inside` while it is up and is closed after it.
inline void OpenFromStyleMenu(xthost::Host& host, UInt32 box, SInt16 windowID,
                              const std::function<void(xthost::DialogSession&)>& inside)
{
    host.workspace().documents().current()->select(box);
    host.updateMenus();
    MenuRef style = host.services().menus().menu(xthost::kPictureStyleMenuID);
    MenuItemIndex item = CountMenuItems(style);
    ASSERT_TRUE(IsMenuItemEnabled(style, item)) << "the plug-in's item is disabled";
    xthost::FunctionDriver driver;
    driver.on(windowID, [&](xthost::DialogSession& window) {
        inside(window);
        if (window.isOpen()) {
            EXPECT_TRUE(window.close());
        }
    });
    host.workspace().dialogs().setDriver(&driver);
    host.performMenuCommand((SInt32(xthost::kPictureStyleMenuID) << 16) | item);
    host.workspace().dialogs().setDriver(nullptr);
    EXPECT_EQ(driver.shown(windowID), 1);
}

}  // namespace zptest
