// What the generation-7 build alone collects of a picture: the DCS plate
// counts (and with them the only Duotone colour mode), the EPS reader run
// again on a DCS file's plate files, the creator code in the application row
// when no application is found, the Launch Services fallbacks by Finder type
// and by extension, the abbreviated date, and the launch of an FSSpec
// document. The plug-in's code runs against a generation-7 stand-in host.
#include <DateTimeUtils.h>
#include <LaunchServices.h>
#include <platform/FaultInjection.h>
#include <platform/HFSPaths.h>
#include <platform/MacRoman.h>
#include <platform/RecordingBackend.h>

#include <gtest/gtest.h>

#include <cstring>

#include "apps/Launch.h"
#include "inspect/FieldFormatting.h"
#include "inspect/PictureInfo.h"
#include "support/CaseName.h"
#include "support/FaultSweep.h"
#include "support/LinkedPlugin.h"
#include "support/TestImages.h"
#include "support/desktop_sandbox.h"

static_assert(HOST_GENERATION == 7, "the generation-7 build's own behaviour");

namespace {

using zptest::DCS1Plates;
using zptest::MacEPS;

const std::string kEmpty = " \xE2\x80\x93 ";  // " – "

std::string Row(const unsigned char* row)
{
    return macsys::MacRomanToUTF8(std::string_view(reinterpret_cast<const char*>(row + 1), row[0]));
}

// %%PlateFile comments of a greyscale picture's own inks: Black and `spots`
// spot colours.
std::string InkPlates(int spots)
{
    std::string text = "%%PlateFile: (Black) EPS Local ink.0\r";
    for (int i = 1; i <= spots; ++i)
        text += "%%PlateFile: (PANTONE " + std::to_string(100 + i) + " C) EPS Local ink." +
                std::to_string(i) + "\r";
    return text;
}

// A four-character code from its text, first character most significant.
OSType Code(const char* text)
{
    return OSType(UInt8(text[0])) << 24 | OSType(UInt8(text[1])) << 16 |
           OSType(UInt8(text[2])) << 8 | UInt8(text[3]);
}

const std::string kTIFF =
    zptest::ReadFile(std::filesystem::path(ZP_FIXTURES_DIR) / "inspect" / "rgb-300dpi.tif");

class Generation7PictureInfoTest : public zptest::LinkedPluginTest {
protected:
    void SetUp() override
    {
        LinkedPluginTest::SetUp();
        std::memset(&G_INFO, 0xA5, sizeof G_INFO);
        // TIFF files open in "Picture Viewer"; nothing opens the others.
        macsys::XdgSandbox& sandbox = backend_.Sandbox();
        viewer_ = sandbox.WriteDesktopEntry(
            macsys::XdgSandbox::Scope::userData, "viewer.desktop",
            zptest::ApplicationEntry("Picture Viewer", "/bin/true %f", "image/tiff;"));
        sandbox.WriteMimeApps(macsys::XdgSandbox::Scope::userConfig,
                              "[Default Applications]\nimage/tiff=viewer.desktop\n");
    }
    void TearDown() override
    {
        macsys::DisarmFault();
        LinkedPluginTest::TearDown();
    }

    std::filesystem::path write(const std::string& name, const std::string& bytes) const
    {
        return temp().write("pictures/" + name, bytes);
    }

    // Box 7 holds pictures/`name`; the plug-in starts and collects it into
    // G_INFO, cleaned up.
    void collect(const std::string& name)
    {
        std::string json = R"({"layout": 1, "spreads": [{"boxes": [{"id": 7, "type": "picture",)"
                           R"( "picture": {"file": "pictures/)" +
                           name + R"("}}]}]})";
        xthost::LayoutError error;
        auto layout = xthost::ParseLayout(json, temp().path() / "layout.json", &error);
        ASSERT_TRUE(layout) << error.message();
        if (!started_) {
            xthost::HostOptions options;
            options.generation = 7;
            makeHost(options);
        }
        host().openLayout(std::move(*layout));
        if (!started_) {
            ASSERT_TRUE(startLinked());
        }
        started_ = true;
        G_INFO.boxID = 7;
        EXPECT_EQ(GetPictureInfo(&G_INFO, FindApplicationFromDocument), noErr);
        CleanUpRowFields(&G_INFO);
    }

    FSSpec FSSpecOf(const std::filesystem::path& path) const
    {
        FSSpec file;
        EXPECT_EQ(macsys::FSSpecFromPosixPath(path.string(), &file), noErr) << path;
        return file;
    }

    void setFinderInfo(const std::filesystem::path& path, const char* type, const char* creator)
    {
        FSSpec file = FSSpecOf(path);
        FInfo info;
        ASSERT_EQ(FSpGetFInfo(&file, &info), noErr);
        info.fdType = Code(type);
        info.fdCreator = Code(creator);
        ASSERT_EQ(FSpSetFInfo(&file, &info), noErr);
    }

    macsys::RecordingBackend backend_;
    macsys::ScopedDesktopBackend installed_{backend_};
    std::string viewer_;
    bool started_ = false;
};

