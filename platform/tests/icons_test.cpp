// Icon Services and the freedesktop Icon Theme lookup over a sandbox of XDG
// folders: which image an application or a document shows, in which order
// themes are searched, PNG and SVG icons drawn into a port, the generic
// icons when the theme has none, and the Mac OS results of the calls.
#include <cairo.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include <Icons.h>
#include <MacWindows.h>
#include <platform/HFSPaths.h>
#include <platform/IconTheme.h>
#include <platform/RecordingBackend.h>
#include <platform/WindowPorts.h>

#include "support/CaseName.h"
#include "support/FileEdits.h"
#include "support/TestImages.h"

namespace {

using Scope = macsys::XdgSandbox::Scope;

constexpr UInt32 kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
constexpr UInt32 kWhite = 0xFFFFFF;

// A hicolor-like index.theme with a 32-pixel folder of apps and of
// mimetypes, a 16-pixel one and a scalable one.
std::string IndexTheme(const std::string& inherits = "")
{
    return "[Icon Theme]\nName=Test\n" + (inherits.empty() ? "" : "Inherits=" + inherits + "\n") +
           "Directories=16x16/apps,32x32/apps,32x32/mimetypes,scalable/apps\n\n"
           "[16x16/apps]\nSize=16\nType=Fixed\n\n"
           "[32x32/apps]\nSize=32\nType=Fixed\n\n"
           "[32x32/mimetypes]\nSize=32\nType=Fixed\n\n"
           "[scalable/apps]\nSize=64\nMinSize=8\nMaxSize=512\nType=Scalable\n";
}

const char* const kBlueSVG =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16" fill="#0000ff"/></svg>)";

// Whether this machine's cairo shrinks an image by two thirds with the filter
// icons are drawn with: Debian's s390x pixman, run by qemu-s390x, fetches the
// pixels of that scaler byte-reversed (its general path, PIXMAN_DISABLE=fast,
// does not), so they come out transparent.
bool ShrinksImagesWithTheGoodFilter()
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 48, 48);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 32, 32);
    cr = cairo_create(target);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, 32.0 / 48, 32.0 / 48);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    UInt32 centre;
    std::memcpy(&centre,
                cairo_image_surface_get_data(target) + 16 * cairo_image_surface_get_stride(target) +
                    16 * 4,
                4);
    cairo_surface_destroy(target);
    cairo_surface_destroy(image);
    return (centre & 0xFFFFFF) == kGreen;
}

class IconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Rect content = {100, 100, 164, 164};
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &content, &window_), noErr);
        SetPortWindowPort(window_);
        Rect all = {0, 0, 64, 64};
        RGBColor white = {0xFFFF, 0xFFFF, 0xFFFF};
        RGBForeColor(&white);
        PaintRect(&all);
    }
    void TearDown() override
    {
        DisposeWindow(window_);
        EXPECT_EQ(macsys::LiveIconRefCount(), 0u);
    }

    macsys::XdgSandbox& sandbox() { return backend_.Sandbox(); }
    std::string write(const std::string& relative, const std::string& bytes)
    {
        return sandbox().WriteFile(relative, bytes);
    }
    // An application entry whose Icon is `icon`.
    FSSpec application(const std::string& name, const std::string& icon)
    {
        std::string path =
            sandbox().WriteDesktopEntry(Scope::userData, name + ".desktop",
                                        "[Desktop Entry]\nType=Application\nName=" + name +
                                            "\nExec=/bin/true %f\nIcon=" + icon + "\n");
        return specOf(path);
    }
    static FSSpec specOf(const std::string& path)
    {
        FSSpec spec = {};
        EXPECT_EQ(macsys::FSSpecFromPosixPath(path, &spec), noErr) << path;
        return spec;
    }

    // Plots the icon of the file into (16, 16, 48, 48) and gives the colour at
    // its centre; 0x7F7F7F when there was no icon.
    UInt32 plotted(const FSSpec& file)
    {
        IconRef icon = nullptr;
        SInt16 label = -1;
        if (GetIconRefFromFile(&file, &icon, &label) != noErr)
            return 0x7F7F7F;
        EXPECT_EQ(label, 0);
        Rect area = {16, 16, 48, 48};
        EXPECT_EQ(
            PlotIconRef(&area, kAlignNone, kTransformNone, kIconServicesNormalUsageFlag, icon),
            noErr);
        EXPECT_EQ(ReleaseIconRef(icon), noErr);
        return pixel(32, 32);
    }
    UInt32 pixel(int h, int v)
    {
        cairo_surface_t* surface = macsys::PortSurface(GetWindowPort(window_));
        cairo_surface_flush(surface);
        UInt32 argb;
        std::memcpy(&argb,
                    cairo_image_surface_get_data(surface) +
                        v * cairo_image_surface_get_stride(surface) + h * 4,
                    4);
        return argb & 0xFFFFFF;
    }

    macsys::RecordingBackend backend_;
    macsys::ScopedDesktopBackend installed_{backend_};
    WindowRef window_ = nullptr;
};

