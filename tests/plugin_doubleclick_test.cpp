// Double-click opening: the mouse-downs the host hands to the idle
// callback, told apart by time, place, keys, tool and window, and the box
// under the click; and the layout window that maps a point to a page and a
// box.
#include <gtest/gtest.h>

#include <platform/RecordingBackend.h>

#include "core/DoubleClick.h"
#include "inspect/PictureInfo.h"
#include "support/CaseName.h"
#include "support/LinkedPlugin.h"
#include "window/Controller.h"

namespace {

// Spread 1 (one page): box 1 a picture, box 2 a text box, box 3 an empty
// picture box, box 4 another picture; box 5 lies over box 1's right half.
// Spread 2 holds box 6. Frames are [top, left, bottom, right] in points.
const char* const kLayout = R"({"layout": 1,
  "spreads": [
    {"boxes": [
      {"id": 1, "type": "picture", "frame": [100, 100, 200, 300],
       "picture": {"pasted": {"width": 200, "height": 100}}},
      {"id": 2, "type": "text", "frame": [300, 100, 350, 300], "text": "Caption"},
      {"id": 3, "type": "picture", "frame": [400, 100, 500, 300]},
      {"id": 4, "type": "picture", "frame": [100, 400, 200, 500],
       "picture": {"pasted": {"width": 100, "height": 100}}},
      {"id": 5, "type": "picture", "frame": [120, 250, 180, 350],
       "picture": {"pasted": {"width": 100, "height": 60}}}]},
    {"pages": [{}, {}], "boxes": [
      {"id": 6, "type": "picture", "frame": [36, 650, 136, 750],
       "picture": {"pasted": {"width": 100, "height": 100}}}]}],
  "selection": 1})";

constexpr UInt32 kStart = 1000;
// What the last stored click is before a test's first click.
constexpr UInt32 kPoisonTime = 0xDEADBEEF;
constexpr Point kPoisonPoint = {-7777, -7777};

class DoubleClickTest : public zptest::LinkedPluginTest {
protected:
    void SetUp() override
    {
        LinkedPluginTest::SetUp();
        G_LASTCLICKTIME = kPoisonTime;
        G_LASTCLICKPOINT = kPoisonPoint;
        makeHost(zptest::WithCallRecord());
        xthost::LayoutError error;
        auto layout = xthost::ParseLayout(kLayout, temp().path() / "clicks.json", &error);
        ASSERT_TRUE(layout) << error.message();
        document_ = &host().openLayout(std::move(*layout));
        ASSERT_TRUE(startLinked());
        driver_.on(kPictureWindowID, [this](xthost::DialogSession& window) {
            openedFor_.push_back(G_INFO.boxID);
            EXPECT_TRUE(window.close());
        });
        host().workspace().dialogs().setDriver(&driver_);
        host().workspace().screen().setClock(kStart);
    }
    void TearDown() override
    {
        if (hasHost())
            host().workspace().dialogs().setDriver(nullptr);
        G_LASTCLICKTIME = 0;
        G_LASTCLICKPOINT = {0, 0};
        LinkedPluginTest::TearDown();
    }

    Point centreOf(xthost::BoxID box)
    {
        std::optional<Point> centre = host().workspace().screen().boxCentre(box);
        EXPECT_TRUE(centre) << "box " << box << " cannot be clicked";
        return centre.value_or(Point{0, 0});
    }
    static Point Moved(Point p, int dh, int dv) { return {SInt16(p.v + dv), SInt16(p.h + dh)}; }
    EventRecord click(Point where, EventModifiers modifiers = 0)
    {
        return host().workspace().screen().mouseDown(where, modifiers);
    }
    int windowsShown() const { return driver_.shown(kPictureWindowID); }

    macsys::RecordingBackend backend_;
    macsys::ScopedDesktopBackend installed_{backend_};
    xthost::FunctionDriver driver_;
    xthost::Document* document_ = nullptr;
    std::vector<UInt32> openedFor_;
};

// A pair of clicks on one box: the second's distance and delay from the
// first, the keys held on both, the tool, the box selected and clicked,
// and what stands in front of the layout window.
struct PairCase {
    const char* name;
    int dh, dv;
    UInt32 ticks;
    EventModifiers modifiers;
    SInt16 tool;
    UInt32 selected, clicked;
    xthost::FrontKind front;
    bool opens;
    // Which click is stored afterwards: 1 the first, 2 the second, 0 none.
    int stored;
};

