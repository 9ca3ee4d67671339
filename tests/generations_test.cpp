// The plug-in's builds for each host generation: each loads only into a host
// of its own generation, and what the builds share behaves the same in each.
#include <gtest/gtest.h>

#include <Files.h>
#include <platform/HFSPaths.h>
#include <platform/RecordingBackend.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "XTInterfaceVersion.h"
#include "support/CommandLine.h"
#include "support/ElfSymbols.h"
#include "support/PluginBuilds.h"
#include "support/PluginHost.h"
#include "support/TestImages.h"
#include "support/WindowLayouts.h"
#include "support/desktop_sandbox.h"

using zptest::CommandOutput;
using zptest::DCS1Plates;
using zptest::MacEPS;
using zptest::PluginHostTest;
using zptest::PluginModulePath;

namespace {

// A build: its name, the host generation it is for and its version.
using Build = zptest::PluginBuild;

const std::vector<Build> kBuilds = zptest::BuildsFor([](int) { return true; });
// The builds whose picture window opens from the Style menu (generation 7
// opens it by double-click only).
std::vector<Build> MenuBuilds()
{
    return zptest::BuildsFor([](int generation) { return generation >= 8; });
}

// Items of the picture window (window 23334) that the tests read.
enum : SInt32 {
    kPictureWindow = 23334,
    kFileNameItem = 19,
    kFormatItem = 30,
    kDimensionsItem = 24,
    kColourModeItem = 26,
    kResolutionItem = 28,
    kPositionCounterItem = 43,
    kConflictMessageItem = 44,
    kOpenButton = 1,
    kOpenWithPopUp = 31,
    kPictureKindItemOfWindow = 10,
    kAboutButtonOfWindow = 3,
};

const std::string kFixtures = ZP_FIXTURES_DIR;

// One spread whose boxes 1, 2, ... hold the files, one under the other, so
// that each can be double-clicked.
std::string PictureLayout(const std::vector<std::string>& files)
{
    std::string json = R"({"layout": 1, "spreads": [{"boxes": [)";
    for (size_t i = 0; i < files.size(); ++i) {
        int top = 36 + 60 * int(i);
        json += (i ? ", " : "") + std::string(R"({"id": )") + std::to_string(i + 1) +
                R"(, "type": "picture", "frame": [)" + std::to_string(top) + ", 36, " +
                std::to_string(top + 50) + R"(, 136], "picture": {"file": ")" + files[i] + "\"}}";
    }
    return json + "]}]}";
}

class BuildTest : public PluginHostTest, public ::testing::WithParamInterface<Build> {
protected:
    // A host of the build's own generation with the layout open, and the
    // build loaded into it.
    void start(const std::vector<std::string>& files)
    {
        xthost::HostOptions options;
        options.generation = GetParam().generation;
        makeHost(zptest::WithCallRecord(options));
        xthost::LayoutError fault;
        auto layout =
            xthost::ParseLayout(PictureLayout(files), temp().path() / "test.json", &fault);
        ASSERT_TRUE(layout) << fault.message();
        host().openLayout(std::move(*layout));
        std::string error;
        ASSERT_TRUE(load(&error, GetParam().name)) << error;
    }

    // Selects `box` and double-clicks its centre: two mouse-downs 6 ticks
    // apart, a second after any click before; `inside` runs while the
    // window is up. The number of windows shown.
    int doubleClick(UInt32 box, const std::function<void(xthost::DialogSession&)>& inside)
    {
        host().workspace().documents().current()->select(box);
        std::optional<Point> centre = host().workspace().screen().boxCentre(box);
        EXPECT_TRUE(centre);
        if (!centre)
            return 0;
        xthost::FunctionDriver driver;
        driver.on(kPictureWindow, [&](xthost::DialogSession& window) { inside(window); });
        host().workspace().dialogs().setDriver(&driver);
        host().workspace().screen().wait(60);
        host().workspace().screen().mouseDown(*centre, 0);
        host().workspace().screen().wait(6);
        EventRecord second = host().workspace().screen().mouseDown(*centre, 0);
        host().workspace().dialogs().setDriver(nullptr);
        EXPECT_EQ(second.what == nullEvent, driver.shown(kPictureWindow) == 1);
        return driver.shown(kPictureWindow);
    }

    // Opens the picture window on `box` as the build's user does: the
    // plug-in's item of the Style menu, or a double-click in generation 7,
    // which has no menu item. The window runs `inside` while it is up and is
    // closed after it.
    void openWindow(UInt32 box, const std::function<void(xthost::DialogSession&)>& inside)
    {
        auto run = [&](xthost::DialogSession& window) {
            inside(window);
            if (window.isOpen()) {
                EXPECT_TRUE(window.close());
            }
        };
        if (GetParam().generation <= 7) {
            EXPECT_EQ(doubleClick(box, run), 1);
            return;
        }
        zptest::OpenFromStyleMenu(host(), box, kPictureWindow, inside);
    }

    macsys::RecordingBackend desktop_;
    macsys::ScopedDesktopBackend installed_{desktop_};
};

// ---------------------------------------------------------------------------
// What each build is