TEST_F(IconTest, AnApplicationShowsItsThemedIcon)
{
    write("share/icons/hicolor/index.theme", IndexTheme());
    write("share/icons/hicolor/32x32/apps/viewer.png", zptest::OneColourPNG(kRed));
    write("share/icons/hicolor/16x16/apps/viewer.png", zptest::OneColourPNG(kGreen, 16));
    EXPECT_EQ(plotted(application("viewer", "viewer")), kRed) << "the 32-pixel icon";
    EXPECT_EQ(pixel(8, 8), kWhite) << "nothing is drawn outside the rectangle";
}

TEST_F(IconTest, TheUsersThemeComesBeforeHicolorAndItsParentsBeforeHicolor)
{
    write("share/icons/hicolor/index.theme", IndexTheme());
    write("share/icons/hicolor/32x32/apps/viewer.png", zptest::OneColourPNG(kRed));
    write("share/icons/hicolor/32x32/apps/editor.png", zptest::OneColourPNG(kRed));
    write("share/icons/Bright/index.theme", IndexTheme("Base"));
    write("share/icons/Bright/32x32/apps/viewer.png", zptest::OneColourPNG(kBlue));
    write("share/icons/Base/index.theme", IndexTheme());
    write("share/icons/Base/32x32/apps/editor.png", zptest::OneColourPNG(kGreen));
    write("config/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Bright\n");
    EXPECT_EQ(plotted(application("viewer", "viewer")), kBlue);
    EXPECT_EQ(plotted(application("editor", "editor")), kGreen) << "inherited from Base";
}

TEST_F(IconTest, FifosInPlaceOfThemeFilesArePassedOverWithoutWaiting)
{
    write("share/icons/hicolor/index.theme", IndexTheme());
    write("share/icons/hicolor/32x32/apps/viewer.png", zptest::OneColourPNG(kRed));
    write("share/icons/Bright/32x32/apps/viewer.png", zptest::OneColourPNG(kBlue));
    write("config/gtk-4.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Bright\n");
    // Opening either for a plain read would wait for a writer forever.
    for (const char* relative : {"config/gtk-3.0/settings.ini", "share/icons/Bright/index.theme"}) {
        const std::string fifo = sandbox().Root() + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(fifo).parent_path());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
    }
    EXPECT_EQ(plotted(application("viewer", "viewer")), kRed) << "Bright has no readable index";
}

TEST_F(IconTest, SVGIconsAreDrawnThroughLibrsvg)
{
    write("data/icons/hicolor/index.theme", IndexTheme());
    write("data/icons/hicolor/scalable/apps/viewer.svg", kBlueSVG);
    EXPECT_EQ(plotted(application("viewer", "viewer")), kBlue);
}