using xthost::FrontKind;
const PairCase kPairCases[] = {
    {"FourPixelsApartOpens", 4, 4, 10, 0, 16, 1, 1, FrontKind::layout, true, 1},
    {"FourPixelsTheOtherWayOpens", -4, -4, 10, 0, 16, 1, 1, FrontKind::layout, true, 1},
    {"FivePixelsAcross", 5, 0, 10, 0, 16, 1, 1, FrontKind::layout, false, 2},
    {"FivePixelsDown", 0, -5, 10, 0, 16, 1, 1, FrontKind::layout, false, 2},
    {"OneTickWithinTheInterval", 0, 0, 23, 0, 16, 1, 1, FrontKind::layout, true, 1},
    {"AtTheInterval", 0, 0, 24, 0, 16, 1, 1, FrontKind::layout, false, 2},
    {"ShiftHeld", 0, 0, 10, shiftKey, 16, 1, 1, FrontKind::layout, false, 0},
    {"OptionHeld", 0, 0, 10, optionKey, 16, 1, 1, FrontKind::layout, false, 0},
    {"CommandHeld", 0, 0, 10, cmdKey, 16, 1, 1, FrontKind::layout, false, 0},
    {"ControlHeldCountsForNothing", 1, 1, 10, controlKey, 16, 1, 1, FrontKind::layout, true, 1},
    {"ItemTool", 0, 0, 10, 0, 1, 1, 1, FrontKind::layout, false, 0},
    {"EmptyPictureBox", 0, 0, 10, 0, 16, 3, 3, FrontKind::layout, false, 1},
    {"TextBox", 0, 0, 10, 0, 16, 2, 2, FrontKind::layout, false, 1},
    {"BoxNotSelected", 0, 0, 10, 0, 16, 1, 4, FrontKind::layout, false, 1},
    {"NothingSelected", 0, 0, 10, 0, 16, 0, 1, FrontKind::layout, false, 1},
    {"PaletteInFront", 0, 0, 10, 0, 16, 1, 1, FrontKind::palette, false, 1},
    {"ModalWindowInFront", 0, 0, 10, 0, 16, 1, 1, FrontKind::modal, false, 1},
    {"AlertInFront", 0, 0, 10, 0, 16, 1, 1, FrontKind::alert, false, 1},
};

class DoubleClickPairTest : public DoubleClickTest,
                            public ::testing::WithParamInterface<PairCase> {};

TEST_P(DoubleClickPairTest, OpensOnlyADoubleClickOnTheSelectedPictureBox)
{
    const PairCase& c = GetParam();
    document_->select(c.selected);
    host().workspace().screen().setToolMode(c.tool);
    const Point first = centreOf(c.clicked);
    const Point second = Moved(first, c.dh, c.dv);
    host().workspace().screen().bringToFront(c.front);

    EventRecord one = click(first, c.modifiers);
    EXPECT_EQ(one.what, mouseDown) << "a first click is never taken";
    host().workspace().screen().wait(c.ticks);
    EventRecord two = click(second, c.modifiers);

    EXPECT_EQ(windowsShown(), c.opens ? 1 : 0);
    EXPECT_EQ(two.what, c.opens ? nullEvent : mouseDown);
    EXPECT_EQ(two.where.h, second.h);
    EXPECT_EQ(two.where.v, second.v);
    EXPECT_EQ(two.when, kStart + c.ticks);
    const UInt32 storedTime[] = {kPoisonTime, kStart, kStart + c.ticks};
    const Point storedPoint[] = {kPoisonPoint, first, second};
    EXPECT_EQ(G_LASTCLICKTIME, storedTime[c.stored]);
    EXPECT_EQ(G_LASTCLICKPOINT.h, storedPoint[c.stored].h);
    EXPECT_EQ(G_LASTCLICKPOINT.v, storedPoint[c.stored].v);
    if (c.opens) {
        EXPECT_EQ(openedFor_, std::vector<UInt32>{c.clicked});
    }
}

INSTANTIATE_TEST_SUITE_P(Clicks, DoubleClickPairTest, ::testing::ValuesIn(kPairCases),
                         zptest::CaseName());

TEST_F(DoubleClickTest, TheTickCounterMayWrapBetweenTheClicks)
{
    host().workspace().screen().setClock(0xFFFFFFF8u);
    const Point where = centreOf(1);
    click(where);
    host().workspace().screen().wait(16);  // the counter is now 8
    EXPECT_EQ(click(where).what, nullEvent);
    EXPECT_EQ(windowsShown(), 1);
}

TEST_F(DoubleClickTest, TheIntervalIsTheDesktopsSetting)
{
    backend_.SetDoubleClickMilliseconds(1000);  // 60 ticks
    const Point where = centreOf(1);
    click(where);
    host().workspace().screen().wait(59);
    EXPECT_EQ(click(where).what, nullEvent);
    host().workspace().screen().wait(200);
    click(where);
    host().workspace().screen().wait(60);
    EXPECT_EQ(click(where).what, mouseDown);
    EXPECT_EQ(windowsShown(), 1);
}

