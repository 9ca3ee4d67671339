// The picture window's preview (item 17) and application icon (item 20):
// the fitting of the picture's proportions, the host's lazily rendered
// preview and the one detour to the box's page, what is painted where, and
// the Open-With application's icon.
#include <cairo.h>

#include <gtest/gtest.h>

#include <platform/HFSPaths.h>
#include <platform/RecordingBackend.h>
#include <platform/WindowPorts.h>

#include <cstring>

#include "apps/Preferences.h"
#include "inspect/PictureInfo.h"
#include "support/CaseName.h"
#include "support/PictureWindow.h"
#include "support/TestImages.h"
#include "window/Controller.h"
#include "window/Preview.h"

namespace {

using Scope = macsys::XdgSandbox::Scope;

const std::string kTIFF = ZP_FIXTURES_DIR "/inspect/rgb-300dpi.tif";   // 30 x 20, red to blue
const std::string kJPEG = ZP_FIXTURES_DIR "/inspect/gray-200dpi.jpg";  // white to black
const std::string kPlainEPS = ZP_FIXTURES_DIR "/readers/pillow-rgb-30x20.eps";  // no pixels

constexpr UInt32 kBlack = 0x000000;
// Item 20 (306, 334, 32 x 32): its top left corner and its centre.
constexpr int kIconLeft = 306, kIconTop = 334;
constexpr int kIconH = kIconLeft + 16, kIconV = kIconTop + 16;

// ---------------------------------------------------------------------------
// Fitting the picture into the area

struct FitCase {
    const char* name;
    Rect area;  // top, left, bottom, right
    int width, height;
    Rect expected;
};

const FitCase kFitCases[] = {
    {"SquareFillsASquareArea", {0, 0, 100, 100}, 40, 40, {0, 0, 100, 100}},
    // 100 x 200 in 100 x 100: half the width, moved right by (100 - 50) / 2.
    {"PortraitIsCentredAcross", {0, 0, 100, 100}, 100, 200, {0, 25, 100, 75}},
    // 51 wide: 100 - 51 = 49, and 49 / 2 is 24.
    {"OddDifferenceOffsetRoundsTowardZero", {0, 0, 100, 100}, 51, 100, {0, 24, 100, 75}},
    // 200 / 300 in 16.16 is 0.66665: 67 high, moved down by 133 / 2 = 66.
    {"LandscapeIsCentredDown", {16, 16, 216, 216}, 300, 100, {82, 16, 149, 216}},
    // 0 x 0: a destination without height, nothing to see.
    {"ZeroRectangleHasNoHeight", {0, 0, 100, 100}, 0, 0, {50, 0, 50, 100}},
    // An area of other proportions: a near-square picture reaches past it.
    {"NearSquareInAWideArea", {0, 0, 50, 100}, 100, 90, {-20, 0, 70, 100}},
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, KeepsThePicturesProportions)
{
    const FitCase& c = GetParam();
    Rect fitted = FitPreviewToArea(c.area, c.width, c.height);
    EXPECT_EQ(fitted.top, c.expected.top);
    EXPECT_EQ(fitted.left, c.expected.left);
    EXPECT_EQ(fitted.bottom, c.expected.bottom);
    EXPECT_EQ(fitted.right, c.expected.right);
}

INSTANTIATE_TEST_SUITE_P(Areas, FitTest, ::testing::ValuesIn(kFitCases), zptest::CaseName());

// ---------------------------------------------------------------------------
// Drawing in the window

class PreviewTest : public zptest::WindowTest {
protected:
    // Two spreads of two pages: `first` on spread 1, `second` on spread 2.
    void startOnPages(const std::string& first, const std::string& second = "")
    {
        start(R"({"layout": 1, "spreads": [{"pages": [{}, {}], "boxes": [)" + first +
              R"(]}, {"pages": [{}, {}], "boxes": [)" + second + "]}]}");
    }