TEST_F(IconTest, ADrawingWithoutAViewBoxIsScaledToTheRectangle)
{
    // 640 x 640 user units, blue in its bottom-right quarter only.
    write("data/icons/hicolor/index.theme", IndexTheme());
    write("data/icons/hicolor/scalable/apps/viewer.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="640" height="640">)"
          R"(<rect x="320" y="320" width="320" height="320" fill="#0000ff"/></svg>)");
    IconRef icon = nullptr;
    SInt16 label = 0;
    FSSpec viewer = application("viewer", "viewer");
    ASSERT_EQ(GetIconRefFromFile(&viewer, &icon, &label), noErr);
    Rect area = {16, 16, 48, 48};
    ASSERT_EQ(PlotIconRef(&area, kAlignNone, kTransformNone, kIconServicesNormalUsageFlag, icon),
              noErr);
    EXPECT_EQ(pixel(44, 44), kBlue);
    EXPECT_EQ(pixel(20, 20), kWhite);
    EXPECT_EQ(pixel(50, 50), kWhite) << "outside the rectangle";
    EXPECT_EQ(ReleaseIconRef(icon), noErr);
}

// Drawn at its own size, and shrunk to the rectangle.
TEST_F(IconTest, AnIconFileNamedByItsPathIsUsedAsItIs)
{
    std::string file = write("home/icons/viewer-32.png", zptest::OneColourPNG(kGreen, 32));
    EXPECT_EQ(plotted(application("viewer32", file)), kGreen);
    if (!ShrinksImagesWithTheGoodFilter())
        GTEST_SKIP() << "this machine's cairo shrinks no image with CAIRO_FILTER_GOOD";
    file = write("home/icons/viewer-48.png", zptest::OneColourPNG(kGreen, 48));
    EXPECT_EQ(plotted(application("viewer48", file)), kGreen);
}

TEST_F(IconTest, LooseIconsOfThePixmapsFolderComeLast)
{
    write("share/pixmaps/viewer.png", zptest::OneColourPNG(kGreen));
    EXPECT_EQ(plotted(application("viewer", "viewer")), kGreen);
}

TEST_F(IconTest, ADocumentShowsItsContentTypesIcon)
{
    write("share/icons/hicolor/index.theme", IndexTheme());
    write("share/icons/hicolor/32x32/mimetypes/image-tiff.png", zptest::OneColourPNG(kGreen));
    std::string picture = write("home/photo.tif", std::string("II*\0\x08\0\0\0", 8));
    EXPECT_EQ(plotted(specOf(picture)), kGreen);
}

TEST_F(IconTest, WithoutAThemedIconTheGenericIconsAreShown)
{
    // A bare machine: no theme at all. The generic application icon has a
    // blue title bar; the generic document is a white sheet.
    UInt32 application_ = plotted(application("viewer", "no-such-icon"));
    EXPECT_NE(application_, 0x7F7F7Fu);
    IconRef icon = nullptr;
    SInt16 label = 0;
    std::string picture = write("home/photo.tif", "II*");
    FSSpec spec = specOf(picture);
    ASSERT_EQ(GetIconRefFromFile(&spec, &icon, &label), noErr);
    Rect area = {0, 0, 64, 64};
    RGBColor black = {0, 0, 0};
    RGBForeColor(&black);
    PaintRect(&area);
    ASSERT_EQ(PlotIconRef(&area, kAlignNone, kTransformNone, kIconServicesNormalUsageFlag, icon),
              noErr);
    EXPECT_EQ(pixel(32, 8), kWhite) << "the sheet";
    EXPECT_EQ(pixel(1, 32), 0u) << "beside the sheet the port is as it was";
    EXPECT_EQ(ReleaseIconRef(icon), noErr);
}

TEST_F(IconTest, MacOSResults)
{
    IconRef icon = reinterpret_cast<IconRef>(1);
    SInt16 label = 0;
    std::string gone = write("home/gone.tif", "x");
    FSSpec spec = specOf(gone);
    std::filesystem::remove(gone);
    EXPECT_EQ(GetIconRefFromFile(&spec, &icon, &label), fnfErr);
    EXPECT_EQ(icon, nullptr);
    FSSpec cleared = {};
    EXPECT_EQ(GetIconRefFromFile(&cleared, &icon, &label), fnfErr) << "no application found";
    EXPECT_EQ(GetIconRefFromFile(nullptr, &icon, &label), paramErr);

    FSSpec viewer = application("viewer", "viewer");
    ASSERT_EQ(GetIconRefFromFile(&viewer, &icon, &label), noErr);
    EXPECT_EQ(macsys::LiveIconRefCount(), 1u);
    Rect area = {16, 16, 48, 48};
    long misuses = macsys::QuickDrawMisuseCount();
    EXPECT_EQ(PlotIconRef(&area, 1, kTransformNone, kIconServicesNormalUsageFlag, icon), paramErr);
    EXPECT_EQ(macsys::QuickDrawMisuseCount(), misuses + 1);
    EXPECT_EQ(AcquireIconRef(icon), noErr);
    EXPECT_EQ(ReleaseIconRef(icon), noErr);
    EXPECT_EQ(macsys::LiveIconRefCount(), 1u) << "acquired once more, released once";
    EXPECT_EQ(ReleaseIconRef(icon), noErr);
    EXPECT_EQ(macsys::LiveIconRefCount(), 0u);
    EXPECT_EQ(ReleaseIconRef(icon), invalidIconRefErr);
    EXPECT_EQ(PlotIconRef(&area, kAlignNone, kTransformNone, kIconServicesNormalUsageFlag, icon),
              invalidIconRefErr);
}

TEST_F(IconTest, TheLookupPrefersAnExactSizeThenTheNearest)
{
    write("share/icons/hicolor/index.theme", IndexTheme());
    std::string small =
        write("share/icons/hicolor/16x16/apps/tool.png", zptest::OneColourPNG(kRed, 16));
    std::string scalable = write("share/icons/hicolor/scalable/apps/tool.svg", kBlueSVG);
    macsys::IconSearchPath search = backend_.IconSearch();
    EXPECT_EQ(macsys::FindIconFile(search, {"tool"}, 16), small);
    EXPECT_EQ(macsys::FindIconFile(search, {"tool"}, 32), scalable) << "scalable from 8 to 512";
    EXPECT_EQ(macsys::FindIconFile(search, {"missing", "tool"}, 16), small) << "the next name";
    EXPECT_EQ(macsys::FindIconFile(search, {"missing"}, 16), std::nullopt);
}

// Lookups are kept for the process and looked at again at most every
// kIconThemeRecheck (on a clock of the test's): an icon installed or taken
// away, with the theme's folder changed as installers change it, is seen
// once the interval has passed.
std::chrono::steady_clock::time_point gTestNow{std::chrono::hours(1)};
std::chrono::steady_clock::time_point TestNow() { return gTestNow; }

struct TestClock {
    TestClock() { macsys::SetIconThemeClock(&TestNow); }
    ~TestClock() { macsys::SetIconThemeClock(nullptr); }
    void pass(std::chrono::steady_clock::duration time) { gTestNow += time; }
};

TEST_F(IconTest, AnIconInstalledAfterALookupIsFoundAfterTheInterval)
{
    TestClock clock;
    write("share/icons/hicolor/index.theme", IndexTheme());
    std::string scalable = write("share/icons/hicolor/scalable/apps/gadget.svg", kBlueSVG);
    write("share/icons/hicolor/32x32/apps/other.png", zptest::OneColourPNG(kRed));
    macsys::IconSearchPath search = backend_.IconSearch();
    const std::string theme = sandbox().Root() + "/share/icons/hicolor";
    // What an installer does after it put an icon into a theme's folder.
    auto installed = [&] {
        std::filesystem::last_write_time(theme, std::filesystem::last_write_time(theme) +
                                                    std::chrono::seconds(1));
    };
    EXPECT_EQ(macsys::FindIconFile(search, {"gadget"}, 32), scalable);

    // An exact size in a folder that exists.
    std::string exact =
        write("share/icons/hicolor/32x32/apps/gadget.png", zptest::OneColourPNG(kGreen));
    installed();
    clock.pass(macsys::kIconThemeRecheck - std::chrono::milliseconds(1));
    EXPECT_EQ(macsys::FindIconFile(search, {"gadget"}, 32), scalable) << "kept within the interval";
    clock.pass(std::chrono::milliseconds(1));
    EXPECT_EQ(macsys::FindIconFile(search, {"gadget"}, 32), exact);

    // Taken away again.
    std::filesystem::remove(exact);
    installed();
    clock.pass(macsys::kIconThemeRecheck);
    EXPECT_EQ(macsys::FindIconFile(search, {"gadget"}, 32), scalable);

    // A theme's index edited: the 32-pixel folders gone, so the scalable
    // icon is the nearest.
    write("share/icons/hicolor/index.theme",
          "[Icon Theme]\nName=Test\nDirectories=scalable/apps\n\n"
          "[scalable/apps]\nSize=64\nMinSize=48\nMaxSize=512\nType=Scalable\n");
    clock.pass(macsys::kIconThemeRecheck);
    EXPECT_EQ(macsys::FindIconFile(search, {"other", "gadget"}, 32), scalable);
}

// A user theme installed after a lookup (its folder and index made in a
// theme folder) is searched once the interval has passed.
TEST_F(IconTest, AThemeInstalledAfterALookupIsSearchedAfterTheInterval)
{
    TestClock clock;
    write("config/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Fresh\n");
    write("share/icons/hicolor/index.theme", IndexTheme());
    std::string fallback =
        write("share/icons/hicolor/32x32/apps/tool.png", zptest::OneColourPNG(kRed));
    macsys::IconSearchPath search = backend_.IconSearch();
    ASSERT_EQ(search.userTheme, "Fresh");
    EXPECT_EQ(macsys::FindIconFile(search, {"tool"}, 32), fallback);
    write("home/.icons/Fresh/index.theme", IndexTheme());
    std::string fresh =
        write("home/.icons/Fresh/32x32/apps/tool.png", zptest::OneColourPNG(kGreen));
    clock.pass(macsys::kIconThemeRecheck);
    EXPECT_EQ(macsys::FindIconFile(search, {"tool"}, 32), fresh);
}

using zptest::EditInPlace;
using zptest::ReplaceByRename;

// What a kept reading was read from, changed in each of the ways a file
// changes: the next lookup sees it; an unchanged repeat reads nothing again.
struct KeptChange {
    const char* name;
    bool before;  // whether the file is there at first
    void (*change)(const std::string& path, const std::string& bytes);
    bool after;
};
void PrintTo(const KeptChange& c, std::ostream* os) { *os << c.name; }

const KeptChange kKeptChanges[] = {
    {"EditedInPlace", true, EditInPlace, true},
    {"ReplacedByRename", true, ReplaceByRename, true},
    {"Removed", true,
     [](const std::string& path, const std::string&) { ASSERT_EQ(unlink(path.c_str()), 0); },
     false},
    {"MadeWhereNoneWas", false, EditInPlace, true},
};

class KeptIcons : public IconTest, public ::testing::WithParamInterface<KeptChange> {};

TEST_P(KeptIcons, AnIconFileIsDecodedAgainOnlyAfterAChange)
{
    const KeptChange& c = GetParam();
    const UInt32 generic = plotted(application("nothing", sandbox().Root() + "/gone.png"));
    const std::string file = sandbox().Root() + "/icons/tool.png";
    std::filesystem::create_directories(sandbox().Root() + "/icons");
    if (c.before)
        write("icons/tool.png", zptest::OneColourPNG(kRed));
    const FSSpec tool = application("tool", file);
    zptest::WaitPastTimeGranularity();
    ASSERT_EQ(plotted(tool), c.before ? kRed : generic);
    const size_t decodes = macsys::IconFileDecodeCount();
    EXPECT_EQ(plotted(tool), c.before ? kRed : generic);
    EXPECT_EQ(macsys::IconFileDecodeCount(), decodes) << "decoded again unchanged";

    c.change(file, zptest::OneColourPNG(kGreen));
    EXPECT_EQ(plotted(tool), c.after ? kGreen : generic);
    EXPECT_EQ(macsys::IconFileDecodeCount(), decodes + (c.after ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Changes, KeptIcons, ::testing::ValuesIn(kKeptChanges), zptest::CaseName());

TEST_P(KeptIcons, TheUsersThemeIsReadAgainOnlyAfterASettingsChange)
{
    const KeptChange& c = GetParam();
    const std::string folder = sandbox().Root() + "/config/gtk-3.0";
    const std::string settings = folder + "/settings.ini";
    auto named = [](const char* theme) {
        return std::string("[Settings]\ngtk-icon-theme-name=") + theme + "\n";
    };
    if (c.before)
        write("config/gtk-3.0/settings.ini", named("Before"));
    zptest::WaitPastTimeGranularity();
    ASSERT_EQ(backend_.IconSearch().userTheme, c.before ? "Before" : "");
    const size_t reads = macsys::IconSettingsReadCount();
    EXPECT_EQ(backend_.IconSearch().userTheme, c.before ? "Before" : "");
    EXPECT_EQ(macsys::IconSettingsReadCount(), reads) << "read again unchanged";

    std::filesystem::create_directories(folder);  // for a file made where there was none
    c.change(settings, named("After"));
    EXPECT_EQ(backend_.IconSearch().userTheme, c.after ? "After" : "");
    EXPECT_EQ(macsys::IconSettingsReadCount(), reads + 1);
}

}  // namespace
