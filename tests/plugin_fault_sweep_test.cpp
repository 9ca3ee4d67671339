// Fault sweeps over the plug-in's paths through the system: the picture
// info of a TIFF, an EPS and a JPEG picture, finding and launching the
// application of a picture, and the Launch Services lookups themselves.
// Every File Manager, Memory Manager and Launch Services call is failed in
// turn, at each of its positions, once and from then on. Each run must
// leave no fork, handle, host string or Core Foundation object behind, and
// must never answer a failure as a success: what it gives is either what
// the run without a fault gives, or what it gives when the thing is not
// there (" ? ", " – ", no application, a beep).
#include <gtest/gtest.h>

#include <LaunchServices.h>
#include <platform/CFRuntime.h>
#include <platform/FaultInjection.h>
#include <platform/MacRoman.h>
#include <platform/PosixFiles.h>
#include <platform/RecordingBackend.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

#include "XTFileOps.h"
#include "apps/Launch.h"
#include "inspect/FieldFormatting.h"
#include "inspect/PictureInfo.h"
#include "support/FaultSweep.h"
#include "support/LinkedPlugin.h"
#include "support/desktop_sandbox.h"

namespace {

using macsys::Call;
using zptest::AliveNow;
using zptest::kInjected;
using zptest::Sweep;
using Scope = macsys::XdgSandbox::Scope;

const std::string kEmpty = " \xE2\x80\x93 ";  // " – "
const std::string kUnknown = " ? ";
const std::string kNoApplication = "No application found";

std::filesystem::path Fixture(const std::string& area, const std::string& name)
{
    return std::filesystem::path(ZP_FIXTURES_DIR) / area / name;
}

std::string Row(const unsigned char* row)
{
    return macsys::MacRomanToUTF8(std::string_view(reinterpret_cast<const char*>(row + 1), row[0]));
}

class FaultSweepTest : public zptest::LinkedPluginTest {
protected:
    void SetUp() override
    {
        LinkedPluginTest::SetUp();
        macsys::XdgSandbox& sandbox = backend_.Sandbox();
        recorder_ = zptest::WriteArgvRecorder(sandbox, "viewer");
        const std::string types = "image/tiff;image/jpeg;application/postscript;image/x-eps;";
        sandbox.WriteDesktopEntry(
            Scope::userData, "viewer.desktop",
            zptest::ApplicationEntry("Picture Viewer", recorder_.program + " %f", types));
        sandbox.WriteMimeApps(Scope::userConfig,
                              "[Default Applications]\nimage/tiff=viewer.desktop\n"
                              "image/jpeg=viewer.desktop\nimage/x-eps=viewer.desktop\n"
                              "application/postscript=viewer.desktop\n");
    }
    void TearDown() override
    {
        macsys::ResetFaultInjection();
        LinkedPluginTest::TearDown();
    }

    // Opens a layout whose box 7 holds `file` (copied into the pictures
    // folder) and starts the plug-in.
    std::filesystem::path open(const std::filesystem::path& file)
    {
        const std::filesystem::path copy = temp().path() / "pictures" / file.filename();
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(file, copy);
        const std::string json = R"({"layout": 1, "spreads": [{"boxes": [{"id": 7, )"
                                 R"("type": "picture", "picture": {"file": ")" +
                                 copy.string() + R"("}}]}]})";
        makeHost();
        xthost::LayoutError error;
        auto layout = xthost::ParseLayout(json, temp().path() / "layout.json", &error);
        EXPECT_TRUE(layout) << error.message();
        host().openLayout(std::move(*layout));
        EXPECT_TRUE(startLinked());
        return copy;
    }

    FSRef refOf(const std::filesystem::path& path)
    {
        FSRef ref;
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr),
                  noErr);
        return ref;
    }

    macsys::RecordingBackend backend_;
    macsys::ScopedDesktopBackend installed_{backend_};
    zptest::ArgvRecorder recorder_;
};

// ---- The picture info -------------------------------------------------------

// The rows and flags of G_INFO after GetPictureInfo and CleanUpRowFields.
struct InfoAnswer {
    OSErr result;
    std::vector<std::string> rows;
    bool operator==(const InfoAnswer&) const = default;
};

