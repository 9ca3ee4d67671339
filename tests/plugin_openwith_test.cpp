// The Open-With pop-up of the picture window (item 31) and its check box
// (item 32): the rows, the picked applications kept in the preferences,
// and what the Open button launches, through the dialog driver.
#include <gtest/gtest.h>

#include <platform/HFSPaths.h>

#include <cstring>
#include <filesystem>

#include "apps/Preferences.h"
#include "inspect/PictureInfo.h"
#include "support/CaseName.h"
#include "support/PictureWindow.h"
#include "support/desktop_sandbox.h"
#include "support/session_bus.h"

namespace {

using Scope = macsys::XdgSandbox::Scope;
using zptest::Layout;
using zptest::PictureBox;

const std::string kTIFF = ZP_FIXTURES_DIR "/inspect/rgb-300dpi.tif";
const std::string kJPEG = ZP_FIXTURES_DIR "/inspect/gray-200dpi.jpg";

// The default row's text is the application's display name with " (Default)" added.
const char kDefaultRow[] = "Picture Viewer (Default)";
const char kBrowseRow[] = "Other Application\u2026";
// How Rows() shows a separator.
const char kSeparator[] = "---";

using RowTexts = std::vector<std::string>;

// Gives the file name in the spec, such as "Painter.desktop", where the pop-up row shows
// "Painter".
std::string Name(const FSSpec& spec)
{
    return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
}

// Registers viewer.desktop as the default for both TIFF and JPEG, so the default row stays the
// same when a test steps from the TIFF picture to the JPEG one. Picked applications are separate
// entries that App() writes.
class OpenWithTest : public zptest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        auto& sandbox = desktop_.Sandbox();
        sandbox.WriteDesktopEntry(
            Scope::userData, "viewer.desktop",
            zptest::ApplicationEntry("Picture Viewer", "true %f", "image/tiff;image/jpeg;"));
        sandbox.WriteMimeApps(Scope::userConfig,
                              "[Default Applications]\nimage/tiff=viewer.desktop\n"
                              "image/jpeg=viewer.desktop\n");
    }

    // An application the user can browse to: a desktop entry `file` (named
    // `name`) in `folder` of the sandbox.
    std::string App(const std::string& name, const std::string& folder = "picked",
                    std::string file = "")
    {
        // The file name can be given apart from the shown name, which lets two applications in
        // different folders share one file name.
        if (file.empty())
            file = name + ".desktop";
        return desktop_.Sandbox().WriteFile(folder + "/" + file,
                                            zptest::ApplicationEntry(name, "true %f"));
    }

    static FSSpec SpecOf(const std::string& path)
    {
        FSSpec spec;
        // Zeroed first, so the bytes after the name are defined, and a failed conversion gives an
        // empty spec rather than stray memory.
        std::memset(&spec, 0, sizeof spec);
        EXPECT_EQ(macsys::FSSpecFromPosixPath(path, &spec), noErr) << path;
        return spec;
    }

    // Keeps the applications as picked before, oldest first.
    static void Keep(const std::vector<std::string>& apps)
    {
        // Writes straight into the preferences in memory. Call it after start(), which reads the
        // preferences anew, and before openWindow(), which builds the rows from them. The list
        // must not be longer than kPostAppListMax.
        for (size_t i = 0; i < apps.size(); ++i)
            G_USERPREFS.postAppList[i] = SpecOf(apps[i]);
        G_USERPREFS.postAppCount = SInt16(apps.size());
    }

    // Separators are rows of their own and count in the row numbers: with one picked application,
    // row 0 is the default, 2 the application and 4 the browse row.
    static RowTexts Rows(const xthost::DialogSession& window)
    {
        RowTexts texts;
        for (const xthost::ListRow& row : window.item(kOpenWithPopUp)->rows)
            texts.push_back(row.separator ? kSeparator : row.text);
        return texts;
    }
    static SInt32 Selected(const xthost::DialogSession& window)
    {
        return window.item(kOpenWithPopUp)->selectedRow;
    }

    // Chooses the browse row, the chooser answering `path` (or cancel).
    void Browse(xthost::DialogSession& window, const std::string& path)
    {
        // The answer has to be queued before the row is chosen, because the chooser runs while
        // that choice is being handled. An empty path stands for cancel.
        if (path.empty())
            desktop_.QueueChooserCancel();
        else
            desktop_.QueueChooserAnswer(path);
        ASSERT_TRUE(window.choose(kOpenWithPopUp, kBrowseRow));
    }
};