TEST_P(BuildTest, ExportsOnlyTheActivationEntryPoint)
{
    auto symbols = zptest::DefinedDynamicSymbols(PluginModulePath(GetParam().name));
    ASSERT_TRUE(symbols.has_value());
    EXPECT_EQ(*symbols, std::vector<std::string>{"XTActivateCallback"});
}

TEST_P(BuildTest, IsABundleOfItsOwnName)
{
    std::filesystem::path bundle = PluginModulePath(GetParam().name).parent_path();
    EXPECT_EQ(xthost::ReadBundleIdentifier(bundle), std::string(kXTBundleIdentifierPrefix) +
                                                        "Tolme Zorvane Pro " + GetParam().version +
                                                        ".Bundle");
    std::filesystem::path resources = bundle / "Resources";
    EXPECT_TRUE(std::filesystem::exists(resources / "Master.strings"));
    // Generation 7's windows are classic resources; the others' a description file.
    bool classic = GetParam().generation == 7;
    EXPECT_EQ(std::filesystem::exists(resources / "ZorvanePro4.nib"), !classic);
    for (const char* resource :
         {"WDSC-23333.bin", "WDSC-23334.bin", "PNGf-23334.bin", "PNGf-23335.bin", "PNGf-23336.bin"})
        EXPECT_EQ(std::filesystem::exists(resources / resource), classic) << resource;
    // No build carries another build's own resources.
    for (const Build& other : kBuilds)
        EXPECT_FALSE(std::filesystem::exists(resources / other.name)) << other.name;
}

// The build's set-up record check and interface check name its own
// generation's values.
TEST_P(BuildTest, StartsUpWithItsGenerationsInterfaceValues)
{
    start({});
    xtinterfacevalues values = xtinterfacefor(GetParam().generation);
    char expected[64];
    // The plug-in's code in the host's byte order: 0x505A4C54 little-endian.
    std::snprintf(expected, sizeof expected, "0x%08X %d 0x%08X", unsigned(XTCODE("TLZP")),
                  values.majorVersion, values.checkVersion);
    EXPECT_EQ(host().log().details("XTCheckInterface"), std::vector<std::string>{expected});
    // Generation 7 registers About, idle, picture window, language and menu
    // set-up only: no context menu, command or menu update.
    std::vector<UInt32> codes;
    for (const auto& registration : host().lifecycle().registrations())
        codes.push_back(registration.code);
    ASSERT_GE(codes.size(), 3u);
    std::vector<UInt32> expectedCodes = {codes[0], 10, codes[2], 5, 6};
    if (GetParam().generation >= 8)
        expectedCodes.insert(expectedCodes.end(), {318, 618, 7});
    EXPECT_EQ(codes, expectedCodes);
}

// Each build is refused by the hosts of the other generations: the interface
// check fails, activation answers 0x51000401 and nothing is registered.
TEST_P(BuildTest, IsRefusedByTheHostsOfTheOtherGenerations)
{
    for (int generation : {7, 8, 9}) {
        if (generation == GetParam().generation)
            continue;
        xthost::HostOptions options;
        options.generation = generation;
        makeHost(options);
        std::string error;
        EXPECT_FALSE(load(&error, GetParam().name)) << "generation " << generation;
        EXPECT_NE(error.find("activation failed with 0x51000401"), std::string::npos) << error;
        EXPECT_TRUE(host().lifecycle().registrations().empty());
        EXPECT_EQ(host().log().count("XTGetFunctionGroup"), 0u);
    }
}

// The builds after generation 7, and the generation-7 build, for what only
// they do.
class LaterBuildTest : public BuildTest {};
class Generation7BuildTest : public BuildTest {};

// The graphics groups are asked for in the revision of the build's host
// (generation 7 copies the named groups' tables instead).
TEST_P(LaterBuildTest, AsksForTheGraphicsGroupsOfItsGeneration)
{
    start({});
    std::vector<std::string> asked = host().log().details("XTGetFunctionGroup");
    std::string draw = GetParam().generation >= 9 ? "0x4C474102" : "0x4C474101";
    EXPECT_NE(std::find(asked.begin(), asked.end(), draw), asked.end());
    std::string box = "0x58540101";
    auto drawAt = std::find(asked.begin(), asked.end(), draw) - asked.begin();
    auto boxAt = std::find(asked.begin(), asked.end(), box) - asked.begin();
    // Generation 8 binds the layer's groups before the named groups.
    if (GetParam().generation == 8)
        EXPECT_LT(boxAt, drawAt);
    else
        EXPECT_LT(drawAt, boxAt);
}

// Generation 7 has the host copy each named group's table, in the same
// order and revision as generation 8 asks for them; the layer's groups it
// asks for as the others do.
TEST_P(BuildTest, Generation7CopiesTheNamedGroupsTables)
{
    start({});
    std::vector<std::string> copied = host().log().details("copyFunctionGroup");
    std::vector<std::string> asked = host().log().details("XTGetFunctionGroup");
    auto isNamed = [](const std::string& id) {
        return id.rfind("0x4C", 0) == 0 || id.rfind("0x51", 0) == 0;
    };
    if (GetParam().generation != 7) {
        EXPECT_TRUE(copied.empty());
        return;
    }
    ASSERT_EQ(copied.size(), 20u);
    EXPECT_EQ(copied[0].substr(0, 10), "0x4C544101");
    EXPECT_EQ(copied[4].substr(0, 10), "0x4C474101");  // graphics revision 1
    EXPECT_TRUE(std::none_of(asked.begin(), asked.end(), isNamed));
    EXPECT_FALSE(asked.empty());
}

