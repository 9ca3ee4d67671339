// The path pop-up of the picture window (item 4) and revealing the picture
// file or a folder above it (the pop-up's rows and the Reveal button,
// item 12): through the dialog driver, over the recording desktop and over
// a real file manager service on a private session bus.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <platform/AEStore.h>
#include <platform/HFSPaths.h>
#include <platform/MacRoman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "inspect/PictureInfo.h"
#include "support/PictureWindow.h"
#include "support/session_bus.h"

namespace {

namespace fs = std::filesystem;
using zptest::Layout;
using zptest::PictureBox;
using Strings = std::vector<std::string>;

const std::string kTIFF = ZP_FIXTURES_DIR "/inspect/rgb-300dpi.tif";
// The longest wait for a request that should arrive. It ends early on success, whereas a check
// that nothing arrives waits its full time and so uses a much shorter limit.
constexpr auto kWait = std::chrono::seconds(10);

// The texts of the pop-up's rows from top to bottom. The item is dereferenced unchecked, so the
// window must contain the pop-up.
Strings PathRows(const xthost::DialogSession& window)
{
    Strings texts;
    for (const xthost::ListRow& row : window.item(kPathPopUp)->rows)
        texts.push_back(row.text);
    return texts;
}

// The HFS path of an existing item, split at its colons.
Strings HFSComponents(const fs::path& item)
{
    // The result runs from the volume down to the item. A failed conversion is reported but does
    // not stop the function, which then splits whatever the string holds; an empty string gives
    // one empty component.
    std::string hfs;
    EXPECT_EQ(macsys::HFSPathFromPosixPath(item.string(), &hfs), noErr) << item;
    Strings components;
    std::string::size_type begin = 0;
    // For "V:Shots:a.tif" the first colon, at 1, yields "V" and moves begin to 2; the next, at 7,
    // yields "Shots" and moves begin to 8. The loop then ends with "a.tif" still to be added.
    for (auto colon = hfs.find(':'); colon != std::string::npos; colon = hfs.find(':', begin)) {
        // Each part is converted after the split, because the pop-up's rows are compared as UTF-8
        // while the HFS path is in Mac Roman.
        components.push_back(macsys::MacRomanToUTF8(hfs.substr(begin, colon - begin)));
        begin = colon + 1;
    }
    // No colon follows the last component, so the loop never reaches it.
    components.push_back(macsys::MacRomanToUTF8(hfs.substr(begin)));
    return components;
}

class RevealTest : public zptest::WindowTest {
protected:
    // A copy of the TIFF fixture at `relative` under the test's folder.
    fs::path Picture(const std::string& relative)
    {
        std::ifstream in(kTIFF, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The file has to be written first, since canonical fails on a missing path. Resolving
        // links here lets tests compare revealed paths as plain strings and climb with
        // parent_path.
        return fs::canonical(temp().write(relative, bytes));
    }

    // Reports a change of the path pop-up with its selected row as it is.
    static void PathPopUpChanged() { Send(kXDMsgItemEvent, kPathPopUp, kXDEventValueChanged); }

    // A reference to the live record, so a call after each click or choice sees the reveals made
    // up to then.
    const Strings& reveals() const { return desktop_.records().reveals; }
};

TEST_F(RevealTest, ThePathPopUpListsTheFileAndEachFolderUpToTheVolume)
{
    const fs::path file = Picture("Pictures/Shots/a.tif");
    start(Layout({PictureBox(1, file.string())}));
    openWindow(1, [&](xthost::DialogSession& window) {
        // HFS order is volume first and the pop-up lists the file first, hence the reversal.
        Strings expected = HFSComponents(file);
        std::reverse(expected.begin(), expected.end());
        // The file, its two folders and the volume make at least four. The check also guards the
        // indexing below.
        ASSERT_GE(expected.size(), 4u);
        EXPECT_EQ(PathRows(window), expected);
        EXPECT_EQ(expected[0], "a.tif");
        EXPECT_EQ(expected[1], "Shots");
        // Rows count from zero, so the window opens with the volume, the last row, selected.
        EXPECT_EQ(window.item(kPathPopUp)->selectedRow, SInt32(expected.size() - 1));
    });
}

TEST_F(RevealTest, EachRowRevealsWhatItNamesAndThePopUpShowsItsLastRowAgain)
{
    const fs::path file = Picture("Pictures/Shots/a.tif");
    start(Layout({PictureBox(1, file.string())}));
    openWindow(1, [&](xthost::DialogSession& window) {
        const SInt32 last = SInt32(window.item(kPathPopUp)->rows.size()) - 1;
        // Row r names the item r levels above the file; the last row, the
        // volume, is the one chosen already.
        fs::path expected = file;
        // The row and the expected path advance together: row 0 is a.tif, row 1 Shots, row 2
        // Pictures, and so on up to the volume.
        for (SInt32 row = 0; row <= last; ++row, expected = expected.parent_path()) {
            ASSERT_TRUE(window.choose(kPathPopUp, row));
            // Calling back() on an empty vector is undefined, so this has to stop the callback and
            // not merely record a failure.
            ASSERT_FALSE(reveals().empty()) << "row " << row;
            EXPECT_EQ(reveals().back(), expected.string()) << "row " << row;
            EXPECT_EQ(window.item(kPathPopUp)->selectedRow, last);
        }
        // The volume's row reveals the root folder, which relies on the test's folder lying on the
        // root volume.
        EXPECT_EQ(reveals().back(), "/");
        // One reveal for each row, including the last one, whose choice leaves the selection where
        // it already was.
        EXPECT_EQ(reveals().size(), size_t(last + 1));

        // The button reveals the file itself, even though the pop-up is showing the volume.
        ASSERT_TRUE(window.click(kRevealButton));
        EXPECT_EQ(reveals().back(), file.string());
    });
    EXPECT_TRUE(beeps().empty());
}

// A picture at the top of a volume: two rows, the volume and the file.
TEST_F(RevealTest, APictureAtTheTopOfAVolumeGivesTwoRows)
{
    const fs::path folder = "/dev/shm";
    std::string hfs;
    // A folder that is itself a volume converts to a name with a single colon at its end; an
    // ordinary folder would have more colons. The string is examined only once the conversion has
    // succeeded.
    if (access(folder.c_str(), W_OK) != 0 || macsys::HFSPathFromPosixPath(folder, &hfs) != noErr ||
        std::count(hfs.begin(), hfs.end(), ':') != 1)
        GTEST_SKIP() << "no writable volume of its own at " << folder;
    // The process number keeps test programs running at the same time apart, and overwriting copes
    // with a file left under the same number.
    const fs::path file = folder / ("zp-reveal-" + std::to_string(getpid()) + ".tif");
    fs::copy_file(kTIFF, file, fs::copy_options::overwrite_existing);
    start(Layout({PictureBox(1, file.string())}));
    openWindow(1, [&](xthost::DialogSession& window) {
        // The volume's row lacks the colon that ends its HFS path, so the last character is
        // dropped.
        EXPECT_EQ(PathRows(window),
                  (Strings{file.filename().string(), hfs.substr(0, hfs.size() - 1)}));
        ASSERT_TRUE(window.choose(kPathPopUp, 0));
        EXPECT_EQ(reveals(), Strings{file.string()});
        // The volume's row reveals the folder where the volume is mounted, not the root folder.
        ASSERT_TRUE(window.choose(kPathPopUp, 1));
        EXPECT_EQ(reveals(), (Strings{file.string(), folder.string()}));
    });
    // This file lies outside the test's own folder and has to be removed by hand. A failed
    // assertion in the callback returns only from the callback, so this line is still reached.
    fs::remove(file);
    EXPECT_TRUE(beeps().empty());
}

TEST_F(RevealTest, APictureWithoutAFileOnDiskHasOneRowAndRevealsNothing)
{
    start(Layout({zptest::PastedPictureBox(1)}));
    openWindow(1, [&](xthost::DialogSession& window) {
        // A Pascal string: the first byte is the length and the characters start at the second,
        // with no terminator to rely on.
        const std::string name = macsys::MacRomanToUTF8(std::string_view(
            reinterpret_cast<const char*>(G_INFO.fileName + 1), G_INFO.fileName[0]));
        EXPECT_EQ(PathRows(window), Strings{name});
        EXPECT_FALSE(window.item(kRevealButton)->enabled());
        // Were they enabled, the row and the button would only beep.
        PathPopUpChanged();
        Send(kXDMsgItemEvent, kRevealButton, kXDEventClick);
        // With a single row, the last row is also row 0.
        EXPECT_EQ(window.item(kPathPopUp)->selectedRow, 0);
    });
    // One beep for each of the two messages sent above.
    EXPECT_EQ(beeps(), (std::vector<short>{5, 5}));
    EXPECT_TRUE(reveals().empty());
}

TEST_F(RevealTest, WithoutAFileManagerARevealBeepsAndDoesNothingElse)
{
    const fs::path file = Picture("Pictures/a.tif");
    // Makes every reveal fail as it would with no file manager to ask.
    desktop_.SetRevealResult(macsys::DesktopError::unavailable);
    start(Layout({PictureBox(1, file.string())}));
    openWindow(1, [&](xthost::DialogSession& window) {
        ASSERT_TRUE(window.click(kRevealButton));
        EXPECT_EQ(beeps(), std::vector<short>{5});
        // A folder's row has to fail in the same way as the button, adding a second beep.
        ASSERT_TRUE(window.choose(kPathPopUp, 1));
        EXPECT_EQ(beeps(), (std::vector<short>{5, 5}));
    });
    EXPECT_TRUE(reveals().empty());
    // A failed reveal must not fall back on launching an application or opening an address.
    EXPECT_TRUE(desktop_.records().launches.empty());
    EXPECT_TRUE(desktop_.records().urls.empty());
}

TEST_F(RevealTest, AFileGoneSinceItWasShownBeeps)
{
    const fs::path file = Picture("Pictures/a.tif");
    start(Layout({PictureBox(1, file.string())}));
    openWindow(1, [&](xthost::DialogSession& window) {
        // The file is removed only once the window is open, so the rows and the enabled button
        // still come from the time when it existed.
        fs::remove(file);
        ASSERT_TRUE(window.click(kRevealButton));
        // Its folder is still there.
        ASSERT_TRUE(window.choose(kPathPopUp, 1));
    });
    // The single beep belongs to the button and the single reveal to the folder, so one failure
    // does not block the next request.
    EXPECT_EQ(beeps(), std::vector<short>{5});
    EXPECT_EQ(reveals(), Strings{file.parent_path().string()});
}

// The Finder's reveal event: sent without waiting for a reply, allowed to
// interact and to come to the front (mode 0x71), the item as an alias in the
// direct object and again, in a list, as the selection.
TEST_F(RevealTest, TheRevealEventNamesTheItemTwiceAndWaitsForNoReply)
{
    const fs::path file = Picture("Pictures/a.tif");
    start(Layout({PictureBox(1, file.string())}));
    macsys::ForgetSentRevealEvent();
    openWindow(1, [&](xthost::DialogSession& window) {
        ASSERT_TRUE(window.click(kRevealButton));
        const macsys::SentRevealEvent& sent = macsys::LastSentRevealEvent();
        EXPECT_EQ(sent.mode, AESendMode(0x71));
        EXPECT_EQ(sent.directType, DescType(typeAlias));
        EXPECT_EQ(sent.direct, Strings{file.string()});
        EXPECT_EQ(sent.selectionType, DescType(typeAEList));
        EXPECT_EQ(sent.selectionItemTypes, std::vector<DescType>{typeAlias});
        EXPECT_EQ(sent.selection, Strings{file.string()});
    });
    EXPECT_EQ(reveals(), Strings{file.string()});
}

// Each name of the path is spelt on its own: a folder that Mac Roman cannot
// spell does not turn the other names into UTF-8, and every row reveals
// what it names.
TEST_F(RevealTest, NamesMacRomanCannotSpellLeaveTheOtherNamesAsTheyAre)
{
    const fs::path file = Picture("g/\u03B1\u03B2\u03B3 \u65E5\u672C/caf\u00E9.tif");
    start(Layout({PictureBox(1, file.string())}));
    openWindow(1, [&](xthost::DialogSession& window) {
        const Strings rows = PathRows(window);
        ASSERT_GE(rows.size(), 4u);
        EXPECT_EQ(rows[0], "caf\u00E9.tif");
        EXPECT_EQ(rows[1], "\u03B1\u03B2\u03B3 \u65E5\u672C");
        EXPECT_EQ(rows[2], "g");
        fs::path expected = file;
        for (SInt32 row = 0; row < SInt32(rows.size()); ++row, expected = expected.parent_path()) {
            ASSERT_TRUE(window.choose(kPathPopUp, row));
            ASSERT_EQ(reveals().size(), size_t(row + 1)) << "row " << row;
            EXPECT_EQ(reveals().back(), expected.string()) << "row " << row;
        }
    });
    EXPECT_TRUE(beeps().empty());
}

// A path longer than its 255-byte row keeps the folders from the volume down
// that fit; an ellipsis row stands for the ones left out, the file's row
// holds its own name, and it and Reveal reveal the file itself.
TEST_F(RevealTest, APathTooLongForItsRowShowsTheFileAndTheFoldersThatFit)
{
    std::string relative;
    for (int i = 1; i <= 6; ++i)
        relative += "folder-number-" + std::to_string(i) + "-" + std::string(45, 'w') + "/";
    const fs::path file = Picture(relative + "a.tif");
    std::string hfs;
    ASSERT_EQ(macsys::HFSPathFromPosixPath(file.string(), &hfs), noErr);
    ASSERT_GT(hfs.size(), 255u);
    Strings names = HFSComponents(file);
    names.pop_back();
    // The whole names that fit in 254 bytes, each with its colon.
    Strings kept;
    size_t used = 0;
    for (const std::string& name : names) {
        if (used + name.size() + 1 > 254)
            break;
        kept.push_back(name);
        used += name.size() + 1;
    }
    ASSERT_LT(kept.size(), names.size());
    start(Layout({PictureBox(1, file.string())}));
    openWindow(1, [&](xthost::DialogSession& window) {
        Strings expected = {"a.tif", "\u2026"};
        expected.insert(expected.end(), kept.rbegin(), kept.rend());
        EXPECT_EQ(PathRows(window), expected);
        EXPECT_EQ(G_INFO.filePath[G_INFO.filePath[0]], 0xC9);

        ASSERT_TRUE(window.choose(kPathPopUp, 0));
        ASSERT_TRUE(window.click(kRevealButton));
        EXPECT_EQ(reveals(), (Strings{file.string(), file.string()}));
        // The deepest folder kept, and the volume.
        fs::path deepest = "/";
        for (size_t i = 1; i < kept.size(); ++i)
            deepest /= kept[i];
        ASSERT_TRUE(window.choose(kPathPopUp, 2));
        ASSERT_TRUE(window.choose(kPathPopUp, SInt32(expected.size() - 1)));
        EXPECT_EQ(reveals(), (Strings{file.string(), file.string(), deepest.string(), "/"}));
        EXPECT_TRUE(beeps().empty());
        // The ellipsis row names no folder.
        ASSERT_TRUE(window.choose(kPathPopUp, 1));
        EXPECT_EQ(beeps(), std::vector<short>{5});
        EXPECT_EQ(reveals().size(), 4u);
    });
}

// ---------------------------------------------------------------------------
// Over a real file manager service on a private session bus

// The recording desktop, except that reveals go to the file manager on the
// session bus, as on the real desktop.
class BusRevealDesktop final : public macsys::DesktopBackend {
public:
    // The recording backend is borrowed, not owned, and must outlive this object.
    explicit BusRevealDesktop(macsys::RecordingBackend& recording) : recording_(recording) {}