    std::vector<std::string> calls(std::string_view operation)
    {
        return host().log().details(operation);
    }
    static UInt32 PortPixel(int h, int v)
    {
        cairo_surface_t* port = macsys::PortSurface(GetWindowPort(G_DIALOGWPTR));
        cairo_surface_flush(port);
        UInt32 argb;
        std::memcpy(&argb,
                    cairo_image_surface_get_data(port) + v * cairo_image_surface_get_stride(port) +
                        h * 4,
                    4);
        return argb & 0xFFFFFF;
    }
    xthost::LayoutView& view()
    {
        return host().workspace().view(*host().workspace().documents().current());
    }
};

TEST_F(PreviewTest, TheFirstRequestFailsAndOneDetourToThePageBringsThePreview)
{
    // Box 2 is on spread 2 (pages 3 and 4); the layout shows page 1 and has
    // drawn nothing yet.
    startOnPages(zptest::PictureBox(1, kTIFF), zptest::PictureBox(2, kJPEG));
    ASSERT_EQ(view().displayedPage, 1);
    openWindow(2, [&](xthost::DialogSession&) {
        EXPECT_EQ(calls("XTGetPreviewImage").size(), 2u);
        ASSERT_EQ(calls("XTGoToBox").size(), 1u);
        EXPECT_EQ(calls("XTGoToBox")[0], "2 0") << "box 2, not selected";
        // 30 x 20 pixels at 200 dpi: 11 x 7 points, 200 x 127 in the area,
        // moved down by 36.
        ASSERT_EQ(calls("XTDrawImageInRect").size(), 1u);
        EXPECT_EQ(calls("XTDrawImageInRect")[0], "16 52 216 179");
        EXPECT_EQ(PortPixel(116, 30), kBlack) << "above the picture";
        EXPECT_GT(PortPixel(116, 60) & 0xFF, 0xC0u) << "the white top of the picture";
        EXPECT_LT(PortPixel(116, 175) & 0xFF, 0x40u) << "its black bottom";
    });
    // The layout is back on the page it showed, a document page.
    EXPECT_EQ(view().displayedPage, 1);
    EXPECT_EQ(view().shownMaster, 0);
    EXPECT_EQ(view().drawn.count(2), 1u);

    // Its page has been shown: the next window gets the preview at once.
    openWindow(2, [](xthost::DialogSession&) {});
    EXPECT_EQ(calls("XTGetPreviewImage").size(), 3u);
    EXPECT_EQ(calls("XTGoToBox").size(), 1u);
}

// What the window draws (the background, the black areas, the preview) waits
// until someone reads the port's pixels; closed unread, it never runs, and
// the pixels are never made.
TEST_F(PreviewTest, AWindowClosedUnreadDrawsNothing)
{
    startOnPages(zptest::PictureBox(1, kTIFF));
    const long made = macsys::PortPixelsMade();
    const long run = macsys::PortDrawingsRun();
    openWindow(1, [&](xthost::DialogSession&) {
        EXPECT_EQ(calls("XTDrawImageInRect").size(), 1u);
        EXPECT_GT(macsys::PendingPortDrawings(GetWindowPort(G_DIALOGWPTR)), 0u) << "it waits";
    });
    EXPECT_EQ(macsys::PortPixelsMade(), made);
    EXPECT_EQ(macsys::PortDrawingsRun(), run);
}

// Black lies only behind a preview: an area with none is an empty frame on
// the window's background, never a black picture.
TEST_F(PreviewTest, APictureWithoutPixelsLeavesAnEmptyFrame)
{
    startOnPages(zptest::PictureBox(1, kPlainEPS));
    openWindow(1, [&](xthost::DialogSession&) {
        EXPECT_EQ(calls("XTGetPreviewImage").size(), 2u) << "asked again after the detour";
        EXPECT_EQ(calls("XTGoToBox").size(), 1u);
        EXPECT_TRUE(calls("XTDrawImageInRect").empty());
        const UInt32 background = PortPixel(4, 4);
        EXPECT_NE(background, kBlack);
        EXPECT_EQ(PortPixel(116, 116), background);
        EXPECT_EQ(PortPixel(16, 16), background);
        EXPECT_EQ(PortPixel(215, 215), background);
    });
}

// A picture far wider than high fits the area as a rectangle of no height:
// the window paints the area black and has the host draw into that
// rectangle, which draws nothing, so the area stays black.
TEST_F(PreviewTest, APictureFittedToNoHeightLeavesTheAreaBlack)
{
    const std::string wide =
        temp().write("wide.png", zptest::OneColourPNG(0xFFFFFF, 1000, 1)).string();
    startOnPages(zptest::PictureBox(1, wide));
    openWindow(1, [&](xthost::DialogSession&) {
        ASSERT_EQ(calls("XTDrawImageInRect").size(), 1u);
        // 1000 x 1 points in the 200-point area: 200 wide, 0.2 high.
        EXPECT_EQ(calls("XTDrawImageInRect")[0], "16 116 216 116");
        for (int v : {16, 115, 116, 117, 215})
            EXPECT_EQ(PortPixel(116, v), kBlack) << v;
    });
}

struct UntouchedCase {
    const char* name;
    const char* box;
};

const UntouchedCase kUntouchedCases[] = {
    {"Missing", R"({"id": 1, "type": "picture", "picture": {"file": ")" ZP_FIXTURES_DIR
                R"(/inspect/rgb-300dpi.tif", "override": {"kind": 1, "available": false}}})"},
    {"NoFileOnDisk",
     R"({"id": 1, "type": "picture", "picture": {"pasted": {"width": 72, "height": 36}}})"},
};

