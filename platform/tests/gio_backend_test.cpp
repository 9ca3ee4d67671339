// The GIO backend on its own: reveals over D-Bus, DBusActivatable
// applications opened over the session bus, choosers and alerts.
#include "DesktopTest.h"

namespace {

// ---------------------------------------------------------------------------
// The GIO backend on its own: reveals over D-Bus, choosers and alerts

TEST(GioReveal, WithoutSessionBusIsUnavailableAtOnce)
{
    XdgSandbox sandbox;
    const std::string item = WriteDocument(sandbox, "photo.png");
    // main() left this process no bus address and a runtime folder without a bus.
    EXPECT_EQ(macsys::GioDesktopBackend().Reveal(item), DesktopError::unavailable);
}

class GioRevealOnBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus_ = std::make_unique<zptest::PrivateSessionBus>(sandbox_.Root());
        if (!bus_->ok())
            GTEST_SKIP() << "dbus-daemon could not start a private bus";
        g_setenv("DBUS_SESSION_BUS_ADDRESS", bus_->Address().c_str(), TRUE);
    }
    void TearDown() override { g_unsetenv("DBUS_SESSION_BUS_ADDRESS"); }

    XdgSandbox sandbox_;
    std::unique_ptr<zptest::PrivateSessionBus> bus_;
};

TEST_F(GioRevealOnBus, WithoutFileManagerIsUnavailable)
{
    const std::string item = WriteDocument(sandbox_, "photo.png");
    EXPECT_FALSE(macsys::GioDesktopBackend().FileManagerAvailable());
    EXPECT_EQ(macsys::GioDesktopBackend().Reveal(item), DesktopError::unavailable);
    zptest::FakeFileManager fileManager(bus_->Address());
    ASSERT_TRUE(fileManager.ok());
    EXPECT_TRUE(macsys::GioDesktopBackend().FileManagerAvailable());
}

TEST_F(GioRevealOnBus, AsksTheFileManagerToShowTheItem)
{
    zptest::FakeFileManager fileManager(bus_->Address());
    ASSERT_TRUE(fileManager.ok());
    const std::string item = WriteDocument(sandbox_, "my photo #1.png");
    ASSERT_EQ(macsys::GioDesktopBackend().Reveal(item), DesktopError::none);
    const auto uris = fileManager.WaitForShowItems(kWait);
    ASSERT_EQ(uris.size(), 1u);
    EXPECT_EQ(uris[0], "file://" + sandbox_.Root() + "/docs/my%20photo%20%231.png");
}

TEST_F(GioRevealOnBus, AFolderIsShownToo)
{
    zptest::FakeFileManager fileManager(bus_->Address());
    ASSERT_TRUE(fileManager.ok());
    ASSERT_EQ(macsys::GioDesktopBackend().Reveal(sandbox_.Root()), DesktopError::none);
    EXPECT_EQ(fileManager.WaitForShowItems(kWait), (Argv{"file://" + sandbox_.Root()}));
}

// ---------------------------------------------------------------------------
// DBusActivatable applications: opened over the session bus

struct ApplicationIdCase {
    const char* name;
    const char* file;
    bool activatable;
    const char* id;  // "": launched by its Exec line
};
void PrintTo(const ApplicationIdCase& c, std::ostream* os) { *os << c.name; }

class ApplicationIdTest : public ::testing::TestWithParam<ApplicationIdCase> {};

TEST_P(ApplicationIdTest, IsTheEntrysNameWhenThatIsAWellKnownBusName)
{
    const ApplicationIdCase& c = GetParam();
    macsys::DesktopEntry entry;
    entry.path = std::string("/usr/share/applications/") + c.file;
    entry.dbusActivatable = c.activatable;
    EXPECT_EQ(macsys::ActivatableApplicationId(entry), c.id);
}

INSTANTIATE_TEST_SUITE_P(
    DesktopEntries, ApplicationIdTest,
    ::testing::Values(ApplicationIdCase{"ReverseDomainName", "org.example.Viewer.desktop", true,
                                        "org.example.Viewer"},
                      ApplicationIdCase{"WithDashes", "org.example.my-viewer.desktop", true,
                                        "org.example.my-viewer"},
                      ApplicationIdCase{"NotActivatable", "org.example.Viewer.desktop", false, ""},
                      ApplicationIdCase{"OneElementIsNoBusName", "viewer.desktop", true, ""},
                      ApplicationIdCase{"ElementStartingWithADigit", "org.example.9viewer.desktop",
                                        true, ""},
                      ApplicationIdCase{"NoDesktopSuffix", "org.example.Viewer", true, ""}),
    zptest::CaseName());

TEST(ApplicationObjectPath, DotsBecomeSlashesAndDashesUnderscores)
{
    EXPECT_EQ(macsys::ApplicationObjectPath("org.example.my-viewer"), "/org/example/my_viewer");
}