    macsys::DesktopResult<std::string> DefaultApplicationFor(const std::string& path) override
    {
        return recording_.DefaultApplicationFor(path);
    }
    macsys::DesktopResult<std::string> DefaultApplicationForType(const std::string& type) override
    {
        return recording_.DefaultApplicationForType(type);
    }
    macsys::DesktopResult<std::string> DisplayNameOf(const std::string& path) override
    {
        return recording_.DisplayNameOf(path);
    }
    macsys::DesktopError LaunchApplication(const std::string& entry,
                                           const std::string& document) override
    {
        return recording_.LaunchApplication(entry, document);
    }
    macsys::DesktopResult<std::string> OpenUrl(const std::string& url) override
    {
        return recording_.OpenUrl(url);
    }
    // Reveals bypass the recording, so tests using this backend look at the file manager's
    // requests and not at reveals().
    macsys::DesktopError Reveal(const std::string& path) override { return gio().Reveal(path); }
    bool FileManagerAvailable() override { return gio().FileManagerAvailable(); }
    macsys::DesktopResult<macsys::AppIcon> ApplicationIcon(const std::string& entry) override
    {
        return recording_.ApplicationIcon(entry);
    }
    macsys::IconSearchPath IconSearch() override { return recording_.IconSearch(); }
    // Beeps stay with the recording, which is how these tests still notice a failed reveal.
    void Beep(short duration) override { recording_.Beep(duration); }
    macsys::DesktopResult<std::string> ChooseFile(const macsys::ChooserRequest& request) override
    {
        return recording_.ChooseFile(request);
    }
    macsys::AlertAnswer ShowAlert(const macsys::AlertRequest& request) override
    {
        return recording_.ShowAlert(request);
    }

private:
    static macsys::DesktopBackend& gio() { return macsys::GioDesktopBackend(); }
    macsys::RecordingBackend& recording_;
};

class BusRevealTest : public RevealTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the bus is given the test's folder.
        RevealTest::SetUp();
        bus_ = std::make_unique<zptest::ScopedSessionBus>(temp().path().string());
        // Skipping in SetUp keeps the test body from running, so the bodies may use the bus
        // without checking it. TearDown still runs.
        if (!bus_->ok())
            GTEST_SKIP() << "dbus-daemon could not start a private bus";
    }
    void TearDown() override
    {
        // The reverse of SetUp: the bus goes before the base class tears down the folder it was
        // given.
        bus_.reset();
        RevealTest::TearDown();
    }

