// A white-box fixture for the picture window: a host that opens a layout
// (support/WindowLayouts.h), loads the linked plug-in and runs the window
// through a dialog driver, over a recording desktop.
#pragma once

#include <gtest/gtest.h>

#include <platform/RecordingBackend.h>

#include <functional>
#include <string>
#include <vector>

#include "support/LinkedPlugin.h"
#include "support/WindowLayouts.h"
#include "window/Controller.h"
#include "window/OpenWithPopUp.h"

namespace zptest {

class WindowTest : public LinkedPluginTest {
protected:
    void SetUp() override
    {
        LinkedPluginTest::SetUp();
        // The window's globals live as long as the plug-in is loaded; each
        // test starts with a plug-in that was just loaded.
        G_DIALOGID = 0;
        G_DIALOGWPTR = nullptr;
        G_FIRSTTIME = G_ZORVANEDIALOGOPEN = G_ISPICTUREUSAGEBUTTONACTION = false;
        G_ALWAYSOPENWITH = false;
        G_VARNOSCOPEMENUPOSITION = 0;
        G_LASTOPENWITHSELECTEDROW = 0;
    }
    void TearDown() override
    {
        if (hasHost())
            host().workspace().dialogs().setDriver(nullptr);
        LinkedPluginTest::TearDown();
    }

    // Opens the layout, lets `prepare` change the host (its XTensions), and
    // loads the plug-in.
    void start(const std::string& json, const std::function<void(xthost::Host&)>& prepare = {})
    {
        makeHost(zptest::WithCallRecord());
        xthost::LayoutError fault;
        auto layout = xthost::ParseLayout(json, temp().path() / "test.json", &fault);
        ASSERT_TRUE(layout) << fault.message();
        host().openLayout(std::move(*layout));
        if (prepare)
            prepare(host());
        std::string error;
        ASSERT_TRUE(startLinked(&error)) << error;
    }

    // Selects `box` and opens the picture window from the Style menu; the
    // window runs `inside` while it is up and is closed after it.
    void openWindow(UInt32 box, const std::function<void(xthost::DialogSession&)>& inside)
    {
        OpenFromStyleMenu(host(), box, kPictureWindowID, inside);
    }

    // Sends the window's action procedure one message, as the host does.
    static SInt32 Send(SInt32 message, SInt32 item = 0, intptr_t param = 0)
    {
        xdwapparamrec record = {message, item, param, 0};
        ZorvaneProWap(&record);
        return record.result;
    }

    size_t loggedCalls(std::string_view operation) const
    {
        return const_cast<WindowTest*>(this)->host().log().count(operation);
    }
    const std::vector<short>& beeps() const { return desktop_.records().beeps; }

    macsys::RecordingBackend desktop_;
    macsys::ScopedDesktopBackend installed_{desktop_};
};

}  // namespace zptest