class GioLaunchOnBus : public GioRevealOnBus {
protected:
    static constexpr const char* kId = "org.zorvane.TestViewer";

    void SetUp() override
    {
        GioRevealOnBus::SetUp();
        recorder_ = zptest::WriteArgvRecorder(sandbox_, "viewer");
        entry_ = sandbox_.WriteDesktopEntry(
            Scope::userData, std::string(kId) + ".desktop",
            zptest::ApplicationEntry("Test Viewer", recorder_.program + " %f", "image/png;",
                                     "DBusActivatable=true\n"));
    }

    zptest::ArgvRecorder recorder_;
    std::string entry_;
};

TEST_F(GioLaunchOnBus, TheRunningApplicationGetsTheDocumentAndNoSecondProcessStarts)
{
    zptest::FakeApplication running(bus_->Address(), kId, "/org/zorvane/TestViewer");
    ASSERT_TRUE(running.ok());
    const std::string document = WriteDocument(sandbox_, "my photo #1.png");
    ASSERT_EQ(macsys::GioDesktopBackend().LaunchApplication(entry_, document), DesktopError::none);
    const auto call = running.WaitForCall(kWait);
    EXPECT_EQ(call.method, "Open");
    EXPECT_EQ(call.strings, (Argv{"file://" + sandbox_.Root() + "/docs/my%20photo%20%231.png"}));
    EXPECT_EQ(zptest::TakeArgv(recorder_, std::chrono::milliseconds(500)), std::nullopt)
        << "the entry's program was started as well";
}

TEST_F(GioLaunchOnBus, WithoutADocumentTheApplicationIsActivated)
{
    zptest::FakeApplication running(bus_->Address(), kId, "/org/zorvane/TestViewer");
    ASSERT_TRUE(running.ok());
    ASSERT_EQ(macsys::GioDesktopBackend().LaunchApplication(entry_, ""), DesktopError::none);
    EXPECT_EQ(running.WaitForCall(kWait).method, "Activate");
}

// A bus that neither has the application nor can start it: the entry's
// program is started, as it is without a bus.
TEST_F(GioLaunchOnBus, AnApplicationTheBusCannotReachIsStartedByItsProgram)
{
    const std::string document = WriteDocument(sandbox_, "photo.png");
    ASSERT_EQ(macsys::GioDesktopBackend().LaunchApplication(entry_, document), DesktopError::none);
    EXPECT_EQ(zptest::TakeArgv(recorder_, kWait), (Argv{recorder_.program, document}));

    g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_EQ(macsys::GioDesktopBackend().LaunchApplication(entry_, document), DesktopError::none);
    EXPECT_EQ(zptest::TakeArgv(recorder_, kWait), (Argv{recorder_.program, document}));
}

TEST_F(GioLaunchOnBus, ARecordingNamesTheBusNameItWouldUse)
{
    macsys::RecordingBackend recording;
    const std::string document = WriteDocument(sandbox_, "photo.png");
    ASSERT_EQ(recording.LaunchApplication(entry_, document), DesktopError::none);
    ASSERT_EQ(recording.records().launches.size(), 1u);
    EXPECT_EQ(recording.records().launches[0].applicationId, kId);
    EXPECT_EQ(recording.records().launches[0].argv, (Argv{recorder_.program, document}));
}

struct ScriptedDriver final : macsys::DialogDriver {
    DesktopResult<std::string> ChooseFile(const macsys::ChooserRequest& request) override
    {
        lastMessage = request.message;
        return {DesktopError::none, "/apps/viewer.desktop"};
    }
    macsys::AlertAnswer ShowAlert(const macsys::AlertRequest& request) override
    {
        lastMessage = request.error;
        return {DesktopError::none, 2};
    }
    std::string lastMessage;
};

TEST(GioDialogs, NeedTheHostsDialogDriver)
{
    macsys::DesktopBackend& gio = macsys::GioDesktopBackend();
    EXPECT_EQ(gio.ChooseFile({}).error, DesktopError::unavailable);
    EXPECT_EQ(gio.ShowAlert({}).error, DesktopError::unavailable);

    ScriptedDriver driver;
    macsys::DialogDriver* before = macsys::SetDialogDriver(&driver);
    macsys::ChooserRequest chooser;
    chooser.message = "Choose an application:";
    auto chosen = gio.ChooseFile(chooser);
    EXPECT_EQ(driver.lastMessage, "Choose an application:");
    macsys::AlertRequest alert;
    alert.error = "Conflict";
    auto hit = gio.ShowAlert(alert);
    EXPECT_EQ(driver.lastMessage, "Conflict");
    macsys::SetDialogDriver(before);
    EXPECT_EQ(chosen.value, "/apps/viewer.desktop");
    EXPECT_EQ(hit.value, 2);
}

}  // namespace

int main(int argc, char** argv) { return DesktopTestMain(argc, argv); }
