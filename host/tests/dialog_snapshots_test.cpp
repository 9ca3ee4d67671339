// Snapshots of a window, as text and as PNG, over what the plug-in drew
// into the window's port, and the room the windows' descriptions give the
// position counter.
#include "DialogTest.h"

namespace {

// ---------------------------------------------------------------------------
// Snapshots

TEST_F(DialogTest, TextSnapshotShowsEveryItem)
{
    main_.windowID = 501;
    main_.onInit = [] { XTButtonSetOptions(1, 0, kXDButtonCloses); };
    std::string text;
    driver_.on(501, [&](DialogSession& window) { text = window.snapshotText(); });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(text, "window 501 \"Nested window\" 200 x 100\n"
                    "    1 push button     \"OK\"  enabled, closes\n");

    main_.windowID = 500;
    main_.onInit = [] {
        XTTextSetStyle(2, 266);
        SetText(2, "Spread 3 - Image 2 of 5", 1);
        XTButtonGroupRadios(6, 7, 1);
        XTButtonSelectRadio(7);
        XTSetItemState(5, kXDItemDisabled);
        XTListSetSelectedRow(4, 0);
        XTImageItemSetOptions(8, 64, 0, 0);
    };
    driver_.on(500, [&](DialogSession& window) {
        window.press(9);
        text = window.snapshotText();
        window.release(9);
        window.close();
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(text, "window 500 \"Test window\" 300 x 200, close box\n"
                    "    1 push button     \"Close\"  enabled\n"
                    "    2 static text     \"Spread 3 - Image 2 of 5\"  enabled, label \"Label\", "
                    "style 266, flags 1\n"
                    "    3 push button     \"Nested\"  enabled\n"
                    "    4 pop-up          \"Alpha\"  enabled, rows: *\"Alpha\" | - | \"Beta\"\n"
                    "    5 check box       \"Check\"  disabled, [ ]\n"
                    "    6 radio button    \"One\"  enabled, ( )\n"
                    "    7 radio button    \"Two\"  enabled, (o)\n"
                    "    8 image item      \"\"  enabled\n"
                    "    9 picture button  \"\"  enabled, picture 10, pressed\n"
                    "   10 static text     \"\"  hidden\n");
}

// The pixel at window coordinates (h, v) of a snapshot drawn at scale 2.
UInt32 SnapshotPixel(cairo_surface_t* png, int h, int v)
{
    const unsigned char* data = cairo_image_surface_get_data(png);
    int stride = cairo_image_surface_get_stride(png);
    int x = (h + 1) * 2, y = (v + 1 + 22) * 2;  // frame and title bar
    UInt32 argb;
    std::memcpy(&argb, data + y * stride + x * 4, 4);
    return argb & 0xFFFFFF;
}

TEST_F(DialogTest, PNGSnapshotLaysItemsOverWhatThePluginDrew)
{
    main_.onInit = [] {
        XTTextSetBackColor(2, &kYellow);
        XTImageItemSetOptions(8, 64, 0, 0);
    };
    main_.onDrawn = [] {
        // The plug-in paints its own area, as it does for the preview.
        WindowRef window = nullptr;
        XTGetDialogWindow(&window);
        SetPortWindowPort(window);
        Rect area = {};
        XTGetItemPortRect(8, &area);
        RGBColor black = {0, 0, 0};
        RGBForeColor(&black);
        PaintRect(&area);
    };
    std::filesystem::path file = temp().path() / "window.png";
    driver_.on(500, [&](DialogSession& window) {
        std::string error;
        EXPECT_TRUE(window.writeSnapshotPNG(file, &error)) << error;
        window.close();
        EXPECT_FALSE(window.writeSnapshotPNG(file, &error));
        EXPECT_EQ(error, "window 500 has closed");
    });
    EXPECT_EQ(Run(), 0);

    cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), (300 + 2) * 2);
    EXPECT_EQ(cairo_image_surface_get_height(png), (200 + 22 + 2) * 2);
    EXPECT_EQ(SnapshotPixel(png, 250, 40), 0x000000u);   // inside item 8
    EXPECT_EQ(SnapshotPixel(png, 205, 11), 0xFFFF00u);   // item 2's background
    EXPECT_EQ(SnapshotPixel(png, 150, 150), 0xECECECu);  // the window's background
    if (const char* keep = std::getenv("ZP_SNAPSHOT_DIR"))
        std::filesystem::copy_file(file, std::filesystem::path(keep) / "dialogs_test.png",
                                   std::filesystem::copy_options::overwrite_existing);
    cairo_surface_destroy(png);
}

// A one-line text too long for its item is cut with an ellipsis whether or
// not the plug-in asked for it: the snapshot shows what the truncating flag
// shows, not a letter cut in two at the item's edge.
TEST_F(DialogTest, ALineTooLongForItsItemEndsInAnEllipsis)
{
    const std::string longText = "a-picture-file-with-a-name-far-too-long-for-its-item.tif";
    auto snapshot = [&](SInt32 flags, const char* name) {
        main_.onInit = [&, flags] { SetText(2, longText, flags); };
        std::filesystem::path file = temp().path() / name;
        driver_.on(500, [&](DialogSession& window) {
            std::string error;
            EXPECT_TRUE(window.writeSnapshotPNG(file, &error, 1)) << error;
            window.close();
        });
        EXPECT_EQ(Run(), 0);
        return zptest::ReadFile(file);
    };
    const std::string asked = snapshot(kXDTextTruncate, "asked.png");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(snapshot(0, "plain.png"), asked);
}

// The pixel of the window's port at (h, v), as 0xRRGGBB.
UInt32 PortPixel(WindowRef window, int h, int v)
{
    cairo_surface_t* port = macsys::PortSurface(GetWindowPort(window));
    cairo_surface_flush(port);
    UInt32 argb;
    std::memcpy(
        &argb,
        cairo_image_surface_get_data(port) + v * cairo_image_surface_get_stride(port) + h * 4, 4);
    return argb & 0xFFFFFF;
}

TEST_F(DialogTest, HostImageIsDrawnIntoTheWindowsPort)
{
    cairo_surface_t* red = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 2);
    cairo_t* cr = cairo_create(red);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    XTImageRef image = host().services().images().make(red);
    cairo_surface_destroy(red);