// Generation 7 adds no menu item: the Style menu keeps the host's own items.
TEST_P(BuildTest, AddsItsItemToTheStyleMenuFromGeneration8On)
{
    xthost::HostOptions options;
    options.generation = GetParam().generation;
    makeHost(options);
    MenuRef style = host().services().menus().menu(xthost::kPictureStyleMenuID);
    ASSERT_NE(style, nullptr);
    UInt16 hostItems = CountMenuItems(style);
    std::string error;
    ASSERT_TRUE(load(&error, GetParam().name)) << error;
    // A separator and "Tolme Zorvane Pro…".
    EXPECT_EQ(CountMenuItems(style), hostItems + (GetParam().generation >= 8 ? 2 : 0));
}

// Only the generation-8 build binds the host's error frames (group xtxerr).
TEST_P(BuildTest, BindsTheErrorFramesOnlyInGeneration8)
{
    start({});
    std::vector<std::string> asked = host().log().details("XTGetFunctionGroup");
    bool errorFrames = std::find(asked.begin(), asked.end(), "0x58541C01") != asked.end();
    EXPECT_EQ(errorFrames, GetParam().generation == 8);
}

// Generation 8 asks for EditOriginal's status once, on the first idle call,
// and shows nothing; generation 9 asks only when its window opens
// (generation 7 shows its conflict alert instead).
TEST_P(LaterBuildTest, LooksAtEditOriginalOnceOnTheFirstIdleCallInGeneration8Only)
{
    xthost::HostOptions options;
    options.generation = GetParam().generation;
    makeHost(zptest::WithCallRecord(options));
    host().lifecycle().xtensions().set(XTCODE("QREO"), xthost::XTensionPresence::present);
    std::string error;
    ASSERT_TRUE(load(&error, GetParam().name)) << error;
    for (int call = 0; call < 3; ++call) {
        xtidlerec idle = {sizeof idle, 0, nullptr};
        EXPECT_EQ(host().lifecycle().invoke(kXTIdleCallback, &idle), kXTSuccess);
    }
    std::vector<std::string> asked = host().log().details("XTGetXTensionStatus");
    EXPECT_EQ(asked.size(), GetParam().generation == 8 ? 1u : 0u);
    if (!asked.empty()) {
        // 'QREO' in the host's byte order (0x4F455251 little-endian).
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", unsigned(XTCODE("QREO")));
        EXPECT_EQ(asked[0].rfind(code, 0), 0u) << asked[0];
    }
    EXPECT_TRUE(desktop_.records().alerts.empty());
}

// Generation 7 warns of EditOriginal in an alert, after a beep, on its
// first idle call, and never again in the run; choosing "Open XTensions
// Manager…" performs the host's menu 9, item 911.
TEST_P(Generation7BuildTest, Generation7ShowsTheConflictAlertOnceOnTheFirstIdleCall)
{
    xthost::HostOptions options;
    options.generation = 7;
    makeHost(zptest::WithCallRecord(options));
    host().lifecycle().xtensions().set(XTCODE("QREO"), xthost::XTensionPresence::present);
    std::string error;
    ASSERT_TRUE(load(&error, GetParam().name)) << error;
    desktop_.QueueAlertAnswer(2);
    for (int call = 0; call < 3; ++call) {
        xtidlerec idle = {sizeof idle, 0, nullptr};
        EXPECT_EQ(host().lifecycle().invoke(10, &idle), kXTSuccess);
    }
    ASSERT_EQ(desktop_.records().alerts.size(), 1u);
    EXPECT_EQ(desktop_.records().alerts[0].alertType, 2);
    EXPECT_EQ(desktop_.records().alerts[0].cancelButton, "Open XTensions Manager\u2026");
    EXPECT_EQ(desktop_.records().beeps, std::vector<short>{5});
    EXPECT_EQ(host().log().details("XTDoMenuCommand").size(), 1u);
}

// The opening message asks for the selected box and collects its record
// before it asks for the window; generation 7 fills the items itself, in
// that order. The later builds ask for the window first.
TEST_P(BuildTest, OpeningAsksForTheBoxAndTheWindowInItsGenerationsOrder)
{
    start({ZP_FIXTURES_DIR "/inspect/rgb-300dpi.tif"});
    openWindow(1, [](xthost::DialogSession&) {});
    // From the opening's units pop-up on, which comes before both.
    std::vector<std::string> order;
    bool opening = false;
    for (const xthost::LoggedCall& call : host().log().calls())
        if ((opening = opening || call.operation == "XTListSetMenu") &&
            (call.operation == "XTGetCurrentBox" || call.operation == "XTGetPictureKind" ||
             call.operation == "XTGetDialogID" || call.operation == "XTGetDialogWindow"))
            if (std::find(order.begin(), order.end(), call.operation) == order.end())
                order.push_back(call.operation);
    const std::vector<std::string> classic = {"XTGetCurrentBox", "XTGetPictureKind",
                                              "XTGetDialogID", "XTGetDialogWindow"};
    const std::vector<std::string> later = {"XTGetDialogID", "XTGetDialogWindow", "XTGetCurrentBox",
                                            "XTGetPictureKind"};
    EXPECT_EQ(order, GetParam().generation == 7 ? classic : later);
}