TEST_F(DoubleClickTest, AThirdClickIsComparedWithTheClickBeforeTheDoubleClick)
{
    // The double-click hits box 4, which is not selected: nothing happens,
    // and the first click stays the stored one.
    document_->select(1);
    const Point first = Moved(centreOf(4), -2, 0);
    click(first);
    host().workspace().screen().wait(6);
    EXPECT_EQ(click(Moved(first, 4, 0)).what, mouseDown);
    // Eight pixels from the second click but four from the first.
    document_->select(4);
    host().workspace().screen().wait(6);
    EXPECT_EQ(click(Moved(first, -4, 0)).what, nullEvent);
    EXPECT_EQ(openedFor_, std::vector<UInt32>{4});
    EXPECT_EQ(G_LASTCLICKTIME, kStart);
}

TEST_F(DoubleClickTest, AfterTheWindowRanTheNextClickIsADoubleClickAgain)
{
    const Point where = centreOf(1);
    click(where);
    host().workspace().screen().wait(5);
    EXPECT_EQ(click(where).what, nullEvent);
    host().workspace().screen().wait(5);
    EXPECT_EQ(click(where).what, nullEvent);
    EXPECT_EQ(windowsShown(), 2);
}

TEST_F(DoubleClickTest, ClicksWhileThePictureWindowIsUpAreLeftAlone)
{
    driver_.on(kPictureWindowID, [this](xthost::DialogSession& window) {
        host().workspace().screen().wait(100);
        const Point elsewhere = centreOf(4);
        EXPECT_EQ(click(elsewhere).what, mouseDown);
        EXPECT_EQ(G_LASTCLICKTIME, kStart);  // not stored
        EXPECT_TRUE(window.close());
    });
    const Point where = centreOf(1);
    click(where);
    EXPECT_EQ(click(where).what, nullEvent);
    EXPECT_EQ(windowsShown(), 1);
}

TEST_F(DoubleClickTest, TheFrontmostOfOverlappingBoxesIsTheOneUnderTheClick)
{
    // Box 5 lies over box 1 at this point; box 1 is selected, so nothing opens.
    const Point overlap = {SInt16(xthost::kLayoutWindowContent.top + 36 + 150),
                           SInt16(xthost::kLayoutWindowContent.left + 36 + 275)};
    click(overlap);
    EXPECT_EQ(click(overlap).what, mouseDown);
    document_->select(5);
    host().workspace().screen().wait(30);
    click(overlap);
    EXPECT_EQ(click(overlap).what, nullEvent);
    EXPECT_EQ(openedFor_, std::vector<UInt32>{5});
}

TEST_F(DoubleClickTest, ABoxOfAnotherSpreadOpensOnceItsPageIsShown)
{
    document_->select(6);
    const Point where = centreOf(6);  // shows page 2, spread 2's first page
    EXPECT_EQ(host().workspace().view(*document_).displayedPage, 2);
    click(where);
    EXPECT_EQ(click(where).what, nullEvent);
    EXPECT_EQ(openedFor_, std::vector<UInt32>{6});
    EXPECT_EQ(host().log().details("XTSetSprdOrigin").back(), "2");
}

TEST_F(DoubleClickTest, TheHostsCallsComeInOrderAndWhereComesBackGlobal)
{
    const Point where = centreOf(1);
    click(where);
    host().log().clear();
    EXPECT_EQ(click(where).what, nullEvent);
    std::vector<std::string> order;
    for (const auto& call : host().log().calls()) {
        static const char* const kWatched[] = {
            "XTGetToolMode",    "XTGetCurrentDocID", "XTGetModalDialogState",
            "XTGetFrontWindow", "XTSetZeroOrigin",   "xtmousepage",
            "XTSetSprdOrigin",  "XTGetBoxAtMouse",   "XTGetCurrentBox",
            "XTGetBoxRecord",   "XTDoDialog"};
        for (const char* watched : kWatched)
            if (call.operation == watched && (order.empty() || order.back() != watched))
                order.push_back(watched);
    }
    ASSERT_GE(order.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 10),
              (std::vector<std::string>{"XTGetToolMode", "XTGetCurrentDocID",
                                        "XTGetModalDialogState", "XTGetFrontWindow",
                                        "XTSetZeroOrigin", "xtmousepage", "XTSetSprdOrigin",
                                        "XTGetBoxAtMouse", "XTGetCurrentBox", "XTGetBoxRecord"}));
    EXPECT_EQ(host().log().details("xtmousepage").front(), "1 1");
    EXPECT_EQ(host().log().details("XTGetBoxAtMouse").front(), "1: 1");
}