    UInt32 inside = 0, outside = 0;
    main_.onDrawn = [&] {
        WindowRef window = nullptr;
        XTGetDialogWindow(&window);
        XTDrawContextRef context = nullptr;
        XTDrawerRef drawer = nullptr;
        ASSERT_EQ(XTDrawNewPortContext(GetWindowPort(window), &context), 0);
        ASSERT_EQ(XTDrawNewDrawer(context, &drawer), 0);
        Rect area = {};
        XTGetItemPortRect(8, &area);  // 64 x 64 at (220, 10)
        xtdrawrect destination = {double(area.left), double(area.top + 16), double(area.right),
                                  double(area.bottom - 16)};
        EXPECT_EQ(XTDrawImageInRect(drawer, &destination, image), 0);
        EXPECT_EQ(XTDrawReleaseContext(context), 0);
        // A drawer whose context is gone cannot draw.
        EXPECT_EQ(XTDrawImageInRect(drawer, &destination, image), paramErr);
        EXPECT_EQ(TakeMisuse(), "XTDrawImageInRect: not a live drawer of a live context");
        EXPECT_EQ(XTDrawReleaseDrawer(drawer), 0);
        EXPECT_EQ(XTImageRelease(image), 0);
        inside = PortPixel(window, 250, 40);
        outside = PortPixel(window, 250, 20);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(inside, 0xFF0000u);
    EXPECT_EQ(outside, 0xECECECu);
    EXPECT_EQ(host().services().images().live(), 0u);
    EXPECT_EQ(host().services().images().liveDrawing(), 0u);
}

// A picture's preview whose pixels are decoded when first needed: drawing
// it into a port decodes nothing until the port's pixels are read; then it
// shows its pixels, or, when they cannot be read after all, nothing (the
// port keeps what was under it, as when there is no preview to draw).
TEST_F(DialogTest, APreviewIsDecodedWhenThePortsPixelsAreRead)
{
    struct Case {
        const char* name;
        bool readable;
        UInt32 shown;  // the pixel amid the preview's place
    };
    const Case cases[] = {
        {"Decodes", true, 0xFF0000u},
        {"CannotBeRead", false, 0xECECECu},  // the window's background
    };
    std::vector<std::shared_ptr<const xthost::Preview>> previews;
    for (const Case& c : cases) {
        previews.push_back(std::make_shared<const xthost::Preview>(
            2, 2, [readable = c.readable]() -> std::shared_ptr<const xthost::PreviewPixels> {
                if (!readable)
                    return nullptr;
                auto red = std::make_shared<xthost::PreviewPixels>();
                red->width = red->height = 2;
                red->argb.assign(4, 0xFFFF0000u);
                return red;
            }));
    }
    std::vector<UInt32> shown;
    main_.onDrawn = [&] {
        WindowRef window = nullptr;
        XTGetDialogWindow(&window);
        XTDrawContextRef context = nullptr;
        XTDrawerRef drawer = nullptr;
        ASSERT_EQ(XTDrawNewPortContext(GetWindowPort(window), &context), 0);
        ASSERT_EQ(XTDrawNewDrawer(context, &drawer), 0);
        Rect area = {};
        XTGetItemPortRect(8, &area);  // 64 x 64 at (220, 10): one half a case
        for (std::size_t i = 0; i < previews.size(); ++i) {
            XTImageRef image = host().services().images().make(previews[i]);
            double top = area.top + 32.0 * double(i);
            xtdrawrect destination = {double(area.left), top, double(area.right), top + 32};
            EXPECT_EQ(XTDrawImageInRect(drawer, &destination, image), 0);
            EXPECT_EQ(XTImageRelease(image), 0);
        }
        EXPECT_EQ(XTDrawReleaseDrawer(drawer), 0);
        EXPECT_EQ(XTDrawReleaseContext(context), 0);
        for (const auto& preview : previews)
            EXPECT_FALSE(preview->decoded()) << "decoded before the port's pixels were read";
        for (std::size_t i = 0; i < previews.size(); ++i)
            shown.push_back(PortPixel(window, area.left + 30, area.top + 32 * int(i) + 16));
    };
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(shown.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(previews[i]->decoded());
        EXPECT_EQ(shown[i], cases[i].shown);
    }
    EXPECT_EQ(host().services().images().live(), 0u);
    EXPECT_EQ(host().services().images().liveDrawing(), 0u);
}

// An image whose pixels stay unchanged is drawn from a scaled copy that the
// host keeps; what lands in the port is what drawing it scaled there draws,
// and another image of other pixels at the same size is not taken for it.
TEST_F(DialogTest, AKeptScaledCopyDrawsWhatScalingDraws)
{
    auto gradient = [](double red) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 3);
        cairo_t* cr = cairo_create(surface);
        cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, 4, 3);
        cairo_pattern_add_color_stop_rgb(ramp, 0, red, 0, 1);
        cairo_pattern_add_color_stop_rgb(ramp, 1, 0, 1, 0.5);
        cairo_set_source(cr, ramp);
        cairo_paint(cr);
        cairo_pattern_destroy(ramp);
        cairo_destroy(cr);
        return surface;
    };
    cairo_surface_t* first = gradient(1);
    cairo_surface_t* second = gradient(0.25);
    auto firstPixels = std::make_shared<int>(1);
    auto secondPixels = std::make_shared<int>(2);
    // Drawn scaled on each drawing (no pixels named), and from kept copies.
    XTImageRef firstScaled = host().services().images().make(first);
    XTImageRef secondScaled = host().services().images().make(second);
    XTImageRef firstKept = host().services().images().make(first, firstPixels);
    XTImageRef secondKept = host().services().images().make(second, secondPixels);
    cairo_surface_destroy(first);
    cairo_surface_destroy(second);

    main_.onDrawn = [&] {
        WindowRef window = nullptr;
        XTGetDialogWindow(&window);
        SetPortWindowPort(window);
        XTDrawContextRef context = nullptr;
        XTDrawerRef drawer = nullptr;
        ASSERT_EQ(XTDrawNewPortContext(GetWindowPort(window), &context), 0);
        ASSERT_EQ(XTDrawNewDrawer(context, &drawer), 0);
        // The port's pixels of the area after drawing `image` into (left,
        // top, left + width, top + height) of it over grey.
        auto drawn = [&](XTImageRef image, int width, int height) {
            Rect area = {10, 220, 74, 284};
            RGBColor grey = {0x8000, 0x8000, 0x8000};
            RGBForeColor(&grey);
            PaintRect(&area);
            xtdrawrect destination = {221, 11, 221.0 + width, 11.0 + height};
            EXPECT_EQ(XTDrawImageInRect(drawer, &destination, image), 0);
            std::vector<UInt32> pixels;
            for (int v = area.top; v < area.bottom; ++v)
                for (int h = area.left; h < area.right; ++h)
                    pixels.push_back(PortPixel(window, h, v));
            return pixels;
        };
        // The first pixels that differ, as "h,v: 0xRRGGBB/0xRRGGBB".
        auto differences = [](const std::vector<UInt32>& a, const std::vector<UInt32>& b) {
            std::string text;
            for (std::size_t i = 0, shown = 0; i < a.size() && shown < 4; ++i)
                if (a[i] != b[i]) {
                    char line[64];
                    std::snprintf(line, sizeof line, "%zu,%zu: 0x%06X/0x%06X ", i % 64, i / 64,
                                  unsigned(a[i]), unsigned(b[i]));
                    text += line;
                    ++shown;
                }
            return text;
        };
        const auto firstLarge = drawn(firstScaled, 40, 30);
        EXPECT_EQ(differences(drawn(firstKept, 40, 30), firstLarge), "");
        EXPECT_EQ(differences(drawn(firstKept, 40, 30), firstLarge), "") << "from the kept copy";
        const auto firstSmall = drawn(firstScaled, 17, 9);
        EXPECT_NE(differences(firstSmall, firstLarge), "");
        EXPECT_EQ(differences(drawn(firstKept, 17, 9), firstSmall), "") << "another size";
        const auto secondSmall = drawn(secondScaled, 17, 9);
        EXPECT_NE(differences(secondSmall, firstSmall), "");
        EXPECT_EQ(differences(drawn(secondKept, 17, 9), secondSmall), "") << "other pixels";
        EXPECT_EQ(differences(drawn(firstKept, 17, 9), firstSmall), "");
        EXPECT_EQ(XTDrawReleaseDrawer(drawer), 0);
        EXPECT_EQ(XTDrawReleaseContext(context), 0);
        for (XTImageRef image : {firstScaled, secondScaled, firstKept, secondKept})
            EXPECT_EQ(XTImageRelease(image), 0);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(host().services().images().live(), 0u);
}