// EditOriginal loaded in another state than 4 (or reported as 0 or -1):
// generation 7 shows no alert, and does not look again later in the run.
TEST_P(BuildTest, Generation7ShowsNoConflictAlertForAnotherStatus)
{
    if (GetParam().generation != 7)
        GTEST_SKIP() << "only generation 7 shows the alert";
    for (SInt32 status : {1, 2, 3, 5, 0, -1}) {
        xthost::HostOptions options;
        options.generation = 7;
        makeHost(zptest::WithCallRecord(options));
        host().lifecycle().xtensions().set(XTCODE("QREO"), xthost::XTensionPresence::present);
        host().lifecycle().xtensions().find(XTCODE("QREO"))->status = status;
        std::string error;
        ASSERT_TRUE(load(&error, GetParam().name)) << error;
        for (int call = 0; call < 2; ++call) {
            xtidlerec idle = {sizeof idle, 0, nullptr};
            EXPECT_EQ(host().lifecycle().invoke(10, &idle), kXTSuccess);
        }
        // Set to 4 after the first idle call: the check is not made again.
        host().lifecycle().xtensions().find(XTCODE("QREO"))->status = 4;
        xtidlerec idle = {sizeof idle, 0, nullptr};
        EXPECT_EQ(host().lifecycle().invoke(10, &idle), kXTSuccess);
        EXPECT_TRUE(desktop_.records().alerts.empty()) << "status " << status;
        EXPECT_TRUE(desktop_.records().beeps.empty()) << "status " << status;
        EXPECT_TRUE(host().log().details("XTDoMenuCommand").empty()) << "status " << status;
    }
}

// ---------------------------------------------------------------------------
// What the builds share, each build's window opened as its user opens it

// Every build.
class SharedBuildTest : public BuildTest {};
// The builds whose window opens from the Style menu.
class WindowBuildTest : public BuildTest {};

// Pictures written into the test's folder: DCS 1.0 files whose main file
// has no image-data comment, one with its cyan plate file, one with its
// path + ".1"; and a greyscale picture with plates of its own inks.
const std::pair<const char*, std::string> kWrittenPictures[] = {
    {"dcs.eps", MacEPS(DCS1Plates("dcs"), "")},
    {"dcs.C", MacEPS("", "1500 1200 8 1 0 1500 1")},
    {"dcs1.eps", MacEPS(DCS1Plates("dcs1"), "")},
    {"dcs1.eps.1", MacEPS("", "750 600 8 1 0 750 1")},
    {"duotone.eps", MacEPS("%%PlateFile: (Black) EPS Local duotone.1\r"
                           "%%PlateFile: (PANTONE 185 C) EPS Local duotone.2\r",
                           "1500 1200 8 1 0 1 1")},
};

struct RowsCase {
    const char* name;
    std::string file;  // a fixture, or a name of kWrittenPictures
    std::string format;
    std::string colourMode;
    std::string resolution;
    // Where the generation-7 build shows more (empty: the same).
    std::string generation7ColourMode = {}, generation7Resolution = {};
};

const RowsCase kRowsCases[] = {
    {"TIFF", kFixtures + "/inspect/rgb-300dpi.tif", "TIFF", "RGB", "300 dpi"},
    {"LZW_TIFF", kFixtures + "/inspect/rgb-300dpi-lzw.tif", "TIFF (LZW)", "RGB", "300 dpi"},
    {"JPEG", kFixtures + "/inspect/gray-200dpi.jpg", "JPEG", "Grayscale", "200 dpi"},
    {"CMYK_TIFF", kFixtures + "/readers/im-cmyk-zip-72dpi.tif", "TIFF (compressed)", "CMYK",
     "72 dpi"},
    {"PhotoshopEPS", kFixtures + "/readers/pillow-rgb-30x20.eps", "Photoshop EPS", "RGB", "72 dpi"},
    {"EPSWithPreview", kFixtures + "/readers/im-dosbinary-preview.eps", "EPS with preview",
     " \u2013 ", " \u2013 "},
    // Only generation 7 reads a DCS file's plate files, and only it counts
    // plates, which makes a greyscale picture with inks of its own Duotone.
    {"DCSFromItsCyanPlate", "dcs.eps", "DCS", " \u2013 ", " \u2013 ", "CMYK", "300 dpi"},
    {"DCSFromThePathWithDot1", "dcs1.eps", "DCS", " \u2013 ", " \u2013 ", "CMYK", "150 dpi"},
    {"GreyWithInksOfItsOwn", "duotone.eps", "Photoshop EPS", "Grayscale", "300 dpi", "Duotone"},
};