// The layout window's geometry as the host's operations report it.
TEST_F(DoubleClickTest, ThePageAndTheBoxUnderTheMouse)
{
    const Rect& content = xthost::kLayoutWindowContent;
    struct {
        int h, v;  // in the window
        SInt16 page, spread;
    } const places[] = {
        {36, 36, 1, 1},                  // spread 1's page, its top-left corner
        {36 + 611, 36 + 791, 1, 1},      // its bottom-right pixel
        {36 + 612, 100, 0, 1},           // right of the page: pasteboard
        {20, 100, 0, 1},                 // the margin left of it
        {100, 36 + 792 + 10, 0, 1},      // the gap below it
        {100, 36 + 828, 2, 2},           // spread 2's first page
        {36 + 612 + 5, 36 + 828, 3, 2},  // its second page
        {100, 10, 0, 0},                 // above the first spread
    };
    DocID doc = -1;
    XTGetCurrentDocID(&doc);
    for (const auto& place : places) {
        click({SInt16(content.top + place.v), SInt16(content.left + place.h)}, shiftKey);
        pagenumdata found = {-1, -1};
        EXPECT_EQ(xtmousepage(&found), 0);
        EXPECT_EQ(found.pagenum, place.page) << place.h << " " << place.v;
        EXPECT_EQ(found.sprdnum, place.spread) << place.h << " " << place.v;
    }
    // Box 1 under the mouse, found only in spread 1's coordinates.
    click(centreOf(1), shiftKey);
    EXPECT_EQ(XTSetZeroOrigin(XTGetDocRef(doc)), 0);
    EXPECT_EQ(XTGetBoxAtMouse(0, 1), 0u);
    EXPECT_EQ(XTSetSprdOrigin(XTGetDocRef(doc), 1), 0);
    EXPECT_EQ(XTGetBoxAtMouse(0, 1), 1u);
    EXPECT_EQ(XTSetSprdOrigin(XTGetDocRef(doc), 3), paramErr);  // no such spread
    // The port's coordinates are spread 1's: the click's point in them.
    Point local = centreOf(1);
    GlobalToLocal(&local);
    EXPECT_EQ(local.h, 200);
    EXPECT_EQ(local.v, 150);
}

TEST_F(DoubleClickTest, TheFrontWindowIsNeverAPalette)
{
    WindowRef layout = host().workspace().screen().layoutWindow();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(XTGetFrontWindow(), layout);
    host().workspace().screen().bringToFront(xthost::FrontKind::palette);
    EXPECT_EQ(XTGetFrontWindow(), layout);
    WindowRef hit = nullptr;
    EXPECT_EQ(FindWindow(centreOf(1), &hit), inContent);
    EXPECT_NE(hit, layout);
    host().workspace().screen().bringToFront(xthost::FrontKind::modal);
    EXPECT_NE(XTGetFrontWindow(), layout);
    host().workspace().screen().bringToFront(xthost::FrontKind::layout);
    EXPECT_EQ(XTGetFrontWindow(), layout);
    EXPECT_EQ(FindWindow(centreOf(1), &hit), inContent);
    EXPECT_EQ(hit, layout);
}

}  // namespace

namespace {

// A click on a real display that the plug-in leaves alone is the host's:
// the frontmost box under it becomes the selection, the pasteboard selects
// none, and a double-click on the box then opens the window.
TEST_F(DoubleClickTest, TheHostSelectsTheBoxUnderAClickThePluginLeaves)
{
    host().workspace().screen().useSystemClock();
    document_->select(0);
    const Point onFive = centreOf(5);
    EXPECT_EQ(host().workspace().screen().selectAt(onFive), 5u) << "box 5 lies over box 1";
    EXPECT_EQ(document_->selectedBox(), 5u);
    EXPECT_EQ(host().workspace().screen().selectAt(centreOf(2)), 2u) << "a text box too";
    const Point pasteboard = {SInt16(xthost::kLayoutWindowContent.top + 10),
                              SInt16(xthost::kLayoutWindowContent.left + 10)};
    EXPECT_EQ(host().workspace().screen().selectAt(pasteboard), 0u);
    EXPECT_EQ(document_->selectedBox(), 0u);
    EXPECT_EQ(host().workspace().screen().selectAt({-5, -5}), 0u)
        << "outside the window: unchanged";

    const Point onFour = centreOf(4);
    EXPECT_NE(click(onFour).what, nullEvent) << "not selected yet: the host's click";
    EXPECT_EQ(host().workspace().screen().selectAt(onFour), 4u);
    const UInt32 now = TickCount();
    EXPECT_LE(host().workspace().screen().clock() - now, 1u) << "the system's clock";
    EXPECT_EQ(host().workspace().screen().mouseDown(onFour, 0, now + 2).what, nullEvent);
    EXPECT_EQ(windowsShown(), 1);
}

}  // namespace
