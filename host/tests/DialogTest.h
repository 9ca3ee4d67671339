// The fixture of the dialog runtime's tests: small window procedures of the
// test, run by XTDoDialog through the host's function groups as a plug-in
// uses them, and driven by the test's dialog drivers. Each program that
// includes it is one component's tests (dialog_runtime_test.cpp,
// dialog_items_test.cpp, dialog_snapshots_test.cpp, script_driver_test.cpp).
#pragma once

#include <cairo.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>

#include <platform/PosixFiles.h>
#include <platform/ResourceFiles.h>
#include <platform/WindowPorts.h>

#include <Resources.h>

#include "XTGroups.h"
#include "host/PictureImport.h"
#include "host/ScriptDriver.h"
#include "host/WindowDescriptions.h"
#include "support/CaseName.h"
#include "support/PluginHost.h"
#include "support/TempDir.h"

// The handles a plug-in binds at set-up; here bound to the host's tables so
// that the test's window procedures call the XT... layer as a plug-in does.
const xtxdcore_group* xtxdcore_funchndl = nullptr;
const xtxddev_group* xtxddev_funchndl = nullptr;
const xtxdctltxt_group* xtxdctltxt_funchndl = nullptr;
const xtxdctllst_group* xtxdctllst_funchndl = nullptr;
const xtxdctlbtn_group* xtxdctlbtn_funchndl = nullptr;
const xtxdctlssi_group* xtxdctlssi_funchndl = nullptr;
const xtxdctlpcb_group* xtxdctlpcb_funchndl = nullptr;
const xtxmetalist_group* xtxmetalist_funchndl = nullptr;
const xtscreen_group* xtscreen_funchndl = nullptr;
const qxaccessorstring_group* gQXAccessorStringFuncGrpH = nullptr;
const gxidraw_group* gXGXIDrawFuncGrpH = nullptr;
const gxiimagecontainer_group* gXGXIImageContainerFuncGrpH = nullptr;

namespace {

using xthost::ActionResult;
using xthost::DialogSession;
using Strings = std::vector<std::string>;

// The test's windows: 500 the main one, 501 one it opens in front of it.
constexpr const char* kTestNib = R"(
window 500 20 20 300 200 "Test window" closebox
item 1 button 210 170 80 22 "Close"
item 2 text 10 10 200 16 "Label"
item 3 button 120 170 80 22 "Nested"
item 4 popup 10 36 150 20
row "Alpha"
separator
row "Beta"
item 5 check 10 66 150 18 "Check"
item 6 radio 10 90 60 18 "One"
item 7 radio 80 90 60 18 "Two"
item 8 image 220 10 64 64
item 9 picbutton 220 100 24 20 picture=10
item 10 text 10 120 200 16 hidden
end
window 501 60 60 200 100 "Nested window"
item 1 button 110 70 80 22 "OK"
end
menu 600 "Units"
row "A"
row "B"
end
picture 10 "p10.png"
picture 11 "p11.png"
)";

// A background colour the tests set and look for.
const RGBColor kYellow = {0xFFFF, 0xFFFF, 0};

constexpr UInt32 kMainCode = 0x20001;
constexpr UInt32 kNestedCode = 0x20002;

// A window procedure of the test: names its window, answers as a plug-in's
// does, records the messages it receives, and runs the test's reactions.
struct TestWindow {
    SInt32 windowID = 0;
    bool describes = true;
    std::function<void()> onInit, onOpened, onAttributes, onDrawn, onCommand, onClosing;
    std::function<void(SInt32 item, SInt32 subCode)> onItem;
    Strings messages;
};

inline TestWindow* gWindows[2] = {nullptr, nullptr};
inline XTResSpecRef gResourceSet = 0;
inline Strings* gSequence = nullptr;