TEST_P(SharedBuildTest, ShowsTheSameRowsForThePicturesOfEveryFormat)
{
    for (const auto& [name, bytes] : kWrittenPictures)
        temp().write(name, bytes);
    std::vector<std::string> files;
    for (const auto& c : kRowsCases)
        files.push_back(c.file[0] == '/' ? c.file : (temp().path() / c.file).string());
    start(files);
    const bool generation7 = GetParam().generation == 7;
    for (size_t i = 0; i < std::size(kRowsCases); ++i) {
        const RowsCase& c = kRowsCases[i];
        SCOPED_TRACE(c.name);
        const std::string& colourMode = generation7 && !c.generation7ColourMode.empty()
                                            ? c.generation7ColourMode
                                            : c.colourMode;
        const std::string& resolution = generation7 && !c.generation7Resolution.empty()
                                            ? c.generation7Resolution
                                            : c.resolution;
        openWindow(UInt32(i + 1), [&](xthost::DialogSession& window) {
            EXPECT_EQ(window.text(kFileNameItem),
                      std::filesystem::path(c.file).filename().string());
            EXPECT_EQ(window.text(kFormatItem), c.format);
            EXPECT_EQ(window.text(kColourModeItem), colourMode);
            EXPECT_EQ(window.text(kResolutionItem).rfind(resolution, 0), 0u)
                << window.text(kResolutionItem);
        });
    }
}

// Host texts come back as Mac Roman: through the host's CFString in
// generation 9, its Unicode helper in 8, the picture record's path in 7.
TEST_P(SharedBuildTest, ShowsFileNamesOfMacRomanCharacters)
{
    std::vector<std::string> names = {"caf\u00E9.tif", "\u00C5ngstr\u00F6m \u2026 \u00A9.tif"};
    std::vector<std::string> files;
    for (const auto& name : names) {
        files.push_back((temp().path() / name).string());
        std::filesystem::copy_file(kRowsCases[0].file, files.back());
    }
    start(files);
    for (size_t i = 0; i < names.size(); ++i)
        openWindow(UInt32(i + 1), [&](xthost::DialogSession& window) {
            EXPECT_EQ(window.text(kFileNameItem), names[i]);
        });
}

TEST_P(SharedBuildTest, ClosingTheWindowWritesThePreferencesFile)
{
    start({kRowsCases[0].file});
    openWindow(1, [](xthost::DialogSession&) {});
    std::filesystem::path prefs = namedFilesFolder() / "Tolme Zorvane Pro Preferences";
    ASSERT_TRUE(std::filesystem::exists(prefs));
    EXPECT_EQ(std::filesystem::file_size(prefs), 2296u);
}

// Set-up reads the preferences file last: the dimensions come in the row
// of the units pop-up that the file holds (row 2, inches).
TEST_P(SharedBuildTest, StartsWithThePreferencesFileItFinds)
{
    std::string image(2296, '\0');
    const SInt32 inches = 2;
    std::memcpy(image.data() + 2260, &inches, sizeof inches);  // dimensionUnits
    xthost::HostOptions options;
    options.generation = GetParam().generation;
    makeHost(options);
    std::filesystem::create_directories(namedFilesFolder());
    std::ofstream(namedFilesFolder() / "Tolme Zorvane Pro Preferences", std::ios::binary) << image;
    start({kRowsCases[0].file});
    // 30 x 20 pixels at 300 dpi.
    openWindow(1, [&](xthost::DialogSession& window) {
        EXPECT_EQ(window.text(kDimensionsItem), "0.1\" x 0.067\"");
    });
}

// The Open button opens the picture in the application that the picture
// window names as its default. Without an application, generation 7 names
// the file's creator code.
TEST_P(SharedBuildTest, OpensThePictureInItsDefaultApplication)
{
    macsys::XdgSandbox& sandbox = desktop_.Sandbox();
    std::string viewer = sandbox.WriteDesktopEntry(
        macsys::XdgSandbox::Scope::userData, "viewer.desktop",
        zptest::ApplicationEntry("Picture Viewer", "/bin/true %f", "image/tiff;"));
    sandbox.WriteMimeApps(macsys::XdgSandbox::Scope::userConfig,
                          "[Default Applications]\nimage/tiff=viewer.desktop\n");
    std::filesystem::path eps = temp().write("drawing.eps", kWrittenPictures[4].second);
    FSSpec drawing;
    FInfo info;
    ASSERT_EQ(macsys::FSSpecFromPosixPath(eps.string(), &drawing), noErr);
    ASSERT_EQ(FSpGetFInfo(&drawing, &info), noErr);
    info.fdCreator = FOUR_CHAR_CODE("CREA");
    ASSERT_EQ(FSpSetFInfo(&drawing, &info), noErr);
    start({kRowsCases[0].file, eps.string()});

    openWindow(1, [&](xthost::DialogSession& window) {
        ASSERT_NE(window.item(kOpenWithPopUp), nullptr);
        EXPECT_EQ(window.item(kOpenWithPopUp)->rows.at(0).text, "Picture Viewer (Default)");
        window.click(kOpenButton);
    });
    ASSERT_EQ(desktop_.records().launches.size(), 1u);
    EXPECT_EQ(desktop_.records().launches[0].entryPath, viewer);
    EXPECT_EQ(desktop_.records().launches[0].document, kRowsCases[0].file);
    EXPECT_TRUE(desktop_.records().beeps.empty());

    openWindow(2, [&](xthost::DialogSession& window) {
        EXPECT_EQ(window.item(kOpenWithPopUp)->rows.at(0).text,
                  GetParam().generation == 7 ? "No application found: 'CREA' (Default)"
                                             : "No application found (Default)");
        // Nothing opens it: one beep.
        window.click(kOpenButton);
    });
    // The empty application the window took from the picture is refused.
    for (size_t i = 1; i < desktop_.records().launches.size(); ++i)
        EXPECT_NE(desktop_.records().launches[i].result, macsys::DesktopError::none);
    EXPECT_EQ(desktop_.records().beeps, std::vector<short>{5});
}

