// Window Manager and QuickDraw: Mac OS facts about window objects, their
// attributes, bounds, order and titles, and drawing into their ports.
#include <cairo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <MacWindows.h>
#include <platform/WindowPorts.h>

#include "support/CaseName.h"
#include "support/CommandLine.h"
#include "support/OwnHome.h"

namespace {

// A window of the test, disposed at the end of the scope.
class TestWindow {
public:
    explicit TestWindow(WindowClass windowClass = kMovableModalWindowClass,
                        WindowAttributes attributes = kWindowNoAttributes,
                        Rect content = {100, 50, 160, 150})
    {
        EXPECT_EQ(CreateNewWindow(windowClass, attributes, &content, &window_), noErr);
    }
    ~TestWindow()
    {
        if (window_ != nullptr)
            DisposeWindow(window_);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    WindowRef get() const { return window_; }

private:
    WindowRef window_ = nullptr;
};

// The port pixel at (h, v) as 0xRRGGBB.
UInt32 Pixel(CGrafPtr port, int h, int v)
{
    cairo_surface_t* surface = macsys::PortSurface(port);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    UInt32 argb;
    std::memcpy(&argb, data + v * stride + h * 4, 4);
    return argb & 0xFFFFFF;
}

struct AttributeCase {
    const char* name;
    WindowAttributes initial, set, clear, expected;
};

const AttributeCase kAttributeCases[] = {
    // The picture window gains its close box, then loses resizing.
    {"GainCloseBox", kWindowResizableAttribute, kWindowCloseBoxAttribute, 0,
     kWindowResizableAttribute | kWindowCloseBoxAttribute},
    {"LoseResizable", kWindowResizableAttribute | kWindowCloseBoxAttribute, 0,
     kWindowResizableAttribute, kWindowCloseBoxAttribute},
    {"InBothListsIsCleared", 0, kWindowCloseBoxAttribute, kWindowCloseBoxAttribute, 0},
    {"ClearingWhatIsNotSet", kWindowCloseBoxAttribute, 0, kWindowResizableAttribute,
     kWindowCloseBoxAttribute},
};

class AttributeTest : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeTest, ChangeWindowAttributesSetsThenClears)
{
    const AttributeCase& c = GetParam();
    TestWindow window(kMovableModalWindowClass, c.initial);
    EXPECT_EQ(ChangeWindowAttributes(window.get(), c.set, c.clear), noErr);
    WindowAttributes attributes = 0xDEADBEEF;
    EXPECT_EQ(GetWindowAttributes(window.get(), &attributes), noErr);
    EXPECT_EQ(attributes, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Facts, AttributeTest, ::testing::ValuesIn(kAttributeCases),
                         zptest::CaseName());

TEST(WindowTest, StructureAddsTheTitleBarOfClassesThatHaveOne)
{
    Rect content = {100, 50, 160, 150};
    for (WindowClass windowClass : {kMovableModalWindowClass, kModalWindowClass}) {
        TestWindow window(windowClass, 0, content);
        Rect r = {-1, -1, -1, -1};
        EXPECT_EQ(GetWindowBounds(window.get(), kWindowContentRgn, &r), noErr);
        EXPECT_EQ(r.top, 100);
        EXPECT_EQ(r.right, 150);
        EXPECT_EQ(GetWindowBounds(window.get(), kWindowStructureRgn, &r), noErr);
        EXPECT_EQ(r.top, windowClass == kModalWindowClass ? 100 : 78) << windowClass;
        EXPECT_EQ(r.bottom, 160);
    }
}

TEST(WindowTest, NewWindowsAreHiddenAndSelectingBringsToFront)
{
    TestWindow first, second;
    EXPECT_EQ(FrontWindow(), nullptr);
    EXPECT_FALSE(IsWindowVisible(first.get()));
    ShowWindow(first.get());
    ShowWindow(second.get());
    EXPECT_EQ(FrontWindow(), first.get());
    SelectWindow(second.get());
    EXPECT_EQ(FrontWindow(), second.get());
    EXPECT_EQ(GetNextWindow(second.get()), first.get());
    HideWindow(second.get());
    EXPECT_EQ(FrontWindow(), first.get());
}

TEST(WindowTest, PortBelongsToItsWindowAndMeasuresTheContent)
{
    TestWindow window;
    CGrafPtr port = GetWindowPort(window.get());
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(GetWindowFromPort(port), window.get());
    Rect bounds = {-1, -1, -1, -1};
    GetPortBounds(port, &bounds);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.bottom, 60);
    EXPECT_EQ(bounds.right, 100);
    EXPECT_EQ(cairo_image_surface_get_width(macsys::PortSurface(port)), 100);
}

TEST(WindowTest, PaintEraseAndFrameUseThePortsColours)
{
    TestWindow window;
    SetPortWindowPort(window.get());
    CGrafPtr port = GetWindowPort(window.get());
    RGBColor black = {0, 0, 0};
    RGBColor yellow = {0xFFFF, 0xFFFF, 0};
    RGBColor red = {0xFFFF, 0, 0};
    RGBForeColor(&yellow);
    RGBColor got = {1, 2, 3};
    GetForeColor(&got);
    EXPECT_EQ(got.blue, 0);
    Rect r;
    SetRect(&r, 10, 10, 20, 20);
    PaintRect(&r);
    EXPECT_EQ(Pixel(port, 10, 10), 0xFFFF00u);
    EXPECT_EQ(Pixel(port, 19, 19), 0xFFFF00u);
    EXPECT_EQ(Pixel(port, 20, 20), 0xFFFFFFu);  // right and bottom are outside
    RGBBackColor(&red);
    SetRect(&r, 12, 12, 14, 14);
    EraseRect(&r);
    EXPECT_EQ(Pixel(port, 12, 13), 0xFF0000u);
    RGBForeColor(&black);
    SetRect(&r, 30, 30, 40, 40);
    FrameRect(&r);
    EXPECT_EQ(Pixel(port, 30, 35), 0x000000u);
    EXPECT_EQ(Pixel(port, 39, 35), 0x000000u);
    EXPECT_EQ(Pixel(port, 35, 35), 0xFFFFFFu);
}

TEST(WindowTest, DisposingTheCurrentPortsWindowLeavesNoPort)
{
    GrafPtr port = reinterpret_cast<GrafPtr>(1);
    {
        TestWindow window;
        SetPortWindowPort(window.get());
    }
    GetPort(&port);
    EXPECT_EQ(port, nullptr);
    long before = macsys::QuickDrawMisuseCount();
    Rect r = {0, 0, 5, 5};
    PaintRect(&r);  // no current port: nothing happens, the misuse counts
    EXPECT_EQ(macsys::QuickDrawMisuseCount(), before + 1);
}

TEST(WindowTest, StaleWindowIsRefused)
{
    WindowRef stale = nullptr;
    {
        TestWindow window;
        stale = window.get();
    }
    long before = macsys::QuickDrawMisuseCount();
    EXPECT_EQ(ChangeWindowAttributes(stale, kWindowCloseBoxAttribute, 0), errInvalidWindowRef);
    EXPECT_EQ(GetWindowPort(stale), nullptr);
    EXPECT_EQ(macsys::QuickDrawMisuseCount(), before + 2);
    EXPECT_EQ(macsys::LiveWindowCount(), 0u);
}

// Keeps a window in an object with static storage made before the Window
// Manager's first use, and exits; the object closes the window while the
// program exits and ends the program with 0 when no window is left.
[[noreturn]] void ExitWithAWindowKeptStatically()
{
    struct Keeper {
        WindowRef window = nullptr;
        ~Keeper()
        {
            DisposeWindow(window);
            std::_Exit(macsys::LiveWindowCount() == 0 ? 0 : 1);
        }
    };
    static Keeper keeper;
    Rect content = {100, 50, 160, 150};
    CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &content, &keeper.window);
    std::exit(2);
}