TEST_F(OpenWithTest, AnEmptyListGivesTheDefaultASeparatorAndTheBrowseRow)
{
    start(Layout({PictureBox(1, kTIFF)}));
    openWindow(1, [&](xthost::DialogSession& window) {
        EXPECT_EQ(Rows(window), (RowTexts{kDefaultRow, kSeparator, kBrowseRow}));
        EXPECT_EQ(Selected(window), 0);
        // The plug-in keeps its own copy of the selected row, to go back to after a cancelled
        // browse, so the tests check it along with the pop-up's.
        EXPECT_EQ(G_LASTOPENWITHSELECTEDROW, 0);
        EXPECT_FALSE(window.item(kAlwaysOpenWithCheckBox)->enabled());
        // Compares the full FSSpec, including the bytes after the name, so openWithApp has to be
        // an exact copy of the picture's own application.
        EXPECT_EQ(std::memcmp(&G_USERPREFS.openWithApp, &G_INFO.applicationSpec, sizeof(FSSpec)),
                  0);
    });
}

TEST_F(OpenWithTest, BrowsingAddsTheFirstPickedApplicationAndSelectsIt)
{
    const std::string painter = App("Painter");
    start(Layout({PictureBox(1, kTIFF)}));
    openWindow(1, [&](xthost::DialogSession& window) {
        Browse(window, painter);
        // The first picked application brings a second separator with it: the list grows from
        // three rows to five.
        EXPECT_EQ(Rows(window),
                  (RowTexts{kDefaultRow, kSeparator, "Painter", kSeparator, kBrowseRow}));
        EXPECT_EQ(Selected(window), 2);
        EXPECT_EQ(G_LASTOPENWITHSELECTEDROW, 2);
        EXPECT_EQ(G_USERPREFS.postAppCount, 1);
        EXPECT_EQ(Name(G_USERPREFS.postAppList[0]), "Painter.desktop");
        EXPECT_EQ(Name(G_USERPREFS.openWithApp), "Painter.desktop");
        EXPECT_EQ(UInt32(G_USERPREFS.openWithAppInfo.fdType), FOUR_CHAR_CODE("APPL"));
        EXPECT_TRUE(window.item(kAlwaysOpenWithCheckBox)->enabled());

        // Open launches the picked application with the picture.
        ASSERT_TRUE(window.click(kOpenButton));
        ASSERT_EQ(desktop_.records().launches.size(), 1u);
        // The window still has the picked row selected, so Open must use Painter and not the
        // viewer registered for TIFF.
        EXPECT_EQ(desktop_.records().launches[0].entryPath, painter);
        EXPECT_EQ(desktop_.records().launches[0].document, kTIFF);
    });
    EXPECT_TRUE(beeps().empty());
}

TEST_F(OpenWithTest, ACancelledBrowseGoesBackToTheRowChosenBefore)
{
    const std::string painter = App("Painter");
    start(Layout({PictureBox(1, kTIFF)}));
    openWindow(1, [&](xthost::DialogSession& window) {
        Browse(window, painter);
        // A picked application's row: the check box stays enabled.
        Browse(window, "");
        EXPECT_EQ(Selected(window), 2);
        EXPECT_TRUE(window.item(kAlwaysOpenWithCheckBox)->enabled());

        ASSERT_TRUE(window.choose(kOpenWithPopUp, 0));
        const FSSpec chosen = G_USERPREFS.openWithApp;
        Browse(window, "");
        EXPECT_EQ(Selected(window), 0);
        EXPECT_EQ(G_LASTOPENWITHSELECTEDROW, 0);
        EXPECT_EQ(std::memcmp(&G_USERPREFS.openWithApp, &chosen, sizeof chosen), 0);
        EXPECT_EQ(Rows(window).size(), 5u);
        // The default row's check box is disabled again, and unchecked: it
        // cannot be ticked to keep an application that was never chosen.
        EXPECT_FALSE(window.item(kAlwaysOpenWithCheckBox)->enabled());
        EXPECT_FALSE(G_ALWAYSOPENWITH);
    });
}

// The browse row picks applications only: anything else is refused with its
// reason, and the plug-in sees what it sees of a cancelled browse (the list,
// `openWithApp` and the row as before, no beep).
struct RefusedPick {
    const char* name;
    const char* relative;  // written into the sandbox; a trailing '/' makes a folder
    const char* contents;
    unsigned mode;
    const char* why;  // part of the reason given
};

void PrintTo(const RefusedPick& c, std::ostream* os) { *os << c.name; }