// ---------------------------------------------------------------------------
// What only one generation's window has

TEST_P(WindowBuildTest, OnlyGeneration9HasTheConflictMessageAndEmphasisesTheCounter)
{
    start({kRowsCases[0].file, kRowsCases[2].file});
    openWindow(1, [&](xthost::DialogSession& window) {
        EXPECT_EQ(window.item(kConflictMessageItem) != nullptr, GetParam().generation >= 9);
        ASSERT_NE(window.item(kPositionCounterItem), nullptr);
        EXPECT_EQ(window.text(kPositionCounterItem), "Spread 1 - Image 1 of 2");
        // Text flags of the counter: bold in generation 9, cut to one line in 8.
        EXPECT_EQ(window.item(kPositionCounterItem)->shownTextFlags(),
                  GetParam().generation >= 9 ? 1 : 128);
    });
}

// ---------------------------------------------------------------------------
// Generation 7's classic window, opened by double-click

class ClassicWindowTest : public BuildTest {
protected:
    // Box 1 a TIFF picture, box 2 a pasted picture (no file on disk).
    void startClassic()
    {
        xthost::HostOptions options;
        options.generation = 7;
        makeHost(zptest::WithCallRecord(options));
        std::string json = R"({"layout": 1, "spreads": [{"boxes": [
            {"id": 1, "type": "picture", "frame": [100, 100, 200, 300],
             "picture": {"file": ")" +
                           kRowsCases[0].file + R"("}},
            {"id": 2, "type": "picture", "frame": [300, 100, 400, 300],
             "picture": {"pasted": {"width": 200, "height": 100}}}]}]})";
        xthost::LayoutError fault;
        auto layout = xthost::ParseLayout(json, temp().path() / "classic.json", &fault);
        ASSERT_TRUE(layout) << fault.message();
        host().openLayout(std::move(*layout));
        std::string error;
        ASSERT_TRUE(load(&error, "ZorvanePro35")) << error;
        host().workspace().screen().setClock(1000);
    }
};

// The older tool query answers 1 only with the content tool; the filter asks
// it with the mouse-down test, before the modifiers, window open or not.
TEST_P(ClassicWindowTest, OpensByDoubleClickWhileTheOlderToolQueryAnswers1)
{
    startClassic();
    const struct {
        SInt16 tool;
        int windows;
    } kTools[] = {{kXTToolContent, 1}, {kXTToolItem, 0}};
    for (const auto& c : kTools) {
        SCOPED_TRACE("tool " + std::to_string(c.tool));
        host().workspace().screen().setToolMode(c.tool);
        host().log().clear();
        EXPECT_EQ(doubleClick(1, [](xthost::DialogSession&) {}), c.windows);
        EXPECT_EQ(host().log().count("XTContentToolChosen"), 2u);
        EXPECT_EQ(host().log().count("XTGetToolMode"), 0u);
        host().workspace().screen().wait(60);
    }
}

TEST_P(ClassicWindowTest, ShowsThePictureInTheClassicWindow)
{
    startClassic();
    std::string path;
    ASSERT_EQ(
        doubleClick(
            1,
            [&](xthost::DialogSession& window) {
                EXPECT_EQ(window.text(kFileNameItem), "rgb-300dpi.tif");
                EXPECT_EQ(window.text(kFormatItem), "TIFF");
                EXPECT_EQ(window.text(kPictureKindItemOfWindow), "OK");
                EXPECT_EQ(window.text(kColourModeItem), "RGB");
                EXPECT_EQ(window.text(kResolutionItem).rfind("300 dpi", 0), 0u);
                EXPECT_EQ(window.text(kDimensionsItem).empty(), false);
                // The path pop-up's rows come from the picture record's path.
                const xthost::DialogItem* pathRows = window.item(4);
                ASSERT_NE(pathRows, nullptr);
                ASSERT_GE(pathRows->rows.size(), 2u);
                EXPECT_EQ(pathRows->rows[0].text, "rgb-300dpi.tif");
                // Styles 12, 1 and 5, and no colour on any item.
                const struct {
                    SInt32 item, style;
                } kStyles[] = {
                    {5, 12}, {14, 12}, {39, 12}, {kFileNameItem, 1}, {kPictureKindItemOfWindow, 1},
                    {40, 1}, {36, 5}};
                for (const auto& c : kStyles) {
                    ASSERT_NE(window.item(c.item), nullptr) << c.item;
                    EXPECT_EQ(window.item(c.item)->style, c.style) << c.item;
                }
                for (const auto& item : window.dialog().items)
                    EXPECT_FALSE(item.backColor.has_value()) << item.id;
                // No step buttons, counter or conflict message; item 17
                // shows the file's icon and cannot be clicked.
                for (SInt32 absent : {SInt32(41), SInt32(42), SInt32(kPositionCounterItem),
                                      SInt32(kConflictMessageItem)})
                    EXPECT_EQ(window.item(absent), nullptr) << absent;
                EXPECT_EQ(window.item(17)->imageOptions & kXDImageClickable, 0u);
                EXPECT_EQ(window.item(17)->picture, 0);
                // The Open-With pop-up ends in the browse row, entry 45.
                const xthost::DialogItem* openWith = window.item(31);
                ASSERT_NE(openWith, nullptr);
                ASSERT_FALSE(openWith->rows.empty());
                EXPECT_EQ(openWith->rows.back().text, "Other Application\u2026");
                // Reveal makes the FSSpec through generation 7's slot.
                window.click(12);
            }),
        1);
    // The window asked for its description by id alone, and for the
    // picture's file, bounds and date in the picture record.
    EXPECT_EQ(host().log().details("XTGetBoxPictureRecord"), std::vector<std::string>{"box 1"});
    EXPECT_EQ(host().log().count("XTGetFilePath"), 0u);
    EXPECT_EQ(host().log().count("XTGetPictureBounds"), 0u);
    // The kind's name comes as plain text, not as a host string.
    EXPECT_EQ(host().log().details("XTGetPictureKindText"), std::vector<std::string>{"0"});
    EXPECT_EQ(host().log().count("XTGetPictureKindName"), 0u);
    std::vector<std::string> specs = host().log().details("XTFSMakeFSSpecEX");
    ASSERT_EQ(specs.size(), 1u);
    EXPECT_EQ(specs[0].rfind("(generation-7 slot) ", 0), 0u) << specs[0];
    // Its host takes texts as length-prefixed strings: no host string made.
    EXPECT_EQ(host().log().count("XTCreateStringFromStr255"), 0u);
    EXPECT_EQ(host().log().count("XTMetalistAddText"), 0u);
    EXPECT_EQ(host().log().count("XTTextSetText"), 10u);  // the ten value rows
    EXPECT_GT(host().log().count("XTListSetRowText"), 2u);
}