// Set in the copy of the program that the test starts.
constexpr const char* kExitingChildVariable = "ZPTEST_EXITING_WITH_A_WINDOW";

TEST(WindowDeathTest, AWindowClosedWhileTheProgramExitsIsClosed)
{
    if (std::getenv(kExitingChildVariable) != nullptr)
        ExitWithAWindowKeptStatically();
    // A copy of this program started afresh, running this test alone: a
    // forked child would find the Window Manager already in use by the tests
    // that ran before. Started as the build starts its programs, so under a
    // cross build's emulator, which GoogleTest's own fresh child would be
    // started without.
    const std::string child =
        std::string(kExitingChildVariable) + "=1 " + zptest::kInParentsHomeVariable + "=1 " +
        zptest::ProgramCommand(zptest::SelfPath()) +
        " --gtest_filter=WindowDeathTest.AWindowClosedWhileTheProgramExitsIsClosed >/dev/null 2>&1";
    EXPECT_EQ(zptest::RunCommand(child).status, 0);
}

TEST(WindowTest, GlobalAndLocalPointsDifferByTheContentOrigin)
{
    TestWindow window;  // content at (left 50, top 100)
    SetPortWindowPort(window.get());
    Point pt = {110, 70};  // v, h
    GlobalToLocal(&pt);
    EXPECT_EQ(pt.v, 10);
    EXPECT_EQ(pt.h, 20);
    LocalToGlobal(&pt);
    EXPECT_EQ(pt.v, 110);
    EXPECT_EQ(pt.h, 70);
}