class RefusedPickTest : public OpenWithTest, public ::testing::WithParamInterface<RefusedPick> {};

TEST_P(RefusedPickTest, LeavesTheListAsItWas)
{
    const RefusedPick& c = GetParam();
    const std::string painter = App("Painter");
    std::string pick;
    if (std::string(c.relative).back() == '/') {
        pick = desktop_.Sandbox().Root() + "/" + c.relative;
        std::filesystem::create_directories(pick);
        pick.pop_back();
    } else {
        pick = desktop_.Sandbox().WriteFile(c.relative, c.contents, c.mode);
    }
    start(Layout({PictureBox(1, kTIFF)}));
    Keep({painter});
    openWindow(1, [&](xthost::DialogSession& window) {
        ASSERT_TRUE(window.choose(kOpenWithPopUp, 2));
        const UserPrefs before = G_USERPREFS;
        Browse(window, pick);
        EXPECT_EQ(Rows(window),
                  (RowTexts{kDefaultRow, kSeparator, "Painter", kSeparator, kBrowseRow}));
        EXPECT_EQ(Selected(window), 2);
        EXPECT_EQ(G_LASTOPENWITHSELECTEDROW, 2);
        EXPECT_EQ(std::memcmp(&G_USERPREFS, &before, sizeof before), 0);
        ASSERT_EQ(desktop_.records().refusals.size(), 1u);
        EXPECT_EQ(desktop_.records().refusals[0].path, pick);
        EXPECT_NE(desktop_.records().refusals[0].why.find(c.why), std::string::npos)
            << desktop_.records().refusals[0].why;
    });
    EXPECT_TRUE(beeps().empty());
}

const RefusedPick kRefusedPicks[] = {
    {"APicture", "picked/photo.tif", "II*\0\x08\0\0\0", 0644,
     "neither a desktop entry nor an executable program"},
    {"APictureWithTheExecuteBit", "picked/photo.tif", "II*\0\x08\0\0\0", 0755,
     "executable but no program"},
    {"AFolder", "picked/Tools/", "", 0, "it is a folder"},
    {"ALinkEntry", "picked/site.desktop",
     "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org/\n", 0644,
     "Type=Link, not Application"},
    {"AnEntryWithoutName", "picked/nameless.desktop",
     "[Desktop Entry]\nType=Application\nExec=true %f\n", 0644, "has no Name"},
    {"AHiddenEntry", "picked/gone.desktop",
     "[Desktop Entry]\nType=Application\nName=Gone\nExec=true %f\nHidden=true\n", 0644, "Hidden"},
    {"AnEntryWithoutExec", "picked/noexec.desktop",
     "[Desktop Entry]\nType=Application\nName=Nothing\n", 0644, "no Exec line"},
    {"AnEntryThatIsNoKeyFile", "picked/broken.desktop", "Exec=true\n", 0644,
     "not a readable desktop entry"},
};

INSTANTIATE_TEST_SUITE_P(Picks, RefusedPickTest, ::testing::ValuesIn(kRefusedPicks),
                         zptest::CaseName());

// An executable program is an application: it enters the list, and Open
// runs it with the picture as its one argument.
TEST_F(OpenWithTest, AnExecutableProgramIsPickedAndRunWithThePicture)
{
    const std::string program =
        desktop_.Sandbox().WriteFile("bin/paint-tool", "#!/bin/sh\nexit 0\n", 0755);
    start(Layout({PictureBox(1, kTIFF)}));
    openWindow(1, [&](xthost::DialogSession& window) {
        Browse(window, program);
        EXPECT_EQ(Rows(window),
                  (RowTexts{kDefaultRow, kSeparator, "paint-tool", kSeparator, kBrowseRow}));
        EXPECT_EQ(G_USERPREFS.postAppCount, 1);
        ASSERT_TRUE(window.click(kOpenButton));
        ASSERT_EQ(desktop_.records().launches.size(), 1u);
        EXPECT_EQ(desktop_.records().launches[0].argv, (std::vector<std::string>{program, kTIFF}));
    });
    EXPECT_TRUE(desktop_.records().refusals.empty());
    EXPECT_TRUE(beeps().empty());
}