// A picture without a file on disk shows the plug-in's picture 23335 in
// item 17 instead of an icon.
TEST_P(ClassicWindowTest, ShowsItsOwnPictureForAPictureWithoutAFile)
{
    startClassic();
    EXPECT_EQ(doubleClick(2,
                          [](xthost::DialogSession& window) {
                              EXPECT_EQ(window.item(17)->picture, 23335);
                              EXPECT_EQ(window.text(kFormatItem), "PICT");
                          }),
              1);
}

// The About window is the classic resource 23333; its OK button is a bevel
// button that closes it (XTButtonSetOptions(1, 2, 2)).
TEST_P(ClassicWindowTest, ShowsTheClassicAboutWindow)
{
    startClassic();
    xthost::FunctionDriver about;
    int shown = 0;
    EXPECT_EQ(doubleClick(1,
                          [&](xthost::DialogSession& window) {
                              // The About window opens inside the picture window's.
                              host().workspace().dialogs().setDriver(&about);
                              about.on(23333, [&](xthost::DialogSession& box) {
                                  ++shown;
                                  ASSERT_NE(box.item(1), nullptr);
                                  EXPECT_EQ(box.item(1)->look, kXDButtonBevel);
                                  EXPECT_EQ(box.item(1)->buttonKind, kXDButtonCloses);
                                  EXPECT_EQ(box.item(3)->picture, 23336);
                                  EXPECT_NE(box.text(2).find("Tolme Zorvane Pro 3.5"),
                                            std::string::npos);
                              });
                              window.click(kAboutButtonOfWindow);
                          }),
              1);
    EXPECT_EQ(shown, 1);
}

// The preferences file's name is entry 44 of the classic string list, given
// to the host as it stands.
TEST_P(ClassicWindowTest, ClosingTheWindowWritesThePreferencesFile)
{
    startClassic();
    EXPECT_EQ(doubleClick(1, [](xthost::DialogSession&) {}), 1);
    std::filesystem::path prefs = namedFilesFolder() / "Tolme Zorvane Pro Preferences";
    ASSERT_TRUE(std::filesystem::exists(prefs));
    EXPECT_EQ(std::filesystem::file_size(prefs), 2296u);
    std::vector<std::string> opened = host().log().details("XTOpenNamedFile");
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), "Tolme Zorvane Pro Preferences -> 0");
}

// ---------------------------------------------------------------------------
// xthost with each build

// Runs an xthost command line (its arguments are the test's own, without
// quotes to escape) with the per-user files in `configHome`; standard error
// joins standard output.
CommandOutput RunXthost(const std::string& arguments, const std::filesystem::path& configHome)
{
    return zptest::RunCommand("XDG_CONFIG_HOME=" + zptest::Quote(configHome.string()) + " " +
                              zptest::ProgramCommand(ZP_BINARY_DIR "/bin/xthost") + " " +
                              arguments + " 2>&1");
}

TEST_P(BuildTest, XthostLoadRunsTheHostOfTheBundlesGeneration)
{
    std::string plugin = PluginModulePath(GetParam().name).string();
    std::filesystem::path config = temp().path() / "config";
    CommandOutput loaded = RunXthost("load --plugin " + plugin, config);
    EXPECT_EQ(loaded.status, 0) << loaded.out;
    EXPECT_NE(loaded.out.find("(host generation " + std::to_string(GetParam().generation) + ")"),
              std::string::npos)
        << loaded.out;
    EXPECT_NE(loaded.out.find("set-up     result 0x00000000"), std::string::npos) << loaded.out;
    // Told to run as another generation, the host refuses the build.
    int other = GetParam().generation == 9 ? 8 : 9;
    CommandOutput refused =
        RunXthost("load --plugin " + plugin + " --generation " + std::to_string(other), config);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("activation failed with 0x51000401"), std::string::npos)
        << refused.out;
}