std::ostream& operator<<(std::ostream& os, const InfoAnswer& a)
{
    os << "result " << a.result;
    for (const std::string& row : a.rows)
        os << " | " << row;
    return os;
}

InfoAnswer CollectInfo()
{
    std::memset(&G_INFO, 0xA5, sizeof G_INFO);
    G_INFO.boxID = 7;
    G_INFO.spreadNumber = 1;
    InfoAnswer answer{GetPictureInfo(&G_INFO, FindApplicationFromDocument), {}};
    CleanUpRowFields(&G_INFO);
    for (const unsigned char* row :
         {G_INFO.fileName, G_INFO.fileSizeText, G_INFO.modifiedText, G_INFO.formatText,
          G_INFO.colourModeText, G_INFO.resolutionText, G_INFO.effectiveResolutionText,
          G_INFO.applicationName, G_INFO.plateCountText, G_INFO.secondPlateCountText,
          G_INFO.scaleText, G_INFO.colourProfileName})
        answer.rows.push_back(Row(row));
    return answer;
}

enum InfoRow : std::size_t {
    kFormatRow = 3,
    kColourModeRow = 4,
    kResolutionRow = 5,
    kApplicationRow = 7
};

// A row of a faulted run is the reference's, or what shows when the thing
// is not known: " ? ", " – ", no application, an application by its file's
// name. A file that could not be read shows only the host's name of its
// format (no compression, no Photoshop flavour), and then its colour mode
// and resolution are unknown, not empty.
bool RowsKnownOrUnknown(const InfoAnswer& answer, const InfoAnswer& reference)
{
    if (answer.result != reference.result || answer.rows.size() != reference.rows.size())
        return false;
    const bool unread =
        answer.rows[kColourModeRow] == kUnknown && answer.rows[kResolutionRow] == kUnknown;
    for (std::size_t i = 0; i < answer.rows.size(); ++i) {
        const std::string& row = answer.rows[i];
        const bool readFromTheFile = i >= kColourModeRow && i <= kResolutionRow + 1;
        if (row == reference.rows[i] || row == kUnknown || (row == kEmpty && !readFromTheFile))
            continue;
        if (i == kFormatRow && unread)
            continue;
        if (i == kApplicationRow && (row == kNoApplication || row == "viewer.desktop"))
            continue;
        return false;
    }
    return true;
}

struct PictureCase {
    const char* name;
    const char* area;
    const char* file;
};

class PictureInfoSweep : public FaultSweepTest,
                         public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureInfoSweep, EveryFailureGivesTheRowOrItsUnknownForm)
{
    open(Fixture(GetParam().area, GetParam().file));
    Sweep<InfoAnswer>(GetParam().name, host(), CollectInfo, RowsKnownOrUnknown);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureInfoSweep,
    ::testing::Values(PictureCase{"GetPictureInfo TIFF", "window", "photo-300dpi-lzw.tif"},
                      PictureCase{"GetPictureInfo EPS", "readers", "pillow-rgb-30x20.eps"},
                      PictureCase{"GetPictureInfo JPEG", "window", "photo-150dpi.jpg"}),
    [](const ::testing::TestParamInfo<PictureCase>& row) {
        std::string name = row.param.name;
        return name.substr(name.rfind(' ') + 1);
    });

// ---- Finding and launching the application ----------------------------------