TEST_F(OpenWithTest, PickedApplicationsDeletedFromDiskAreDropped)
{
    const std::string painter = App("Painter"), editor = App("Editor"), viewer = App("Sketcher");
    start(Layout({PictureBox(1, kTIFF), PictureBox(2, kJPEG)}));
    Keep({painter, editor, viewer});
    // Deleted after Keep(), so the preferences hold a spec whose file is gone by the time the
    // window opens.
    std::filesystem::remove(editor);
    openWindow(1, [&](xthost::DialogSession& window) {
        // The others keep their order.
        EXPECT_EQ(Rows(window), (RowTexts{kDefaultRow, kSeparator, "Painter", "Sketcher",
                                          kSeparator, kBrowseRow}));
        EXPECT_EQ(G_USERPREFS.postAppCount, 2);
        // The list is closed up as well as shortened: Sketcher moves from place 2 to place 1,
        // leaving no gap that the count would cut off.
        EXPECT_EQ(Name(G_USERPREFS.postAppList[1]), "Sketcher.desktop");

        // Every one of them gone: shown as an empty list.
        std::filesystem::remove(painter);
        std::filesystem::remove(viewer);
        // Stepping to box 2 makes the window go through the kept list again, which is when the two
        // deletions show.
        ASSERT_TRUE(window.click(kStepForwardButton));
        EXPECT_EQ(Rows(window), (RowTexts{kDefaultRow, kSeparator, kBrowseRow}));
        EXPECT_EQ(G_USERPREFS.postAppCount, 0);
    });
}

// Applications are matched by file name. Both Painter files are called Painter.desktop, one in
// "old" and one in "new", so the second takes over place 0 even though its shown name is "Painter
// (new)".
TEST_F(OpenWithTest, PickingANameAlreadyKeptReplacesItsPlaceWithoutANewRow)
{
    const std::string first = App("Painter", "old"), second = App("Editor");
    const std::string moved = App("Painter (new)", "new", "Painter.desktop");
    start(Layout({PictureBox(1, kTIFF)}));
    Keep({first, second});
    openWindow(1, [&](xthost::DialogSession& window) {
        // Selects Editor first, so that the selection has to move for row 2 to be right
        // afterwards.
        ASSERT_TRUE(window.choose(kOpenWithPopUp, 3));  // Editor
        Browse(window, moved);
        EXPECT_EQ(Rows(window),
                  (RowTexts{kDefaultRow, kSeparator, "Painter", "Editor", kSeparator, kBrowseRow}))
            << "the row keeps its text";
        EXPECT_EQ(Selected(window), 2);
        EXPECT_EQ(G_USERPREFS.postAppCount, 2);
        // With equal names, the parent folder's ID is what tells the two specs apart.
        EXPECT_EQ(SInt32(G_USERPREFS.postAppList[0].parID), SInt32(SpecOf(moved).parID));
        EXPECT_NE(SInt32(G_USERPREFS.postAppList[0].parID), SInt32(SpecOf(first).parID));
    });
}

TEST_F(OpenWithTest, AThirtyFirstApplicationDropsTheOldest)
{
    std::vector<std::string> apps;
    for (int i = 1; i <= kPostAppListMax; ++i)
        apps.push_back(App("App " + std::to_string(i)));
    const std::string newest = App("Newest");
    start(Layout({PictureBox(1, kTIFF)}));
    Keep(apps);
    openWindow(1, [&](xthost::DialogSession& window) {
        // The four extra rows are the default, the browse row and the two separators.
        ASSERT_EQ(Rows(window).size(), size_t(kPostAppListMax + 4));
        Browse(window, newest);
        RowTexts rows = Rows(window);
        ASSERT_EQ(rows.size(), size_t(kPostAppListMax + 4));
        // Picked applications start at row 2. With "App 1" dropped, "App 2" moves up into that row
        // and the newest one takes the last, kPostAppListMax + 1, so the row count stays the same.
        EXPECT_EQ(rows[2], "App 2");
        EXPECT_EQ(rows[kPostAppListMax + 1], "Newest");
        EXPECT_EQ(Selected(window), kPostAppListMax + 1);
        EXPECT_EQ(G_USERPREFS.postAppCount, kPostAppListMax);
        EXPECT_EQ(Name(G_USERPREFS.postAppList[0]), "App 2.desktop");
        EXPECT_EQ(Name(G_USERPREFS.postAppList[kPostAppListMax - 1]), "Newest.desktop");
    });
}