// Generation 7's build opens its window for inspect by double-click; its
// date row is its own form, every other row the reference build's. The
// desktop is the test's own, with an application for both pictures: where
// none opens a picture, generation 7 names the file's creator and the
// others name nothing, and the machine's own applications vary.
TEST_P(BuildTest, XthostInspectShowsTheReferenceBuildsRows)
{
    using Scope = macsys::XdgSandbox::Scope;
    macsys::XdgSandbox& sandbox = desktop_.Sandbox();
    sandbox.WriteDesktopEntry(
        Scope::userData, "viewer.desktop",
        zptest::ApplicationEntry("Picture Viewer", "/bin/true %f", "image/tiff;image/jpeg;"));
    sandbox.WriteMimeApps(Scope::userConfig, "[Default Applications]\nimage/tiff=viewer.desktop\n"
                                             "image/jpeg=viewer.desktop\n");
    auto inspect = [&](const char* build) {
        std::vector<std::string> argv = zptest::ProgramWords(ZP_BINARY_DIR "/bin/xthost");
        argv.insert(argv.end(), {"inspect", "--json", "--plugin", PluginModulePath(build).string(),
                                 kRowsCases[1].file, kRowsCases[2].file});
        return zptest::RunProgram(argv, sandbox.Environment()).value_or("xthost failed");
    };
    auto withoutDate = [](const std::string& json) {
        return std::regex_replace(json, std::regex(R"("modified":"[^"]*",)"), "");
    };
    std::string shown = inspect(GetParam().name);
    std::string reference = inspect(zptest::kDefaultBuild);
    EXPECT_NE(shown.find("\"fileName\":\"rgb-300dpi-lzw.tif\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"fileName\":\"gray-200dpi.jpg\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"application\":\"Picture Viewer (Default)\""), std::string::npos)
        << shown;
    EXPECT_EQ(withoutDate(shown), withoutDate(reference));
}

TEST_P(WindowBuildTest, XthostRunsTheSampleSession)
{
    std::string snapshots = (temp().path() / "snapshots").string();
    std::filesystem::create_directories(snapshots);
    CommandOutput session =
        RunXthost("run " ZP_SOURCE_DIR "/examples/sample-layout.json --plugin " +
                      PluginModulePath(GetParam().name).string() +
                      " --script " ZP_SOURCE_DIR "/examples/demo.session --snapshot " + snapshots,
                  temp().path() / "config");
    EXPECT_EQ(session.status, 0) << session.out;
    EXPECT_NE(session.out.find("window 23334 closed"), std::string::npos);
    EXPECT_EQ(session.out.find("misuse"), std::string::npos) << session.out;
}

// The classic session of the examples: every window it opens, and its
// snapshots written.
TEST_P(ClassicWindowTest, XthostRunsTheClassicSession)
{
    std::filesystem::path snapshots = temp().path() / "snapshots";
    std::filesystem::create_directories(snapshots);
    CommandOutput session = RunXthost(
        "run " ZP_SOURCE_DIR "/examples/sample-layout.json --plugin " +
            PluginModulePath("ZorvanePro35").string() +
            " --script " ZP_SOURCE_DIR "/examples/classic.session --snapshot " + snapshots.string(),
        temp().path() / "config");
    EXPECT_EQ(session.status, 0) << session.out;
    int windows = 0;
    for (auto at = session.out.find("window 23334 closed"); at != std::string::npos;
         at = session.out.find("window 23334 closed", at + 1))
        ++windows;
    EXPECT_EQ(windows, 3) << session.out;
    EXPECT_EQ(session.out.find("misuse"), std::string::npos) << session.out;
    for (const char* name : {"classic-01-cover-tiff", "classic-02-pasted-picture",
                             "classic-03-missing-picture", "classic-04-about"})
        EXPECT_GT(std::filesystem::file_size(snapshots / (std::string(name) + ".png")), 0u) << name;
}

INSTANTIATE_TEST_SUITE_P(EveryBuild, BuildTest, ::testing::ValuesIn(kBuilds), zptest::CaseName());
INSTANTIATE_TEST_SUITE_P(EveryBuild, SharedBuildTest, ::testing::ValuesIn(kBuilds),
                         zptest::CaseName());
INSTANTIATE_TEST_SUITE_P(LaterBuilds, LaterBuildTest, ::testing::ValuesIn(MenuBuilds()),
                         zptest::CaseName());
INSTANTIATE_TEST_SUITE_P(Generation7, Generation7BuildTest,
                         ::testing::ValuesIn(zptest::BuildsFor([](int g) { return g == 7; })),
                         zptest::CaseName());
INSTANTIATE_TEST_SUITE_P(MenuBuilds, WindowBuildTest, ::testing::ValuesIn(MenuBuilds()),
                         zptest::CaseName());
INSTANTIATE_TEST_SUITE_P(Generation7, ClassicWindowTest,
                         ::testing::Values(Build{"ZorvanePro35", 7}), zptest::CaseName());

}  // namespace