// The plug-in's own windows, filled the way its window code fills them.
TEST_F(DialogTest, PluginWindowsDrawFromTheBundlesDescription)
{
    host().services().resources().addBundle("plugin",
                                            std::filesystem::path(ZP_SOURCE_DIR) / "resources");
    ASSERT_EQ(host().services().resources().newSet("plugin", &gResourceSet), 0);
    ASSERT_EQ(host().services().resources().addFile(gResourceSet, "ZorvanePro4.nib"), 0)
        << host().services().resources().lastError();
    const RGBColor white = {0xFFFF, 0xFFFF, 0xFFFF}, grey = {0xEEEE, 0xEEEE, 0xEEEE};
    const RGBColor green = {0, 0xFFFF, 0};
    main_.windowID = 23334;
    main_.onInit = [&] {
        for (SInt32 item : {19, 22, 38, 30, 26, 24, 28, 8, 40, 10}) {
            XTTextSetStyle(item, 264);
            XTTextSetBackColor(item, item == 19 ? &kYellow : &white);
        }
        XTTextSetStyle(43, 266);
        XTTextSetBackColor(43, &grey);
        XTTextSetStyle(44, 266);
        XTTextSetBackColor(44, &kYellow);
        SetText(44,
                "Remove EditOriginal XT from the XTensions folder to avoid conflict with "
                "Zorvane Pro",
                256);
        for (SInt32 item : {4, 31, 35})
            XTListSetOptions(item, -1, kXDListPopUpMenu, 0);
        XTButtonSetOptions(13, 2, 1);
        XTButtonSetOptions(12, 2, 0);
        XTButtonSetOptions(6, 2, 0);
        XTButtonSetOptions(1, 2, 1);
        XTButtonSetOptions(2, 2, 2);
        XTButtonSetOptions(3, 2, 0);
        XTTextSetStyle(14, 12);
        XTButtonGroupRadios(15, 16, 1);
        XTImageItemSetOptions(17, 324, 0, 0);
        XTImageItemSetOptions(20, 64, 0, 0);
        XTPictureButtonSetOptions(41, 0, 0x80082, 0);
        XTPictureButtonSetOptions(42, 0, 0x80082, 0);
        XTButtonSetCheckBoxOptions(32, 2);
    };
    main_.onOpened = [&] {
        XTListSetMenu(35, 0, 23333);
        XTListInsertSeparator(35, 1, 0);
        XTListSetSelectedRow(35, 3);
        const char* rows[] = {"photo.tif", "Pictures", "Work", "Macintosh HD"};
        for (const char* row : rows) {
            XTListInsertRow(4, kXDListAtTop, nullptr);
            QXStringRef text = HostString(row);
            XTListSetRowText(4, 0, text);
            XTDisposeString(text);
        }
        XTListSetSelectedRow(4, 0);
        const std::pair<SInt32, const char*> values[] = {
            {19, "photo.tif"},
            {30, "TIFF (LZW)"},
            {22, "2.4 MB"},
            {24, "101.6 x 76.2 mm"},
            {38, "100% x 100%"},
            {26, "RGB"},
            {28, "300 dpi (Effective: 300 dpi)"},
            {40, "sRGB IEC61966-2.1"},
            {8, "Friday, December 18, 2026 9:11:29 AM"},
            {10, "OK"},
            {43, "Spread 3 - Image 2 of 5"}};
        for (const auto& [item, text] : values)
            SetText(item, text, item == 19 || item == 43 ? 1 : 128);
        XTTextSetBackColor(10, &green);
        XTButtonSelectRadio(15);
        QXStringRef app = HostString("Image Viewer (Default)");
        XTListInsertRow(31, kXDListAppend, nullptr);
        XTListSetRowText(31, 0, app);
        XTDisposeString(app);
        XTListSetSelectedRow(31, 0);
        XTSetItemState(32, kXDItemDisabled);
        XTSetItemState(44, kXDItemEnabled);
        XTSetItemState(6, kXDItemDisabled);
    };
    main_.onAttributes = [] {
        WindowRef window = nullptr;
        XTGetDialogWindow(&window);
        ChangeWindowAttributes(window, kWindowCloseBoxAttribute, 0);
        ChangeWindowAttributes(window, 0, kWindowResizableAttribute);
    };
    main_.onDrawn = [] {
        WindowRef window = nullptr;
        XTGetDialogWindow(&window);
        SetPortWindowPort(window);
        RGBColor black = {0, 0, 0};
        RGBForeColor(&black);
        for (SInt32 item : {17, 20}) {
            Rect area = {};
            XTGetItemPortRect(item, &area);
            PaintRect(&area);
        }
    };
    nested_.windowID = 23333;
    nested_.onInit = [] {
        XTTextSetStyle(2, 3);
        XTPictureButtonSetOptions(3, 0, 10, 0);
        XTButtonSetOptions(1, 0, 2);
    };
    main_.onItem = [](SInt32 item, SInt32) {
        if (item == 3)
            XTDoDialog(kNestedCode, 0, 0);
    };
    std::filesystem::path window = temp().path() / "picture-window.png";
    std::filesystem::path about = temp().path() / "about-window.png";
    std::string text;
    driver_.on(23334, [&](DialogSession& w) {
        std::string error;
        EXPECT_TRUE(w.writeSnapshotPNG(window, &error)) << error;
        text = w.snapshotText();
        EXPECT_TRUE(w.click(3));
        EXPECT_TRUE(w.close());
    });
    driver_.on(23333, [&](DialogSession& w) {
        std::string error;
        EXPECT_TRUE(w.writeSnapshotPNG(about, &error)) << error;
        EXPECT_TRUE(w.click(1));
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ItemLine(text, 35),
              "   35 pop-up          \"Millimetres\"  enabled, rows: \"Document units\" | - | "
              "\"Inches\" | *\"Millimetres\" | \"Centimetres\" | \"Points\" | \"Picas\"");
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "window 23334 \"Picture Information\" 628 x 460, close box");

    cairo_surface_t* png = cairo_image_surface_create_from_png(window.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(SnapshotPixel(png, 100, 100), 0x000000u);  // the preview area the plug-in painted
    EXPECT_NE(SnapshotPixel(png, 204, 234), 0xECECECu);  // a step button's picture
    cairo_surface_destroy(png);
    if (const char* keep = std::getenv("ZP_SNAPSHOT_DIR"))
        for (const auto& file : {window, about})
            std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
}

// The position counter holds "Spread 99999 - Image 99999 of 99999" in the
// host's style of the counter (266: DejaVu Sans, bold, 10 points) inside the
// snapshot's 2-pixel insets, and lies over no other item, in both builds'
// windows as their bundles hold them.
class PositionCounterRoomTest : public ::testing::TestWithParam<zptest::PluginBuild> {};

TEST_P(PositionCounterRoomTest, HoldsFiveDigitSpreadAndImageNumbers)
{
    xthost::WindowDescriptions nib;
    std::string error;
    std::filesystem::path file = std::filesystem::path(ZP_BUNDLES_DIR) /
                                 (std::string(GetParam().name) + ".bundle") / "Resources" /
                                 "ZorvanePro4.nib";
    ASSERT_TRUE(xthost::LoadWindowDescriptions(file, &nib, &error)) << error;
    const xthost::WindowDescription& window = nib.windows[23334];
    const xthost::ItemDescription* counter = window.item(43);
    ASSERT_NE(counter, nullptr);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 10);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "Spread 99999 - Image 99999 of 99999", &extents);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    const Rect& r = counter->bounds;
    EXPECT_GE(r.right - r.left - 4, extents.x_advance);
    for (const xthost::ItemDescription& other : window.items) {
        if (other.id == 43)
            continue;
        const Rect& o = other.bounds;
        bool apart =
            o.right <= r.left || r.right <= o.left || o.bottom <= r.top || r.bottom <= o.top;
        EXPECT_TRUE(apart) << "item 43 overlaps item " << other.id;
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, PositionCounterRoomTest,
                         ::testing::ValuesIn(zptest::BuildsFor([](int g) { return g >= 8; })),
                         zptest::CaseName());

}  // namespace