TEST(WindowTest, AnOriginMovesLocalCoordinatesDrawingAndBounds)
{
    TestWindow window;  // content at (left 50, top 100), 100 x 60
    SetPortWindowPort(window.get());
    SetOrigin(-36, 200);
    Point pt = {110, 70};
    GlobalToLocal(&pt);
    EXPECT_EQ(pt.v, 210);
    EXPECT_EQ(pt.h, -16);
    LocalToGlobal(&pt);
    EXPECT_EQ(pt.v, 110);
    EXPECT_EQ(pt.h, 70);
    CGrafPtr port = GetWindowPort(window.get());
    Rect bounds;
    GetPortBounds(port, &bounds);
    EXPECT_EQ(bounds.top, 200);
    EXPECT_EQ(bounds.left, -36);
    EXPECT_EQ(bounds.bottom, 260);
    EXPECT_EQ(bounds.right, 64);
    // Local (-36, 200) is the surface's top-left pixel.
    Rect r;
    SetRect(&r, -36, 200, -34, 202);
    PaintRect(&r);
    EXPECT_EQ(Pixel(port, 0, 0), 0x000000u);
    EXPECT_EQ(Pixel(port, 2, 2), 0xFFFFFFu);
    SetOrigin(0, 0);
    GetPortBounds(port, &bounds);
    EXPECT_EQ(bounds.top, 0);
}

// The port's pixels, every pending drawing run, as one block of bytes.
std::vector<unsigned char> AllPixels(CGrafPtr port)
{
    cairo_surface_t* surface = macsys::PortSurface(port);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    return {data, data + std::size_t(cairo_image_surface_get_stride(surface)) *
                             std::size_t(cairo_image_surface_get_height(surface))};
}

// Drawing runs when the pixels are read. A sequence of calls on the current
// port (100 x 60 pixels) gives the same pixels read once at the end as read
// after every call: each call keeps what it draws with, and a fill that
// covers earlier drawings drops them without changing a pixel.
struct DrawingCase {
    const char* name;
    std::vector<void (*)()> calls;
};

const RGBColor kYellow = {0xFFFF, 0xFFFF, 0};
const RGBColor kRed = {0xFFFF, 0, 0};
const RGBColor kBlue = {0x1234, 0x5678, 0x9ABC};

void Paint(short left, short top, short right, short bottom)
{
    Rect r = {top, left, bottom, right};
    PaintRect(&r);
}
void Erase(short left, short top, short right, short bottom)
{
    Rect r = {top, left, bottom, right};
    EraseRect(&r);
}
void Frame(short left, short top, short right, short bottom)
{
    Rect r = {top, left, bottom, right};
    FrameRect(&r);
}