// ---- DCS plate counts ---------------------------------------------------------

struct PlateCountCase {
    const char* name;
    std::string eps;
    SInt16 plates, secondPlates;
    std::string plateRow, secondPlateRow, format, colourMode;
};

class PlateCountTest : public Generation7PictureInfoTest,
                       public ::testing::WithParamInterface<PlateCountCase> {};

TEST_P(PlateCountTest, CountsTheHostsTwoListsOfPlateNames)
{
    const PlateCountCase& c = GetParam();
    write("picture.eps", c.eps);
    collect("picture.eps");
    EXPECT_EQ(G_INFO.plateCount, c.plates);
    EXPECT_EQ(G_INFO.secondPlateCount, c.secondPlates);
    EXPECT_EQ(Row(G_INFO.plateCountText), c.plateRow);
    EXPECT_EQ(Row(G_INFO.secondPlateCountText), c.secondPlateRow);
    EXPECT_EQ(Row(G_INFO.formatText), c.format);
    EXPECT_EQ(Row(G_INFO.colourModeText), c.colourMode);
    EXPECT_EQ(Row(G_INFO.resolutionText), "300 dpi");
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlateCountTest,
    ::testing::Values(
        PlateCountCase{"NoPlates", MacEPS("", "1500 1200 8 3 0 1500 1"), 0, 0, kEmpty, kEmpty,
                       "EPS", "RGB"},
        // The plate flag makes the comment's mode CMYK.
        PlateCountCase{"Dcs1FourPlateFiles", MacEPS(DCS1Plates("pic"), "1500 1200 8 1 0 1500 1"), 4,
                       0, " 4", " 0", "DCS", "CMYK"},
        // A greyscale picture with plates of its own inks: Duotone, which
        // only this build can show.
        PlateCountCase{"GreyWithTwoInks", MacEPS(InkPlates(1), "1500 1200 8 1 0 1 1"), 0, 2, " 0",
                       " 2", "Photoshop EPS", "Duotone"},
        // From 10 on, no leading blank.
        PlateCountCase{"GreyWithTwelveInks", MacEPS(InkPlates(11), "1500 1200 8 1 0 1500 1"), 0, 12,
                       " 0", "12", "EPS", "Duotone"},
        // One bit a pixel stays a bitmap, plates or not.
        PlateCountCase{"BitmapWithInks", MacEPS(InkPlates(1), "1500 1200 1 1 0 1500 1"), 0, 2, " 0",
                       " 2", "EPS", "Bitmap"}),
    zptest::CaseName());

// ---- The reader run again on a DCS file's plate files --------------------------

struct PlateFileCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // besides main.eps
    std::string colourMode, resolution;
};

class PlateFileTest : public Generation7PictureInfoTest,
                      public ::testing::WithParamInterface<PlateFileCase> {};

// main.eps names its plates main.C to main.K and has no image-data comment.
TEST_P(PlateFileTest, DescribesADCSFileFromItsCyanPlateThenFromThePathWithDot1)
{
    const PlateFileCase& c = GetParam();
    write("main.eps", MacEPS(DCS1Plates("main"), ""));
    for (const auto& [name, bytes] : c.files)
        write(name, bytes);
    collect("main.eps");
    EXPECT_EQ(Row(G_INFO.formatText), "DCS");
    EXPECT_EQ(Row(G_INFO.colourModeText), c.colourMode);
    EXPECT_EQ(Row(G_INFO.resolutionText), c.resolution);
    EXPECT_EQ(Row(G_INFO.plateCountText), " 4");
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlateFileTest,
    ::testing::Values(PlateFileCase{"FromTheCyanPlate",
                                    {{"main.C", MacEPS("", "1500 1200 8 1 0 1500 1")}},
                                    "CMYK",
                                    "300 dpi"},
                      PlateFileCase{"FromThePathWithDot1",
                                    {{"main.eps.1", MacEPS("", "750 600 8 1 0 750 1")}},
                                    "CMYK",
                                    "150 dpi"},
                      // The cyan plate comes first; a plate without the comment passes on.
                      PlateFileCase{"CyanPlateBeforeDot1",
                                    {{"main.C", MacEPS("", "1500 1200 8 1 0 1500 1")},
                                     {"main.eps.1", MacEPS("", "750 600 8 1 0 750 1")}},
                                    "CMYK",
                                    "300 dpi"},
                      PlateFileCase{"CyanPlateWithoutTheComment",
                                    {{"main.C", MacEPS("", "")},
                                     {"main.eps.1", MacEPS("", "750 600 8 1 0 750 1")}},
                                    "CMYK",
                                    "150 dpi"},
                      // Neither: the rows stay empty, as for any EPS without the comment.
                      PlateFileCase{"NoPlateFileWithTheComment",
                                    {{"main.M", MacEPS("", "1500 1200 8 1 0 1500 1")}},
                                    kEmpty,
                                    kEmpty}),
    zptest::CaseName());