    std::unique_ptr<zptest::ScopedSessionBus> bus_;
};

struct HostileCase {
    const char* name;
    const char* file;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HostileCase. Failures then show the case's name instead of the raw bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileNameTest : public BusRevealTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileNameTest, TheFileManagerIsAskedForExactlyThatFile)
{
    // The file manager has to be on the bus before the click that asks for it.
    zptest::FakeFileManager fileManager(bus_->Address());
    ASSERT_TRUE(fileManager.ok());
    const fs::path file = Picture(std::string("hostile/") + GetParam().file);
    // The layout names the file in a JSON string, escaped as JSON escapes it.
    const std::string box = R"({"id": 1, "type": "picture", "picture": {"file": )" +
                            nlohmann::json(file.string()).dump() + "}}";
    start(Layout({box}));
    BusRevealDesktop busDesktop(desktop_);
    // Declared after busDesktop and so destroyed before it, which means the installed backend
    // never outlives the object it refers to.
    macsys::ScopedDesktopBackend installed(busDesktop);
    openWindow(1, [&](xthost::DialogSession& window) {
        ASSERT_TRUE(window.click(kRevealButton));
        // The expected address is built by GLib with its own escaping, so "two  spaces .tif" ends
        // in "two%20%20spaces%20.tif". The function needs an absolute path, which Picture
        // supplies, and the caller frees the result.
        gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
        ASSERT_NE(uri, nullptr);
        EXPECT_EQ(fileManager.WaitForShowItems(kWait), Strings{uri});
        g_free(uri);
        // This also confirms that no request is pending before the next one is made, so the
        // folder's request cannot be confused with a late repeat.
        EXPECT_TRUE(fileManager.WaitForShowItems(std::chrono::milliseconds(200)).empty())
            << "one request for one reveal";
        // Its folder, from the path pop-up.
        ASSERT_TRUE(window.choose(kPathPopUp, 1));
        uri = g_filename_to_uri(file.parent_path().c_str(), nullptr, nullptr);
        EXPECT_EQ(fileManager.WaitForShowItems(kWait), Strings{uri});
        g_free(uri);
    });
    EXPECT_TRUE(beeps().empty());
}

// The colon case matters because a colon separates HFS components: the name must survive the trip
// through the window and come back as the same POSIX path.
INSTANTIATE_TEST_SUITE_P(Names, HostileNameTest,
                         ::testing::Values(HostileCase{"Spaces", "two  spaces .tif"},
                                           HostileCase{"Quotes", "it's \"quoted\".tif"},
                                           HostileCase{"Semicolon", "a;rm -rf x.tif"},
                                           HostileCase{"CommandSubstitution",
                                                       "$(touch pwned)`id`.tif"},
                                           HostileCase{"Newline", "first\nsecond.tif"},
                                           HostileCase{"LeadingDash", "-rf.tif"},
                                           HostileCase{"Greek", "\u03B1\u03B2\u03B3.tif"},
                                           HostileCase{"PosixColon", "a:b.tif"},
                                           HostileCase{"PercentAndHash", "100% #1?.tif"}),
                         zptest::CaseName());

// Here the bus itself runs but no file manager is started on it, so the failure comes from the
// real request and not from a result set in the recording.
TEST_F(BusRevealTest, WithoutAFileManagerOnTheBusARevealBeeps)
{
    const fs::path file = Picture("Pictures/a.tif");
    start(Layout({PictureBox(1, file.string())}));
    BusRevealDesktop busDesktop(desktop_);
    macsys::ScopedDesktopBackend installed(busDesktop);
    openWindow(1, [&](xthost::DialogSession& window) { ASSERT_TRUE(window.click(kRevealButton)); });
    EXPECT_EQ(beeps(), std::vector<short>{5});
}

}  // namespace