TEST_F(OpenWithTest, ChoosingTheDefaultRowDisablesAndUnchecksTheCheckBox)
{
    const std::string painter = App("Painter");
    start(Layout({PictureBox(1, kTIFF)}));
    Keep({painter});
    openWindow(1, [&](xthost::DialogSession& window) {
        ASSERT_TRUE(window.choose(kOpenWithPopUp, 2));
        EXPECT_TRUE(window.item(kAlwaysOpenWithCheckBox)->enabled());
        EXPECT_EQ(Name(G_USERPREFS.openWithApp), "Painter.desktop");
        EXPECT_EQ(UInt32(G_USERPREFS.openWithAppInfo.fdType), FOUR_CHAR_CODE("APPL"));
        ASSERT_TRUE(window.click(kAlwaysOpenWithCheckBox));
        // The click has to reach the plug-in's flag as well as the check box, since choosing the
        // default row must clear both.
        EXPECT_TRUE(G_ALWAYSOPENWITH);

        ASSERT_TRUE(window.choose(kOpenWithPopUp, 0));
        EXPECT_FALSE(window.item(kAlwaysOpenWithCheckBox)->enabled());
        EXPECT_EQ(window.item(kAlwaysOpenWithCheckBox)->value, 0);
        EXPECT_FALSE(G_ALWAYSOPENWITH);
        // openWithApp is the picture's own application again, so nothing of Painter is left behind
        // in the preferences.
        EXPECT_EQ(std::memcmp(&G_USERPREFS.openWithApp, &G_INFO.applicationSpec, sizeof(FSSpec)),
                  0);
    });
}

// Stepping to another picture keeps the chosen application only while the
// check box is checked.
struct StepKeepsCase {
    const char* name;
    bool checked;
    // 2 is the row of the one kept application, 0 the default row.
    SInt32 rowAfter;
    // A file name as Name() gives it, not the text of a row.
    const char* openWithAfter;
};
// Lets GoogleTest print the case's name instead of the bytes of the struct.
void PrintTo(const StepKeepsCase& c, std::ostream* os) { *os << c.name; }

class StepKeepsChoiceTest : public OpenWithTest,
                            public ::testing::WithParamInterface<StepKeepsCase> {};

// Chooses Painter for the first picture, steps to the second and looks at what is left. Checked,
// row 2 and Painter stay. Unchecked, the window falls back to row 0 and to viewer.desktop, the
// default for the JPEG, and the check box is disabled again.
TEST_P(StepKeepsChoiceTest, OnlyACheckedBoxKeepsTheChoice)
{
    const StepKeepsCase& c = GetParam();
    const std::string painter = App("Painter");
    start(Layout({PictureBox(1, kTIFF) + ", " + PictureBox(2, kJPEG)}));
    Keep({painter});
    openWindow(1, [&](xthost::DialogSession& window) {
        ASSERT_TRUE(window.choose(kOpenWithPopUp, 2));
        if (c.checked) {
            ASSERT_TRUE(window.click(kAlwaysOpenWithCheckBox));
        }
        ASSERT_TRUE(window.click(kStepForwardButton));
        // Makes sure that the step really happened; without it, the unchanged row of the checked
        // case would prove nothing.
        ASSERT_EQ(G_INFO.boxID, 2u);
        EXPECT_EQ(Selected(window), c.rowAfter);
        EXPECT_EQ(G_LASTOPENWITHSELECTEDROW, c.rowAfter);
        EXPECT_EQ(Name(G_USERPREFS.openWithApp), c.openWithAfter);
        EXPECT_EQ(window.item(kAlwaysOpenWithCheckBox)->value, c.checked ? 1 : 0);
        EXPECT_EQ(window.item(kAlwaysOpenWithCheckBox)->enabled(), c.checked);
    });
}

INSTANTIATE_TEST_SUITE_P(CheckBox32, StepKeepsChoiceTest,
                         ::testing::Values(StepKeepsCase{"Checked", true, 2, "Painter.desktop"},
                                           StepKeepsCase{"NotChecked", false, 0, "viewer.desktop"}),
                         zptest::CaseName());