const DrawingCase kDrawingCases[] = {
    {"OverlappingFillsAndFrames",
     {[] { RGBForeColor(&kYellow); }, [] { Paint(10, 10, 40, 40); }, [] { RGBBackColor(&kRed); },
      [] { Erase(20, 20, 60, 50); }, [] { RGBForeColor(&kBlue); }, [] { Frame(5, 5, 30, 30); }}},
    // The fill covers the first outline and one of the fills; the second
    // outline and the one-pixel fill stick out of it.
    {"AFillOverEarlierDrawing",
     {[] { Frame(12, 12, 18, 18); }, [] { RGBForeColor(&kRed); }, [] { Paint(11, 11, 19, 19); },
      [] { Paint(10, 10, 21, 20); }, [] { Frame(9, 9, 21, 21); }, [] { Paint(20, 20, 21, 21); },
      [] { RGBForeColor(&kYellow); }, [] { Paint(10, 10, 20, 20); }}},
    // Erasing more than the whole window, then drawing on it.
    {"EraseEverythingThenDraw",
     {[] { Frame(0, 0, 100, 60); }, [] { Paint(50, 10, 60, 20); }, [] { RGBBackColor(&kBlue); },
      [] { Erase(-10, -10, 200, 200); }, [] { Frame(1, 1, 3, 3); }}},
    // Drawings outside the window change nothing; partly outside, the part
    // inside.
    {"OutsideAndAcrossTheEdge",
     {[] { Paint(200, 200, 300, 300); }, [] { RGBForeColor(&kRed); },
      [] { Paint(90, 50, 120, 80); }, [] { Frame(-5, -5, 10, 10); },
      [] { Paint(-30000, 55, 30000, 58); }}},
    // The origin of each call is the one it was made with.
    {"TheOriginMovesBetweenCalls",
     {[] { SetOrigin(-20, -10); }, [] { Paint(-20, -10, 0, 0); }, [] { SetOrigin(30, 5); },
      [] { RGBForeColor(&kYellow); }, [] { Paint(30, 5, 40, 15); }, [] { Frame(30, 5, 130, 65); },
      [] { SetOrigin(0, 0); }, [] { Paint(0, 0, 20, 10); }}},
};

void PrintTo(const DrawingCase& c, std::ostream* os) { *os << c.name; }

