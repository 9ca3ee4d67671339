// The recording backend on its own: what it records in place of launches,
// URLs, reveals, beeps, chooser and alert answers, and its sandbox.
#include "DesktopTest.h"

namespace {

// ---------------------------------------------------------------------------
// The recording backend on its own

TEST(Recording, LaunchesAreRecordedNotRun)
{
    macsys::RecordingBackend recording;
    XdgSandbox& sandbox = recording.Sandbox();
    const auto recorder = zptest::WriteArgvRecorder(sandbox, "recorder");
    const std::string entry =
        sandbox.WriteDesktopEntry(Scope::userData, "recorder.desktop",
                                  zptest::ApplicationEntry("Recorder", recorder.program + " %f"));
    const std::string document = WriteDocument(sandbox, "photo.png");
    ASSERT_EQ(recording.LaunchApplication(entry, document), DesktopError::none);
    ASSERT_EQ(recording.records().launches.size(), 1u);
    const auto& launch = recording.records().launches[0];
    EXPECT_EQ(launch.entryPath, entry);
    EXPECT_EQ(launch.document, document);
    EXPECT_EQ(launch.result, DesktopError::none);

    // A launch that is really run afterwards shows that nothing ran before.
    recording.SetRealLaunches(true);
    const auto sentinel = zptest::WriteArgvRecorder(sandbox, "sentinel");
    const std::string sentinelEntry =
        sandbox.WriteDesktopEntry(Scope::userData, "sentinel.desktop",
                                  zptest::ApplicationEntry("Sentinel", sentinel.program + " %f"));
    ASSERT_EQ(recording.LaunchApplication(sentinelEntry, document), DesktopError::none);
    EXPECT_EQ(zptest::TakeArgv(sentinel, kWait), (Argv{sentinel.program, document}));
    struct stat info {};
    EXPECT_NE(stat(recorder.output.c_str(), &info), 0);
}

TEST(Recording, FailedLaunchesAreRecordedWithTheirError)
{
    macsys::RecordingBackend recording;
    const std::string document = WriteDocument(recording.Sandbox(), "photo.png");
    const std::string gone = recording.Sandbox().Root() + "/gone.desktop";
    EXPECT_EQ(recording.LaunchApplication(gone, document), DesktopError::notFound);
    ASSERT_EQ(recording.records().launches.size(), 1u);
    EXPECT_EQ(recording.records().launches[0].result, DesktopError::notFound);
    EXPECT_TRUE(recording.records().launches[0].argv.empty());
}

TEST(Recording, UrlsAreRecordedWithTheirHandler)
{
    macsys::RecordingBackend recording;
    const std::string browser = recording.Sandbox().WriteDesktopEntry(
        Scope::systemData, "browser.desktop",
        zptest::ApplicationEntry("Browser", "/bin/true %u", "x-scheme-handler/https;"));
    ASSERT_EQ(recording.OpenUrl("https://example.com/").value, browser);
    EXPECT_EQ(recording.OpenUrl("mailto:someone@example.com").error, DesktopError::noApplication);
    const auto& urls = recording.records().urls;
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0].url, "https://example.com/");
    EXPECT_EQ(urls[0].handlerPath, browser);
    EXPECT_EQ(urls[1].result, DesktopError::noApplication);
    EXPECT_EQ(urls[1].handlerPath, "");
    EXPECT_EQ(recording.records().launches.size(), 1u);
}

TEST(Recording, RevealsAreRecordedUnlessTheFileManagerIsAway)
{
    macsys::RecordingBackend recording;
    const std::string item = WriteDocument(recording.Sandbox(), "photo.png");
    EXPECT_EQ(recording.Reveal(item), DesktopError::none);
    recording.SetRevealResult(DesktopError::unavailable);
    EXPECT_EQ(recording.Reveal(item), DesktopError::unavailable);
    EXPECT_EQ(recording.records().reveals, (Argv{item}));
}

TEST(Recording, SysBeepGoesToTheCurrentBackend)
{
    macsys::RecordingBackend recording;
    {
        macsys::ScopedDesktopBackend installed(recording);
        EXPECT_EQ(&macsys::CurrentDesktopBackend(), &recording);
        SysBeep(5);
        SysBeep(1);
    }
    EXPECT_EQ(&macsys::CurrentDesktopBackend(), &macsys::GioDesktopBackend());
    EXPECT_EQ(recording.records().beeps, (std::vector<short>{5, 1}));
}

TEST(Recording, ChooserAnswersAreTheTestsInOrder)
{
    macsys::RecordingBackend recording;
    recording.QueueChooserAnswer("/apps/viewer.desktop");
    recording.QueueChooserCancel();
    macsys::ChooserRequest request;
    request.message = "Choose an application:";
    request.actionButtonLabel = "Choose";
    request.dialogOptionFlags = 0x1803;
    request.fileTypes = {FOUR_CHAR_CODE("APPL")};
    auto first = recording.ChooseFile(request);
    auto second = recording.ChooseFile(request);
    auto third = recording.ChooseFile(request);
    EXPECT_EQ(first.error, DesktopError::none);
    EXPECT_EQ(first.value, "/apps/viewer.desktop");
    EXPECT_EQ(second.error, DesktopError::cancelled);
    EXPECT_EQ(third.error, DesktopError::unavailable);  // nothing queued: no silent answer
    ASSERT_EQ(recording.records().choosers.size(), 3u);
    EXPECT_EQ(recording.records().choosers[0].message, "Choose an application:");
    EXPECT_EQ(recording.records().choosers[0].actionButtonLabel, "Choose");
    EXPECT_EQ(recording.records().choosers[0].dialogOptionFlags, 0x1803u);
    EXPECT_EQ(recording.records().choosers[0].fileTypes,
              (std::vector<OSType>{FOUR_CHAR_CODE("APPL")}));
}

TEST(Recording, AlertAnswersAreTheTestsInOrder)
{
    macsys::RecordingBackend recording;
    recording.QueueAlertAnswer(1);
    macsys::AlertRequest request;
    request.alertType = 2;
    request.error = "Conflict";
    request.defaultButton = "OK";
    EXPECT_EQ(recording.ShowAlert(request).value, 1);
    EXPECT_EQ(recording.ShowAlert(request).error, DesktopError::unavailable);
    ASSERT_EQ(recording.records().alerts.size(), 2u);
    EXPECT_EQ(recording.records().alerts[0].alertType, 2);
    EXPECT_EQ(recording.records().alerts[0].error, "Conflict");
}

TEST(Recording, SandboxIsRemovedWithTheBackend)
{
    const char* mimeCache = "/usr/share/mime/mime.cache";
    const bool hadMimeCache = g_file_test(mimeCache, G_FILE_TEST_EXISTS);
    std::string root;
    {
        macsys::RecordingBackend recording;
        root = recording.Sandbox().Root();
        recording.Sandbox().WriteFile("deep/folder/file", "x");
        chmod((root + "/deep/folder").c_str(), 0);
    }
    struct stat info {};
    EXPECT_NE(lstat(root.c_str(), &info), 0);
    // The link to the system's MIME database was removed, not followed.
    EXPECT_EQ(g_file_test(mimeCache, G_FILE_TEST_EXISTS) != FALSE, hadMimeCache);
}

}  // namespace

int main(int argc, char** argv) { return DesktopTestMain(argc, argv); }