// A plain EPS without the comment is not a DCS file: no plate file is read.
TEST_F(Generation7PictureInfoTest, APlainEPSWithoutTheCommentReadsNoPlateFile)
{
    write("plain.eps", MacEPS("", ""));
    write("plain.eps.1", MacEPS("", "1500 1200 8 3 0 1500 1"));
    collect("plain.eps");
    EXPECT_EQ(Row(G_INFO.colourModeText), kEmpty);
    EXPECT_EQ(Row(G_INFO.resolutionText), kEmpty);
}

// ---- The application row --------------------------------------------------------

// No application: entry 21 and the file's creator code between quotes.
TEST_F(Generation7PictureInfoTest, NoApplicationShowsTheFilesCreatorCode)
{
    const struct {
        const char* creator;  // nullptr: the file's own Finder info
        std::string row;
    } kCases[] = {
        {nullptr, "No application found: '\?\?\?\?'"},
        {"CREA", "No application found: 'CREA'"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.row);
        std::filesystem::path eps = write("drawing.eps", MacEPS("", "1500 1200 8 3 0 1500 1"));
        if (c.creator != nullptr)
            setFinderInfo(eps, "EPSF", c.creator);
        collect("drawing.eps");
        EXPECT_EQ(Row(G_INFO.applicationName), c.row);
        EXPECT_EQ(G_INFO.applicationSpec.name[0], 0) << "no application written";
    }
}