// The picture's application is D-Bus-activatable and already running: Open
// hands it the picture over the session bus, and starts no second copy.
TEST_F(OpenWithTest, ARunningDBusActivatableApplicationGetsThePicture)
{
    // Declared before the fake application, so the bus is up when the application connects and
    // goes away only after it.
    zptest::ScopedSessionBus bus(temp().path().string());
    if (!bus.ok())
        GTEST_SKIP() << "dbus-daemon could not start a private bus";
    // The bus name equals the desktop entry's file name without ".desktop", as D-Bus activation
    // requires, and the object path is that name with slashes for dots.
    zptest::FakeApplication running(bus.Address(), "org.zorvane.TestViewer",
                                    "/org/zorvane/TestViewer");
    ASSERT_TRUE(running.ok());
    auto& sandbox = desktop_.Sandbox();
    const zptest::ArgvRecorder recorder = zptest::WriteArgvRecorder(sandbox, "viewer");
    // The entry has both ways to start: DBusActivatable=true and a command line that runs the
    // recorder. If the command line were used, the recorder would show it.
    sandbox.WriteDesktopEntry(Scope::userData, "org.zorvane.TestViewer.desktop",
                              zptest::ApplicationEntry("Test Viewer", recorder.program + " %f",
                                                       "image/tiff;", "DBusActivatable=true\n"));
    sandbox.WriteMimeApps(Scope::userConfig,
                          "[Default Applications]\nimage/tiff=org.zorvane.TestViewer.desktop\n");
    // The launch has to be carried out for real here, since a recorded one would not reach the
    // running application.
    desktop_.SetRealLaunches(true);
    start(Layout({PictureBox(1, kTIFF)}));
    openWindow(1, [&](xthost::DialogSession& window) {
        EXPECT_EQ(window.item(kOpenWithPopUp)->rows[0].text, "Test Viewer (Default)");
        ASSERT_TRUE(window.click(kOpenButton));
    });
    // The call arrives from another connection, so the test waits for it, for up to ten seconds.
    const auto call = running.WaitForCall(std::chrono::seconds(10));
    EXPECT_EQ(call.method, "Open");
    // The Open method takes URIs rather than paths, so the expected value is converted. GLib
    // allocates the string, hence the g_free below.
    gchar* uri = g_filename_to_uri(kTIFF.c_str(), nullptr, nullptr);
    EXPECT_EQ(call.strings, std::vector<std::string>{uri});
    g_free(uri);
    // That nothing was started can only be seen by waiting a while: half a second must pass
    // without an argv being recorded.
    EXPECT_EQ(zptest::TakeArgv(recorder, std::chrono::milliseconds(500)), std::nullopt)
        << "a second copy was started";
    EXPECT_TRUE(beeps().empty());
}

TEST_F(OpenWithTest, TheKeptListSurvivesARestartThroughThePreferencesFile)
{
    const std::string painter = App("Painter"), editor = App("Editor");
    start(Layout({PictureBox(1, kTIFF)}));
    openWindow(1, [&](xthost::DialogSession& window) {
        Browse(window, painter);
        // Picked last, so Editor is the application in openWithApp at the restart, while the list
        // keeps the order of picking.
        Browse(window, editor);
    });
    // A new host over the same preferences folder reads them at set-up.
    std::memset(&G_USERPREFS, 0, sizeof G_USERPREFS);
    // The globals have just been zeroed, so whatever they hold after this start was read from the
    // file.
    start(Layout({PictureBox(1, kTIFF)}));
    EXPECT_EQ(G_USERPREFS.postAppCount, 2);
    EXPECT_EQ(Name(G_USERPREFS.openWithApp), "Editor.desktop");
    openWindow(1, [&](xthost::DialogSession& window) {
        EXPECT_EQ(Rows(window),
                  (RowTexts{kDefaultRow, kSeparator, "Painter", "Editor", kSeparator, kBrowseRow}));
    });
}

// A record whose list names one application several times (written by
// hand, or by an older build) shows each name once: the first entry of a
// name keeps its place, and the list saved next holds no duplicate.
TEST_F(OpenWithTest, ALoadedListKeepsTheFirstEntryOfEachName)
{
    const std::string painter = App("Painter"), editor = App("Editor");
    const std::string painterElsewhere = App("Painter", "elsewhere");
    start(Layout({PictureBox(1, kTIFF)}));
    Keep({painter, editor, painter, painterElsewhere, editor, painter});
    ASSERT_EQ(SavePreferences(), noErr);

    std::memset(&G_USERPREFS, 0, sizeof G_USERPREFS);
    start(Layout({PictureBox(1, kTIFF)}));
    ASSERT_EQ(G_USERPREFS.postAppCount, 2);
    const FSSpec first = SpecOf(painter), second = SpecOf(editor);
    EXPECT_EQ(std::memcmp(&G_USERPREFS.postAppList[0], &first, sizeof first), 0);
    EXPECT_EQ(std::memcmp(&G_USERPREFS.postAppList[1], &second, sizeof second), 0);
    openWindow(1, [&](xthost::DialogSession& window) {
        EXPECT_EQ(Rows(window),
                  (RowTexts{kDefaultRow, kSeparator, "Painter", "Editor", kSeparator, kBrowseRow}));
    });
}

}  // namespace