class DrawingTest : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(DrawingTest, ReadOnceGivesThePixelsOfReadingAfterEveryCall)
{
    TestWindow eager, deferred;
    CGrafPtr eagerPort = GetWindowPort(eager.get());
    CGrafPtr deferredPort = GetWindowPort(deferred.get());
    SetPortWindowPort(eager.get());
    for (auto call : GetParam().calls) {
        call();
        AllPixels(eagerPort);
    }
    const long made = macsys::PortPixelsMade();
    SetPortWindowPort(deferred.get());
    for (auto call : GetParam().calls)
        call();
    EXPECT_EQ(macsys::PortPixelsMade(), made) << "nothing was read yet";
    EXPECT_TRUE(AllPixels(deferredPort) == AllPixels(eagerPort));
    SetPort(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sequences, DrawingTest, ::testing::ValuesIn(kDrawingCases),
                         zptest::CaseName());

TEST(DrawingTest, AWindowClosedUnreadNeverGetsPixels)
{
    const long made = macsys::PortPixelsMade();
    const long run = macsys::PortDrawingsRun();
    {
        TestWindow window;
        SetPortWindowPort(window.get());
        Paint(0, 0, 100, 60);
        Frame(10, 10, 20, 20);
        Erase(30, 30, 40, 40);
        EXPECT_EQ(macsys::PendingPortDrawings(GetWindowPort(window.get())), 3u);
    }
    EXPECT_EQ(macsys::PortPixelsMade(), made);
    EXPECT_EQ(macsys::PortDrawingsRun(), run);
}

TEST(DrawingTest, AReadBetweenTwoDrawingsSeesTheFirstOnly)
{
    TestWindow window;
    SetPortWindowPort(window.get());
    CGrafPtr port = GetWindowPort(window.get());
    Paint(10, 10, 20, 20);
    EXPECT_EQ(Pixel(port, 15, 15), 0x000000u);
    EXPECT_EQ(Pixel(port, 45, 15), 0xFFFFFFu);
    RGBForeColor(&kRed);
    Paint(40, 10, 50, 20);
    EXPECT_EQ(Pixel(port, 15, 15), 0x000000u);
    EXPECT_EQ(Pixel(port, 45, 15), 0xFF0000u);
    SetPort(nullptr);
}

// A port drawn into for ever and never read keeps a bounded list: fills over
// the same place replace each other, other drawing is run past a bound.
TEST(DrawingTest, PendingDrawingStaysBoundedWithoutARead)
{
    TestWindow window;
    SetPortWindowPort(window.get());
    CGrafPtr port = GetWindowPort(window.get());
    const long made = macsys::PortPixelsMade();
    for (int i = 0; i < 100000; ++i) {
        RGBForeColor(i % 2 ? &kRed : &kBlue);
        Paint(10, 10, 30, 30);
        Paint(40, 10, 60, 30);
    }
    EXPECT_EQ(macsys::PendingPortDrawings(port), 2u);
    EXPECT_EQ(macsys::PortPixelsMade(), made) << "covered fills never run";
    std::size_t most = 0;
    for (int i = 0; i < 100000; ++i) {
        Frame(short(i % 90), short(i % 50), short(i % 90 + 10), short(i % 50 + 10));
        most = std::max(most, macsys::PendingPortDrawings(port));
    }
    EXPECT_LE(most, 512u);
    EXPECT_EQ(macsys::PortPixelsMade(), made + 1) << "the pixels are made once";
    RGBForeColor(&kYellow);
    Frame(70, 40, 80, 50);
    EXPECT_EQ(Pixel(port, 70, 45), 0xFFFF00u);
    EXPECT_EQ(Pixel(port, 20, 20), 0xFF0000u);
    SetPort(nullptr);
}

struct FeatureCase {
    const char* name;
    WindowClass windowClass;
    WindowAttributes attributes;
    UInt32 features;
};

const FeatureCase kFeatureCases[] = {
    {"Document", kDocumentWindowClass, kWindowResizableAttribute | kWindowFullZoomAttribute,
     kWindowCanGetWindowRegion | kWindowHasTitleBar | kWindowCanGrow | kWindowCanZoom},
    {"Palette", kFloatingWindowClass, kWindowNoAttributes,
     kWindowCanGetWindowRegion | kWindowHasTitleBar},
    {"MovableModal", kMovableModalWindowClass, kWindowNoAttributes,
     kWindowCanGetWindowRegion | kWindowHasTitleBar | kWindowIsModal},
    {"Modal", kModalWindowClass, kWindowNoAttributes, kWindowCanGetWindowRegion | kWindowIsModal},
    {"Alert", kAlertWindowClass, kWindowNoAttributes,
     kWindowCanGetWindowRegion | kWindowIsModal | kWindowIsAlert},
    {"MovableAlert", kMovableAlertWindowClass, kWindowCollapseBoxAttribute,
     kWindowCanGetWindowRegion | kWindowHasTitleBar | kWindowIsModal | kWindowIsAlert |
         kWindowCanCollapse},
    {"Plain", kPlainWindowClass, kWindowNoAttributes, kWindowCanGetWindowRegion},
};

class FeatureTest : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(FeatureTest, FeaturesFollowClassAndAttributes)
{
    TestWindow window(GetParam().windowClass, GetParam().attributes);
    UInt32 features = 0xDEADBEEF;
    EXPECT_EQ(GetWindowFeatures(window.get(), &features), noErr);
    EXPECT_EQ(features, GetParam().features);
}

INSTANTIATE_TEST_SUITE_P(Facts, FeatureTest, ::testing::ValuesIn(kFeatureCases),
                         zptest::CaseName());

TEST(WindowTest, FeaturesOfAStaleWindowAreRefused)
{
    WindowRef stale = nullptr;
    {
        TestWindow window;
        stale = window.get();
    }
    UInt32 features = 7;
    EXPECT_EQ(GetWindowFeatures(stale, &features), errInvalidWindowRef);
    EXPECT_EQ(features, 7u);
}

TEST(WindowTest, FindWindowGivesTheFrontmostVisibleWindowAndThePartHit)
{
    TestWindow back(kDocumentWindowClass, 0, {100, 50, 300, 400});
    TestWindow palette(kFloatingWindowClass, 0, {150, 100, 200, 200});
    TestWindow hidden(kMovableModalWindowClass, 0, {100, 50, 300, 400});
    ShowWindow(back.get());
    ShowWindow(palette.get());
    SelectWindow(palette.get());
    SelectWindow(hidden.get());  // in front, but not shown
    struct {
        Point where;
        WindowPartCode part;
        WindowRef window;
    } const hits[] = {
        {{160, 150}, inContent, palette.get()},
        {{140, 150}, inDrag, palette.get()},  // the palette's title bar
        {{250, 300}, inContent, back.get()},
        {{90, 60}, inDrag, back.get()},
        {{10, 10}, inMenuBar, nullptr},
        {{500, 600}, inDesk, nullptr},
    };
    for (const auto& hit : hits) {
        WindowRef found = reinterpret_cast<WindowRef>(1);
        EXPECT_EQ(FindWindow(hit.where, &found), hit.part) << hit.where.h << " " << hit.where.v;
        EXPECT_EQ(found, hit.window) << hit.where.h << " " << hit.where.v;
    }
    EXPECT_EQ(FrontWindow(), palette.get());
    EXPECT_EQ(FrontNonFloatingWindow(), back.get());
    ShowWindow(hidden.get());
    EXPECT_EQ(FrontNonFloatingWindow(), hidden.get());
}

TEST(WindowTest, TitlesInMacRomanAndThroughCF)
{
    TestWindow window;
    const unsigned char title[] = "\x09"
                                  "Caf\x8E Info";  // "Café Info"
    SetWTitle(window.get(), title);
    EXPECT_EQ(macsys::WindowTitleUTF8(window.get()), "Café Info");
    Str255 back = {};
    GetWTitle(window.get(), back);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back + 1), back[0]), "Caf\x8E Info");
    CFStringRef cf = nullptr;
    ASSERT_EQ(CopyWindowTitleAsCFString(window.get(), &cf), noErr);
    EXPECT_EQ(CFStringGetLength(cf), 9);
    CFRelease(cf);
    EXPECT_EQ(SetWindowTitleWithCFString(window.get(), CFSTR("Picture → Info")), noErr);
    GetWTitle(window.get(), back);  // the arrow has no Mac Roman form: the title stops there
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back + 1), back[0]), "Picture ");
}