// The application found, and what launching it did.
struct LaunchAnswer {
    OSErr found;
    std::string application;  // the FSSpec's name
    std::size_t launches;
    std::size_t beeps;
    bool operator==(const LaunchAnswer&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LaunchAnswer& a)
{
    return os << "found " << a.found << " \"" << a.application << "\", " << a.launches
              << " launches, " << a.beeps << " beeps";
}

TEST_F(FaultSweepTest, FindingAndLaunchingTheApplicationFailsOrSucceedsWhole)
{
    const FSRef document = refOf(open(Fixture("window", "photo-300dpi-lzw.tif")));
    auto run = [&] {
        backend_.ClearRecords();
        FSSpec application;
        std::memset(&application, 0x5A, sizeof application);
        LaunchAnswer answer{FindApplicationFromDocument(document, &application), "", 0, 0};
        if (answer.found == noErr) {
            answer.application = Row(application.name);
            MyLaunchApplication(application, document, 0);
        } else {
            EXPECT_EQ(application.vRefNum, 0x5A5A) << "a failed lookup wrote its output";
        }
        answer.launches = backend_.records().launches.size();
        answer.beeps = backend_.records().beeps.size();
        return answer;
    };
    // Not found: nothing launched. Found: launched as without a fault, or a
    // beep for a launch that failed.
    Sweep<LaunchAnswer>("FindApplicationFromDocument + MyLaunchApplication", host(), run,
                        [](const LaunchAnswer& a, const LaunchAnswer& reference) {
                            if (a.found != noErr)
                                return a.launches == 0 && a.beeps == 0;
                            return a.application == reference.application &&
                                   ((a.launches == 1 && a.beeps == 0) ||
                                    (a.launches == 0 && a.beeps == 1));
                        });
}

// ---- The Launch Services lookups --------------------------------------------

struct LookupAnswer {
    OSStatus application;
    std::string applicationPath;
    OSStatus displayName;
    std::string name;
    bool operator==(const LookupAnswer&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LookupAnswer& a)
{
    return os << a.application << " " << a.applicationPath << ", " << a.displayName << " "
              << a.name;
}

std::string Text(CFStringRef string)
{
    char text[1024] = {};
    if (string == nullptr || !CFStringGetCString(string, text, sizeof text, kCFStringEncodingUTF8))
        return "?";
    return text;
}

TEST_F(FaultSweepTest, LaunchServicesLookupsFailWithoutOutputsOrSucceed)
{
    const FSRef document = refOf(open(Fixture("window", "photo-150dpi.jpg")));
    auto run = [&] {
        LookupAnswer answer{};
        FSRef application;
        std::memset(&application, 0x5A, sizeof application);
        CFURLRef url = nullptr;
        answer.application = LSGetApplicationForItem(&document, kLSRolesAll, &application, &url);
        if (answer.application == noErr) {
            CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
            answer.applicationPath = Text(path);
            if (path != nullptr)
                CFRelease(path);
            CFRelease(url);
            if (macsys::PosixPathFromFSRef(application) != answer.applicationPath)
                answer.applicationPath += " (another FSRef)";
        } else {
            EXPECT_EQ(url, nullptr);
            EXPECT_EQ(reinterpret_cast<const unsigned char*>(&application)[0], 0x5A);
        }
        CFStringRef name = reinterpret_cast<CFStringRef>(&answer);  // poison, never read
        answer.displayName = LSCopyDisplayNameForRef(&document, &name);
        if (answer.displayName == noErr) {
            answer.name = Text(name);
            CFRelease(name);
        } else {
            EXPECT_EQ(name, nullptr);
        }
        return answer;
    };
    Sweep<LookupAnswer>("Launch Services lookups", host(), run,
                        [](const LookupAnswer& a, const LookupAnswer& reference) {
                            return (a.application != noErr ||
                                    (a.applicationPath == reference.applicationPath)) &&
                                   (a.displayName != noErr || a.name == reference.name);
                        });
}

// ---- The host's own faults ----------------------------------------------------

// An I/O error of the close is the file system's, not a misuse by the
// plug-in: it is passed on and the reference is released all the same.
TEST_F(FaultSweepTest, ACloseThatFailsIsAnErrorNotAMisuse)
{
    makeHost();
    ASSERT_TRUE(startLinked());
    ASSERT_EQ(host().services().namedFiles().create("notes"), noErr);
    FSIORefNum refNum = 0;
    ASSERT_EQ(host().services().namedFiles().open("notes", fsRdWrPerm, &refNum), noErr);
    {
        macsys::ScopedFault fault(Call::FSClose, 1, ioErr, false);
        EXPECT_EQ(XTCloseFile(refNum, 1), ioErr);
    }
    EXPECT_EQ(host().log().firstMisuse(), std::nullopt);
    EXPECT_EQ(host().services().namedFiles().openCount(), 0u);
    // A reference the host never gave out is the plug-in's fault.
    EXPECT_EQ(XTCloseFile(refNum, 1), rfNumErr);
    EXPECT_NE(host().log().firstMisuse(), std::nullopt);
    host().log().clear();
}

}  // namespace