inline std::string MessageText(const xdwapparamrec& record)
{
    switch (record.message) {
    case kXDMsgDescribeWindow: return "describe";
    case kXDMsgInitItems: return "init";
    case kXDMsgOpened: return "opened";
    case kXDMsgWindowAttributes: return "attributes";
    case kXDMsgDrawn: return "drawn";
    case kXDMsgCommandMoment: return "command";
    case kXDMsgClosing: return "closing";
    case kXDMsgItemEvent:
        return "item " + std::to_string(record.itemID) + "/" + std::to_string(xdeventcode(&record));
    default: return std::to_string(record.message);
    }
}

inline XTResult Procedure(TestWindow* window, void* raw)
{
    auto* record = static_cast<xdwapparamrec*>(raw);
    std::string text = MessageText(*record);
    window->messages.push_back(text);
    if (gSequence != nullptr)
        gSequence->push_back(std::to_string(window->windowID) + " " + text);
    auto run = [](const std::function<void()>& reaction) {
        if (reaction)
            reaction();
    };
    switch (record->message) {
    case kXDMsgDescribeWindow:
        if (window->describes) {
            xdwindowrequestof(record)->windowID = window->windowID;
            xdwindowrequestof(record)->resSpec = gResourceSet;
            record->result = 1;
        }
        break;
    case kXDMsgInitItems:
        run(window->onInit);
        record->result = 1;
        break;
    case kXDMsgOpened:
        run(window->onOpened);
        record->result = 1;
        break;
    case kXDMsgWindowAttributes: run(window->onAttributes); break;
    case kXDMsgDrawn: run(window->onDrawn); break;
    case kXDMsgCommandMoment: run(window->onCommand); break;
    case kXDMsgClosing: run(window->onClosing); break;
    case kXDMsgItemEvent:
        if (window->onItem)
            window->onItem(record->itemID, xdeventcode(record));
        break;
    default: record->result = 0; break;
    }
    return 0;
}

inline XTResult MainProcedure(void* record) { return Procedure(gWindows[0], record); }
inline XTResult NestedProcedure(void* record) { return Procedure(gWindows[1], record); }

template <class Group>
inline void Bind(const Group*& handle, XTFunctionGroupID id)
{
    handle = static_cast<const Group*>(xthost::Host::current()->lifecycle().functionGroup(id));
    ASSERT_NE(handle, nullptr);
}

// Part of the plug-in's own helpers, as a plug-in would write them: a text
// into a static text's metalist, a picture into a picture button's.
inline void SetText(SInt32 item, const std::string& macRoman, SInt32 flags)
{
    Str255 text;
    text[0] = UInt8(macRoman.size());
    std::memcpy(text + 1, macRoman.data(), macRoman.size());
    XTMetalistRef metalist = nullptr;
    XTTextGetMetalist(item, &metalist);
    if (metalist != nullptr)
        XTMetalistClear(metalist);
    else
        XTMetalistNew(&metalist);
    QXStringRef string = nullptr;
    XTCreateStringFromStr255(text, 0, text[0], &string);
    XTMetalistAddText(metalist, kXTMetalistContentKey, kXTMetalistHostText, flags, 0, string);
    XTTextSetMetalist(item, metalist);
    XTDisposeString(string);
}

inline void SetPicture(SInt32 item, SInt16 picture)
{
    XTMetalistRef metalist = nullptr;
    XTPictureButtonGetMetalist(item, &metalist, 0);
    if (metalist != nullptr)
        XTMetalistClear(metalist);
    else
        XTMetalistNew(&metalist);
    XTMetalistAddPicture(metalist, kXTMetalistContentKey, 0, picture, 0);
    XTPictureButtonSetMetalist(item, metalist, 0);
}

// A host string for a list row or a button title; disposed by the caller.
inline QXStringRef HostString(const char* macRoman)
{
    Str255 text;
    text[0] = UInt8(std::strlen(macRoman));
    std::memcpy(text + 1, macRoman, text[0]);
    QXStringRef string = nullptr;
    XTCreateStringFromStr255(text, 0, text[0], &string);
    return string;
}

class DialogTest : public zptest::PluginHostTest {
protected:
    // The host generation the test's host runs as.
    virtual int generation() const { return 9; }