struct RectCase {
    const char* name;
    Rect in;
    short dh, dv;
    bool inset;
    Rect out;
};

const RectCase kRectCases[] = {
    {"OffsetMoves", {10, 20, 30, 40}, 5, -5, false, {5, 25, 25, 45}},
    {"InsetShrinks", {10, 20, 30, 40}, 2, 3, true, {13, 22, 27, 38}},
    {"InsetTurningInsideOutEmpties", {10, 20, 14, 40}, 1, 3, true, {0, 0, 0, 0}},
    {"NegativeInsetGrows", {10, 20, 30, 40}, -1, -1, true, {9, 19, 31, 41}},
};

class RectTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectTest, Arithmetic)
{
    Rect r = GetParam().in;
    if (GetParam().inset)
        InsetRect(&r, GetParam().dh, GetParam().dv);
    else
        OffsetRect(&r, GetParam().dh, GetParam().dv);
    EXPECT_EQ(r.top, GetParam().out.top);
    EXPECT_EQ(r.left, GetParam().out.left);
    EXPECT_EQ(r.bottom, GetParam().out.bottom);
    EXPECT_EQ(r.right, GetParam().out.right);
}

INSTANTIATE_TEST_SUITE_P(Facts, RectTest, ::testing::ValuesIn(kRectCases), zptest::CaseName());

TEST(RectTest, EmptinessAndPointsInside)
{
    Rect r = {10, 10, 20, 20};
    EXPECT_FALSE(EmptyRect(&r));
    Rect flat = {10, 10, 10, 20};
    EXPECT_TRUE(EmptyRect(&flat));
    EXPECT_TRUE(PtInRect(Point{10, 10}, &r));
    EXPECT_FALSE(PtInRect(Point{20, 15}, &r));  // the bottom edge is outside
}

}  // namespace
