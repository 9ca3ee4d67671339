// Finding the application of a picture, launching it, choosing one, and
// the names shown for applications.
#include <gtest/gtest.h>

#include <platform/FaultInjection.h>
#include <platform/HFSPaths.h>
#include <platform/PosixFiles.h>
#include <platform/RecordingBackend.h>

#include <cstring>

#include "Q8_Library_CommonFunctions.h"
#include "apps/Launch.h"

#include "support/LinkedPlugin.h"
#include "support/desktop_sandbox.h"
#include <LaunchServices.h>

using macsys::XdgSandbox;
using Scope = XdgSandbox::Scope;

namespace {

// The fixture gives image/tiff one default application, viewer.desktop, whose command is an argv
// recorder, so a test can compare the exact command line of a launch. Only the sandbox's entries
// and a TIFF stub in the temporary folder are used.
class LaunchTest : public zptest::LinkedPluginTest {
protected:
    void SetUp() override
    {
        LinkedPluginTest::SetUp();
        // A fatal failure here keeps the test body from running, so no test calls into a plug-in
        // that did not start.
        ASSERT_TRUE(startLinked());
        recorder_ = zptest::WriteArgvRecorder(sandbox(), "viewer");
        sandbox().WriteDesktopEntry(
            Scope::userData, "viewer.desktop",
            zptest::ApplicationEntry("Picture Viewer", recorder_.program + " %f", "image/tiff;"));
        sandbox().WriteMimeApps(Scope::userConfig,
                                "[Default Applications]\nimage/tiff=viewer.desktop\n");
        // The length 8 has to be given because the literal holds zero bytes; without it the string
        // would end after "II*". The bytes are a little-endian TIFF header and nothing more.
        picture_ = temp().write("pictures/photo.tif", std::string("II*\0\x08\0\0\0", 8));
    }

    XdgSandbox& sandbox() { return backend_.Sandbox(); }
    // The file must exist, since an FSRef cannot be made for a missing one. A failure is only
    // recorded here, and the caller still gets the unset ref.
    FSRef refOf(const std::filesystem::path& path)
    {
        FSRef ref;
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr),
                  noErr);
        return ref;
    }
    // Goes from path to FSRef to FSSpec. kFSCatInfoNone asks for no catalogue fields, so the spec
    // is the one output.
    FSSpec specOf(const std::filesystem::path& path)
    {
        FSSpec spec;
        FSRef ref = refOf(path);
        EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
        return spec;
    }
    // Reads a Pascal string: byte 0 is the length and the text follows. The bytes are not
    // converted from Mac Roman.
    static std::string Text(const unsigned char* pascal)
    {
        return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
    }

    macsys::RecordingBackend backend_;
    // Declared after backend_ because it refers to it: members are destroyed in reverse order, so
    // the installation ends while the backend still exists.
    macsys::ScopedDesktopBackend installed_{backend_};
    std::filesystem::path picture_;
    zptest::ArgvRecorder recorder_;
};

TEST_F(LaunchTest, FindsTheDefaultApplicationAndItsDisplayName)
{
    FSSpec application;
    ASSERT_EQ(FindApplicationFromDocument(refOf(picture_), &application), noErr);
    unsigned char name[256];
    GetFileNameFromFileFSSpec(application, name);
    // The name shown is the entry's Name, not its file name viewer.desktop.
    EXPECT_EQ(Text(name), "Picture Viewer");
}

TEST_F(LaunchTest, NoRegisteredApplicationLeavesTheOutputUntouched)
{
    std::filesystem::path odd = temp().write("notes.zzzunknown", "plain words");
    FSSpec application;
    std::memset(&application, 0x5A, sizeof application);
    EXPECT_EQ(FindApplicationFromDocument(refOf(odd), &application), kLSApplicationNotFoundErr);
    // vRefNum is two bytes wide, so untouched poison of 0x5A reads as 0x5A5A.
    EXPECT_EQ(application.vRefNum, 0x5A5A);
}

// The application is found but its FSSpec cannot be made: the error comes
// back and the output keeps what it held, so no zeroed FSSpec becomes the
// Open-With application.
TEST_F(LaunchTest, AFailedConversionIsAnErrorAndLeavesTheOutputUntouched)
{
    FSSpec application;
    std::memset(&application, 0x5A, sizeof application);
    // Made before the fault is set, so that only the lookup runs under it.
    FSRef document = refOf(picture_);
    OSErr err;
    {
        macsys::ScopedFault fault(macsys::Call::FSGetCatalogInfo, 1, ioErr, true);
        err = FindApplicationFromDocument(document, &application);
    }
    EXPECT_EQ(err, ioErr);
    EXPECT_EQ(application.vRefNum, 0x5A5A);
    // Checked besides vRefNum so that a spec written only in part is caught too.
    EXPECT_EQ(application.name[0], 0x5A);
}