class UntouchedTest : public PreviewTest, public ::testing::WithParamInterface<UntouchedCase> {};

TEST_P(UntouchedTest, Item20KeepsWhatItShowed)
{
    startOnPages(GetParam().box);
    openWindow(1, [&](xthost::DialogSession&) {
        for (const std::string& item : calls("XTGetItemPortRect"))
            EXPECT_NE(item, "20");
        EXPECT_NE(PortPixel(kIconH, kIconV), kBlack) << "the window's background";
        EXPECT_EQ(calls("XTGetItemPortRect").front(), "17") << "item 17 is drawn all the same";
    });
}

INSTANTIATE_TEST_SUITE_P(Pictures, UntouchedTest, ::testing::ValuesIn(kUntouchedCases),
                         zptest::CaseName());

TEST_F(PreviewTest, Item20ShowsTheApplicationsIconAndTheNextOneWhenAnotherIsPicked)
{
    macsys::XdgSandbox& sandbox = desktop_.Sandbox();
    sandbox.WriteFile("share/icons/hicolor/index.theme",
                      "[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps\n\n"
                      "[32x32/apps]\nSize=32\nType=Fixed\n");
    sandbox.WriteFile("share/icons/hicolor/32x32/apps/viewer.png", zptest::OneColourPNG(0xFF0000));
    sandbox.WriteFile("share/icons/hicolor/32x32/apps/editor.png", zptest::OneColourPNG(0x00FF00));
    sandbox.WriteDesktopEntry(Scope::userData, "viewer.desktop",
                              "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true %f\n"
                              "Icon=viewer\nMimeType=image/tiff;\n");
    std::string editor = sandbox.WriteDesktopEntry(
        Scope::userData, "editor.desktop",
        "[Desktop Entry]\nType=Application\nName=Editor\nExec=/bin/true %f\nIcon=editor\n");
    sandbox.WriteMimeApps(Scope::userConfig, "[Default Applications]\nimage/tiff=viewer.desktop\n");
    startOnPages(zptest::PictureBox(1, kTIFF));
    openWindow(1, [&](xthost::DialogSession& window) {
        EXPECT_EQ(PortPixel(kIconH, kIconV), 0xFF0000u) << "the viewer's icon";
        EXPECT_EQ(PortPixel(kIconLeft, kIconTop), 0xFF0000u) << "filling the item";
        // The user picks the editor through the pop-up's last row, the
        // application chooser.
        desktop_.QueueChooserAnswer(editor);
        const xthost::DialogItem* openWith = window.item(kOpenWithPopUp);
        ASSERT_TRUE(window.choose(kOpenWithPopUp, SInt32(openWith->rows.size()) - 1));
        EXPECT_EQ(PortPixel(kIconH, kIconV), 0x00FF00u) << "the editor's icon";
    });
}

TEST_F(PreviewTest, WithoutAnApplicationItem20IsAnEmptyFrame)
{
    // No desktop entry opens TIFF files here.
    startOnPages(zptest::PictureBox(1, kTIFF));
    openWindow(1, [&](xthost::DialogSession&) {
        const UInt32 background = PortPixel(4, 4);
        EXPECT_NE(background, kBlack);
        EXPECT_EQ(PortPixel(kIconH, kIconV), background);
        EXPECT_EQ(PortPixel(kIconLeft, kIconTop), background);
    });
}

}  // namespace