// When Launch Services has no application for the item itself, the
// application of its Finder type is taken, then that of its extension.
TEST_F(Generation7PictureInfoTest, FindsTheApplicationByFinderTypeThenByExtension)
{
    const struct {
        const char* name;
        const char* file;
        const char* type;  // nullptr: the type the file's bytes tell
        std::string row;
    } kCases[] = {
        {"by the item", "photo.tif", nullptr, "Picture Viewer"},
        {"by the Finder type", "scan", nullptr, "Picture Viewer"},
        {"by the extension", "photo.tif", "XXXX", "Picture Viewer"},
        {"by none", "scan", "XXXX", "No application found: 'CREA'"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path file = write(c.file, kTIFF);
        if (c.type != nullptr)
            setFinderInfo(file, c.type, "CREA");
        // The item's own lookup fails, except in the first case.
        if (std::string(c.name) != "by the item")
            macsys::ArmFault(macsys::Call::LSGetApplicationForItem, 1, kLSApplicationNotFoundErr,
                             true);
        collect(c.file);
        macsys::DisarmFault();
        EXPECT_EQ(Row(G_INFO.applicationName), c.row);
        std::filesystem::remove(file);
    }
}

// ---- The date row ---------------------------------------------------------------

// The host cuts a path longer than a Str255 inside a name: the file name
// row is the file's own name, never the tail of the cut path, and the path
// keeps its whole names followed by the cut's mark.
TEST_F(Generation7PictureInfoTest, TheFileNameRowIsTheFilesOwnNameWhateverThePathsLength)
{
    std::string folders;
    for (int i = 1; i <= 8; ++i)
        folders += "folder-number-" + std::to_string(i) + "-" + std::string(40, 'w') + "/";
    const std::string longName = std::string(240, 'n') + ".tif";
    for (const std::string& name : {folders + "a.tif", longName, folders + longName}) {
        write(name, kTIFF);
        collect(name);
        const std::string base = name.substr(name.rfind('/') + 1);
        EXPECT_EQ(Row(G_INFO.fileName), base) << name.size();
        const std::string path = Row(G_INFO.filePath);
        const bool whole =
            path.size() > base.size() &&
            path.compare(path.size() - base.size() - 1, std::string::npos, ":" + base) == 0;
        if (!whole) {
            EXPECT_EQ(path.substr(path.size() - 4), ":\u2026") << path;
        }
        EXPECT_EQ(whole, name.size() < 100) << path;
    }
}

TEST_F(Generation7PictureInfoTest, TheModifiedRowHasTheAbbreviatedDate)
{
    write("photo.tif", kTIFF);
    collect("photo.tif");
    ASSERT_NE(G_INFO.modifiedDate, 0u);
    Str255 date, time;
    DateString(long(G_INFO.modifiedDate), abbrevDate, date, nullptr);
    TimeString(long(G_INFO.modifiedDate), true, time, nullptr);
    EXPECT_EQ(Row(G_INFO.modifiedText), Row(date) + ", " + Row(time));
    EXPECT_LT(Row(G_INFO.modifiedText).find(','), 4u) << "Fri, Dec 18, 2026";
}

// ---- Launching an FSSpec document -------------------------------------------------

TEST_F(Generation7PictureInfoTest, LaunchesTheApplicationWithTheFSSpecDocument)
{
    std::filesystem::path photo = write("photo.tif", kTIFF);
    FSSpec app = FSSpecOf(viewer_);
    MyLaunchApplication(app, FSSpecOf(photo), 0);
    ASSERT_EQ(backend_.records().launches.size(), 1u);
    EXPECT_EQ(backend_.records().launches[0].entryPath, viewer_);
    EXPECT_EQ(backend_.records().launches[0].document, photo.string());
    EXPECT_TRUE(backend_.records().beeps.empty());

    // A document gone: one beep, nothing launched.
    FSSpec gone = FSSpecOf(photo);
    std::filesystem::remove(photo);
    MyLaunchApplication(app, gone, 0);
    EXPECT_EQ(backend_.records().launches.size(), 1u);
    EXPECT_EQ(backend_.records().beeps, std::vector<short>{5});
}

// ---- Every failure on the way ---------------------------------------------------

// The rows that the plate files, the lookups and the launch give.
struct Gen7Answer {
    std::vector<std::string> rows;
    std::size_t launched, beeps;
    bool operator==(const Gen7Answer&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Gen7Answer& a)
{
    for (const std::string& row : a.rows)
        os << row << " | ";
    return os << a.launched << " launched, " << a.beeps << " beeps";
}

// A DCS file described from its cyan plate file, its application found by
// its Finder type (its own name tells none) and launched: with any call
// failed, each row is the one without a fault or what shows when the thing
// is not known, and the launch either happens or beeps; nothing is left
// open or alive.
TEST_F(Generation7PictureInfoTest, EveryFailureGivesTheRowOrItsUnknownFormAndLeavesNothingOpen)
{
    write("main.eps", MacEPS(DCS1Plates("main"), ""));
    write("main.C", MacEPS("", "1500 1200 8 1 0 1500 1"));
    setFinderInfo(temp().path() / "pictures" / "main.eps", "TIFF", "CREA");
    collect("main.eps");
    const FSSpec viewer = FSSpecOf(viewer_);
    auto run = [&] {
        std::memset(&G_INFO, 0xA5, sizeof G_INFO);
        G_INFO.boxID = 7;
        GetPictureInfo(&G_INFO, FindApplicationFromDocument);
        CleanUpRowFields(&G_INFO);
        const std::size_t launches = backend_.records().launches.size();
        const std::size_t beeps = backend_.records().beeps.size();
        MyLaunchApplication(viewer, G_INFO.fileRef, 0);
        std::size_t launched = 0;
        for (std::size_t i = launches; i < backend_.records().launches.size(); ++i)
            launched += backend_.records().launches[i].result == macsys::DesktopError::none;
        return Gen7Answer{{Row(G_INFO.colourModeText), Row(G_INFO.resolutionText),
                           Row(G_INFO.applicationName), Row(G_INFO.plateCountText)},
                          launched,
                          backend_.records().beeps.size() - beeps};
    };
    const std::string kUnknown = " ? ";
    auto acceptable = [&](const Gen7Answer& answer, const Gen7Answer& reference) {
        for (std::size_t i = 0; i < answer.rows.size(); ++i) {
            const std::string& row = answer.rows[i];
            // An application whose name cannot be had shows its file's name.
            if (row != reference.rows[i] && row != kUnknown && row != kEmpty &&
                row.rfind("No application found: '", 0) != 0 && row != "viewer.desktop")
                return false;
        }
        return answer.launched + answer.beeps == 1;
    };
    Gen7Answer reference = run();
    EXPECT_EQ(reference.rows,
              (std::vector<std::string>{"CMYK", "300 dpi", "Picture Viewer", " 4"}));
    zptest::Sweep<Gen7Answer>("generation 7 DCS and application", host(), run, acceptable);
}

}  // namespace