TEST_F(LaunchTest, LaunchesTheApplicationWithThePictureAsItsOneArgument)
{
    FSSpec application;
    ASSERT_EQ(FindApplicationFromDocument(refOf(picture_), &application), noErr);
    MyLaunchApplication(application, refOf(picture_), FOUR_CHAR_CODE("????"));
    ASSERT_EQ(backend_.records().launches.size(), 1u);
    // The whole vector is compared: the program, then the path that took the place of %f, and no
    // further argument.
    EXPECT_EQ(backend_.records().launches[0].argv,
              (std::vector<std::string>{recorder_.program, picture_.string()}));
    EXPECT_TRUE(backend_.records().beeps.empty());
}

TEST_F(LaunchTest, DeletedApplicationBeepsOnce)
{
    FSSpec application;
    ASSERT_EQ(FindApplicationFromDocument(refOf(picture_), &application), noErr);
    // Removed only after the lookup, so the spec names an application that was there a moment ago.
    std::filesystem::remove(sandbox().Folder(Scope::userData) + "/viewer.desktop");
    MyLaunchApplication(application, refOf(picture_), 0);
    EXPECT_EQ(backend_.records().beeps, std::vector<short>{5});
    // A launch record may exist for the failed attempt, but it must carry no command line.
    for (const auto& launch : backend_.records().launches)
        EXPECT_TRUE(launch.argv.empty());
}

TEST_F(LaunchTest, CancelInTheChooserLeavesTheApplicationUntouched)
{
    // Preset to the picture's own spec, so a write by the cancelled call would change the name
    // checked below.
    FSSpec application = specOf(picture_);
    FInfo info = {};
    backend_.QueueChooserCancel();
    EXPECT_EQ(NavPickApplication(&info, &application), userCanceledErr);
    EXPECT_EQ(Text(application.name), "photo.tif");
    EXPECT_EQ(info.fdType, 0u);
}

TEST_F(LaunchTest, ChosenApplicationGivesItsSpecAndFinderInfo)
{
    std::string entry = sandbox().Folder(Scope::userData) + "/viewer.desktop";
    backend_.QueueChooserAnswer(entry);
    FSSpec application;
    FInfo info = {};
    ASSERT_EQ(NavPickApplication(&info, &application), noErr);
    // The spec carries the chosen file's name, unlike the display name "Picture Viewer" that
    // GetFileNameFromFileFSSpec gives.
    EXPECT_EQ(Text(application.name), "viewer.desktop");
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("APPL"));
    ASSERT_EQ(backend_.records().choosers.size(), 1u);
    const auto& request = backend_.records().choosers[0];
    EXPECT_EQ(request.message, "Choose an application:");
    EXPECT_EQ(request.actionButtonLabel, "Choose");
    // The full flag word is compared, so adding or dropping any option fails the test.
    EXPECT_EQ(request.dialogOptionFlags, 0x1803u);
    // The plug-in's type list limits the chooser to applications.
    EXPECT_EQ(request.fileTypes, std::vector<OSType>{FOUR_CHAR_CODE("APPL")});
}

// A missing item has no name; a name outside Mac Roman comes back as its
// UTF-8 rather than empty.
TEST_F(LaunchTest, NamesOfMissingItemsAreEmptyAndNamesOutsideMacRomanAreUTF8)
{
    // Taken while the file still exists, because specOf needs it on disk.
    FSSpec gone = specOf(picture_);
    std::filesystem::remove(picture_);
    // Starts as the three-letter name "old", so a length of 0 afterwards shows that the call
    // cleared it rather than left it alone.
    unsigned char name[256] = {3, 'o', 'l', 'd'};
    GetFileNameFromFileFSSpec(gone, name);
    EXPECT_EQ(name[0], 0);

    std::filesystem::path greek = temp().write("\u03B1\u03B2.tif", "x");
    GetFileNameFromFileFSSpec(specOf(greek), name);
    EXPECT_EQ(Text(name), "\u03B1\u03B2.tif");
}

}  // namespace