    void SetUp() override
    {
        xthost::HostOptions options;
        options.generation = generation();
        makeHost(zptest::WithCallRecord(options));
        std::filesystem::path resources = temp().path() / "Test.bundle" / "Resources";
        temp().write("Test.bundle/Resources/Test.nib", kTestNib);
        for (const char* name : {"p10.png", "p11.png"})
            std::filesystem::copy_file(
                std::filesystem::path(ZP_SOURCE_DIR) / "resources" /
                    (name == std::string("p10.png") ? "step-forward.png" : "step-backward.png"),
                resources / name);
        host().services().resources().addBundle("test.bundle", resources);
        ASSERT_EQ(host().services().resources().newSet("test.bundle", &gResourceSet), 0);
        ASSERT_EQ(host().services().resources().addFile(gResourceSet, "Test.nib"), 0)
            << host().services().resources().lastError();
        Bind(xtxdcore_funchndl, zptest::LayerGroupID("xtxdcore"));
        Bind(xtxddev_funchndl, zptest::LayerGroupID("xtxddev"));
        Bind(xtxdctltxt_funchndl, zptest::LayerGroupID("xtxdctltxt"));
        Bind(xtxdctllst_funchndl, zptest::LayerGroupID("xtxdctllst"));
        Bind(xtxdctlbtn_funchndl, zptest::LayerGroupID("xtxdctlbtn"));
        Bind(xtxdctlssi_funchndl, zptest::LayerGroupID("xtxdctlssi"));
        Bind(xtxdctlpcb_funchndl, zptest::LayerGroupID("xtxdctlpcb"));
        Bind(xtxmetalist_funchndl, zptest::LayerGroupID("xtxmetalist"));
        Bind(xtscreen_funchndl, zptest::LayerGroupID("xtscreen"));
        Bind(gQXAccessorStringFuncGrpH, 0x51534201);
        // The graphics groups are revision 1 before generation 9.
        UInt32 revision = generation() >= 9 ? 0x02 : 0x01;
        Bind(gXGXIDrawFuncGrpH, (XT_GXI_ID('A') & ~0xFFu) | revision);
        Bind(gXGXIImageContainerFuncGrpH, (XT_GXI_ID('C') & ~0xFFu) | revision);
        main_.windowID = 500;
        nested_.windowID = 501;
        gWindows[0] = &main_;
        gWindows[1] = &nested_;
        gSequence = &sequence_;
        host().lifecycle().addRegistration({kMainCode, MainProcedure, 7, 200});
        host().lifecycle().addRegistration({kNestedCode, NestedProcedure, 7, 200});
        host().workspace().dialogs().setDriver(&driver_);
    }

    void TearDown() override
    {
        if (hasHost()) {
            EXPECT_TRUE(host().workspace().dialogs().windows().empty());
        }
        EXPECT_EQ(macsys::LiveWindowCount(), 0u);
        PluginHostTest::TearDown();
        gWindows[0] = gWindows[1] = nullptr;
        gSequence = nullptr;
    }

    XTError Run() { return XTDoDialog(kMainCode, 0, 0); }
    // The first misuse, then forgotten so that teardown does not report it.
    std::string TakeMisuse()
    {
        std::string misuse = host().log().firstMisuse().value_or("");
        host().log().clear();
        return misuse;
    }
    // The messages after the window was first drawn.
    Strings AfterDrawn(const TestWindow& window) const
    {
        Strings out = window.messages;
        auto drawn = std::find(out.begin(), out.end(), "drawn");
        return drawn == out.end() ? out : Strings(drawn + 1, out.end());
    }

    TestWindow main_, nested_;
    Strings sequence_;
    xthost::FunctionDriver driver_;
};

// The line of the text snapshot that shows `item`.
inline std::string ItemLine(const std::string& snapshot, SInt32 item)
{
    char head[8];
    std::snprintf(head, sizeof head, "%5d ", int(item));
    std::istringstream lines(snapshot);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(head, 0) == 0)
            return line;
    return {};
}

}  // namespace
