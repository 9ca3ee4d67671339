// xthost inspect: the picture window's rows for picture files, checked
// against what an independent reader, exiftool, says of the same files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <platform/HFSPaths.h>
#include <platform/MacRoman.h>
#include <platform/XdgSandbox.h>

#include "support/desktop_sandbox.h"

#include "support/CaseName.h"
#include "support/CommandLine.h"
#include "support/IccFixtures.h"
#include "support/TempDir.h"

namespace {

const std::string kXthost = zptest::ProgramCommand(ZP_BINARY_DIR "/bin/xthost");
const std::string kFixtures = ZP_FIXTURES_DIR;

using zptest::JsonLines;
using zptest::Quote;
using Output = zptest::CommandOutput;

using zptest::RunCommand;

bool HaveExiftool() { return RunCommand("exiftool -ver 2>/dev/null").status == 0; }

// The two numbers of "W x H pt".
bool Dimensions(const std::string& text, double* width, double* height)
{
    char unit[8] = {0};
    return std::sscanf(text.c_str(), "%lf x %lf %7s", width, height, unit) == 3 &&
           std::string(unit) == "pt";
}

// The picture files, one of each kind the issue names.
struct InspectCase {
    const char* name;
    std::string file;
};
void PrintTo(const InspectCase& c, std::ostream* os) { *os << c.name; }

class InspectAgainstExiftoolTest : public ::testing::TestWithParam<InspectCase> {
protected:
    void SetUp() override
    {
        if (!HaveExiftool())
            GTEST_SKIP()
                << "exiftool is not installed (scripts/install-deps.sh --compare installs it)";
    }

    // What exiftool says of the file: numbers as numbers, the date as the
    // window writes it.
    static nlohmann::ordered_json Exiftool(const std::string& file)
    {
        Output result = RunCommand(
            "LC_ALL=C exiftool -j -d '%A, %B %-d, %Y, %-I:%M:%S %p' -FileName -FileSize# "
            "-FileType -ImageWidth# -ImageHeight# -XResolution# -PhotometricInterpretation# "
            "-ColorComponents# -ColorMode# -ProfileDescription -BoundingBox -ImageData "
            "-FileModifyDate " +
            Quote(file));
        EXPECT_EQ(result.status, 0);
        return nlohmann::ordered_json::parse(result.out).at(0);
    }
};

TEST_P(InspectAgainstExiftoolTest, TheWindowsRowsMatchWhatExiftoolSays)
{
    const std::string& file = GetParam().file;
    // Points (row 5 of the units pop-up): the dimensions come out as the
    // pixel size over the resolution, or the bounding box.
    Output shown = RunCommand(kXthost + " inspect --json --units 5 " + Quote(file));
    ASSERT_EQ(shown.status, 0) << shown.out;
    std::vector<nlohmann::ordered_json> rows = JsonLines(shown.out);
    ASSERT_EQ(rows.size(), 1u);
    const nlohmann::ordered_json& window = rows[0];
    const nlohmann::ordered_json exif = Exiftool(file);
    SCOPED_TRACE(window.dump() + "\n" + exif.dump());

    std::vector<std::string> keys;
    for (const auto& [key, value] : window.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"sourceFile", "path", "fileName", "format",
                                              "fileSize", "dimensions", "scale", "colourMode",
                                              "resolution", "colourProfile", "modified", "kind",
                                              "application", "values"}));
    // The numbers behind the rows are the file's own, as exiftool reads them.
    const nlohmann::ordered_json& values = window["values"];
    EXPECT_EQ(values["bytes"], exif["FileSize"]);
    if (exif.contains("ImageWidth") && !values["widthPixels"].is_null()) {
        EXPECT_EQ(values["widthPixels"], exif["ImageWidth"]);
        EXPECT_EQ(values["heightPixels"], exif["ImageHeight"]);
    }

    EXPECT_EQ(window["sourceFile"], file);
    EXPECT_EQ(window["fileName"].get<std::string>(), exif["FileName"].get<std::string>());
    EXPECT_EQ(window["fileSize"], std::to_string(exif["FileSize"].get<long>() / 1024) + " KB");
    EXPECT_EQ(window["modified"].get<std::string>(), exif["FileModifyDate"].get<std::string>());
    EXPECT_EQ(window["colourProfile"], exif.value("ProfileDescription", std::string(" \u2013 ")));
    EXPECT_EQ(window["scale"], "100%");
    EXPECT_EQ(window["kind"], "OK");

    // Format, colour mode, resolution and size in points by file type. The
    // resolution is whole dots per inch: a TIFF's rounded, a Photoshop or
    // JPEG picture's cut (as the host gives it), an EPS's from its image
    // data over its bounding box.
    const std::string type = exif["FileType"];
    double expectedWidth = 0, expectedHeight = 0;
    long resolution = 0;
    std::string format, mode;
    if (type == "EPS") {
        double llx, lly, urx, ury;
        std::istringstream box(exif["BoundingBox"].get<std::string>());
        box >> llx >> lly >> urx >> ury;
        int pixels = 0, lines = 0, bits = 0, colourMode = 0;
        std::istringstream data(exif["ImageData"].get<std::string>());
        data >> pixels >> lines >> bits >> colourMode;
        expectedWidth = urx - llx;
        expectedHeight = ury - lly;
        resolution = std::lround(pixels / expectedWidth * 72.0);
        format = "Photoshop EPS";
        mode = colourMode == 3 ? "RGB" : colourMode == 4 ? "CMYK" : "Grayscale";
    } else {
        double dpi = exif["XResolution"];
        expectedWidth = exif["ImageWidth"].get<double>() * 72.0 / dpi;
        expectedHeight = exif["ImageHeight"].get<double>() * 72.0 / dpi;
        if (type == "TIFF") {
            resolution = std::lround(dpi);
            format = "TIFF";
            int photometric = exif["PhotometricInterpretation"];
            mode = photometric == 2 ? "RGB" : photometric == 5 ? "CMYK" : "Grayscale";
        } else if (type == "JPEG") {
            resolution = long(dpi);
            format = "JPEG";
            int components = exif["ColorComponents"];
            mode = components == 3 ? "RGB" : components == 4 ? "CMYK" : "Grayscale";
        } else {
            ASSERT_EQ(type, "PSD");
            resolution = long(dpi);
            format = "Photoshop";
            int colourMode = exif["ColorMode"];
            mode = colourMode == 3 ? "RGB" : colourMode == 4 ? "CMYK" : "Grayscale";
        }
    }
    EXPECT_EQ(window["format"].get<std::string>().rfind(format, 0), 0u);
    EXPECT_EQ(window["colourMode"], mode);
    std::string dpi = std::to_string(resolution) + " dpi";
    EXPECT_EQ(window["resolution"], dpi + " (Effective: " + dpi + ")");
    double width = 0, height = 0;
    ASSERT_TRUE(Dimensions(window["dimensions"], &width, &height)) << window["dimensions"];
    EXPECT_NEAR(width, expectedWidth, 0.0005 + 1e-9);
    EXPECT_NEAR(height, expectedHeight, 0.0005 + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Files, InspectAgainstExiftoolTest,
    ::testing::Values(InspectCase{"TIFF", kFixtures + "/window/photo-300dpi-lzw.tif"},
                      InspectCase{"EPS", kFixtures + "/readers/pillow-rgb-30x20.eps"},
                      InspectCase{"JPEG", kFixtures + "/window/photo-150dpi.jpg"},
                      InspectCase{"Photoshop", kFixtures + "/window/photo-96.5dpi.psd"}),
    zptest::CaseName());

// Names and profile descriptions outside Mac Roman or past a row's room
// come out in the JSON as the desktop spells them, cut at a character
// boundary, never empty or garbled.
TEST(InspectTest, TextsOutsideMacRomanAndLongTextsAreShownAsSpelt)
{
    zptest::TempDir temp;
    std::string greek = "\u03B1\u03B2\u03B3.eps", cjk = "\u65E5\u672C\u8A9E.eps",
                emoji = "\U0001F3A8.eps", longName = std::string(251, 'n') + ".eps";
    struct {
        std::string file, description, shownProfile;
    } cases[] = {
        {greek, "\u0395\u03BB\u03BB\u03AC\u03B4\u03B1", "\u0395\u03BB\u03BB\u03AC\u03B4\u03B1"},
        {cjk, "sRGB \u65E5\u672C profile", "sRGB \u65E5\u672C profile"},
        {emoji, std::string(300, 'p'), std::string(254, 'p')},
        {longName, "caf\u00E9", "caf\u00E9"},
    };
    std::string command = kXthost + " inspect --json";
    for (const auto& c : cases) {
        std::filesystem::path file = temp.write(
            c.file, zptest::EpsWithProfile(zptest::ProfileWithDescription(c.description)));
        command += " " + Quote(file.string());
    }
    Output shown = RunCommand(command);
    ASSERT_EQ(shown.status, 0) << shown.out;
    std::vector<nlohmann::ordered_json> windows = JsonLines(shown.out);
    ASSERT_EQ(windows.size(), std::size(cases));
    for (size_t i = 0; i < windows.size(); ++i) {
        EXPECT_EQ(windows[i]["fileName"].get<std::string>(), cases[i].file);
        EXPECT_EQ(windows[i]["colourProfile"].get<std::string>(), cases[i].shownProfile);
    }
}

// A little-endian TIFF of 8 x 8 grey pixels at `dpi` dots per inch both ways.
std::string GreyTIFF(UInt32 dpi)
{
    std::string bytes;
    auto put16 = [&](unsigned v) { bytes += char(v & 0xFF), bytes += char(v >> 8 & 0xFF); };
    auto put32 = [&](UInt32 v) { put16(v & 0xFFFF), put16(v >> 16); };
    const struct {
        unsigned tag, type;
        UInt32 value;
    } entries[] = {
        {256, 3, 8}, {257, 3, 8}, {258, 3, 8},  {259, 3, 1}, {262, 3, 1}, {273, 4, 0},
        {277, 3, 1}, {278, 3, 8}, {279, 4, 64}, {282, 5, 0}, {283, 5, 0}, {296, 3, 2},
    };
    const UInt32 ifd = 8, ifdSize = 2 + 12 * std::size(entries) + 4;
    const UInt32 rational = ifd + ifdSize, pixels = rational + 8;
    bytes = "II*";
    bytes += '\0';
    put32(ifd);
    put16(std::size(entries));
    for (const auto& e : entries) {
        put16(e.tag), put16(e.type), put32(1);
        put32(e.tag == 273 ? pixels : e.type == 5 ? rational : e.value);
    }
    put32(0);
    put32(dpi), put32(1);
    bytes += std::string(64, '\x80');
    return bytes;
}

// At 4,000,000,000 dpi the picture's 8 pixels come to less than a point's
// 1/65536: the plug-in gives no window for a picture of no size, and inspect
// says that, not only that the item was disabled. In every generation.
TEST(InspectTest, APictureOfNoSizeAtItsResolutionSaysWhy)
{
    zptest::TempDir temp;
    const std::string tiny = temp.write("tiny.tif", GreyTIFF(4000000000u)).string();
    const std::string shown = temp.write("shown.tif", GreyTIFF(300)).string();
    for (const char* build : {"ZorvanePro45", "ZorvanePro40", "ZorvanePro35"}) {
        SCOPED_TRACE(build);
        const std::string plugin = std::string(ZP_BUNDLES_DIR) + "/" + build + ".bundle/" + build;
        Output out = RunCommand(kXthost + " inspect --json --plugin " + Quote(plugin) + " " +
                                Quote(tiny) + " " + Quote(shown) + " 2>/dev/null");
        EXPECT_EQ(out.status, 1);
        std::vector<nlohmann::ordered_json> rows = JsonLines(out.out);
        ASSERT_EQ(rows.size(), 2u) << out.out;
        ASSERT_TRUE(rows[0].contains("error")) << rows[0];
        EXPECT_NE(rows[0]["error"].get<std::string>().find(
                      ": the picture has no size at its stated resolution (8 x 8 pixels at "
                      "4000000000 x 4000000000 dpi)"),
                  std::string::npos)
            << rows[0];
        EXPECT_FALSE(rows[1].contains("error")) << rows[1];
        EXPECT_EQ(rows[1]["fileName"], "shown.tif");
    }
}

TEST(InspectTest, TheScaleOfTheBoxGivesTheEffectiveResolution)
{
    Output shown = RunCommand(kXthost + " inspect --json --scale 50,25 " +
                              Quote(kFixtures + "/window/photo-300dpi-lzw.tif"));
    ASSERT_EQ(shown.status, 0);
    nlohmann::ordered_json window = JsonLines(shown.out).at(0);
    EXPECT_EQ(window["scale"], "50% x 25%");
    // The larger of the two scales counts.
    EXPECT_EQ(window["resolution"], "300 dpi (Effective: 600 dpi)");
}

TEST(InspectTest, PrintsTheRowsUnderTheWindowsLabelsForEachFile)
{
    std::string tiff = kFixtures + "/window/photo-300dpi-lzw.tif";
    std::string jpeg = kFixtures + "/window/photo-150dpi.jpg";
    Output shown = RunCommand(kXthost + " inspect " + Quote(tiff) + " " + Quote(jpeg));
    ASSERT_EQ(shown.status, 0);
    EXPECT_NE(shown.out.find(tiff + "\n"), std::string::npos);
    EXPECT_NE(shown.out.find(jpeg + "\n"), std::string::npos);
    EXPECT_NE(shown.out.find("File name:"), std::string::npos);
    EXPECT_NE(shown.out.find("photo-150dpi.jpg\n"), std::string::npos);
    EXPECT_NE(shown.out.find("Resolution:"), std::string::npos);
    EXPECT_NE(shown.out.find("Units:"), std::string::npos);
}

TEST(InspectTest, AFileThatIsNoPictureIsRefusedAndTheOthersAreShown)
{
    std::string notes = ZP_SOURCE_DIR "/README.md";
    std::string missing = kFixtures + "/window/no-such-file.tif";
    std::string tiff = kFixtures + "/window/photo-300dpi-lzw.tif";
    Output shown = RunCommand(kXthost + " inspect --json " + Quote(notes) + " " + Quote(missing) +
                              " " + Quote(tiff) + " 2>/dev/null");
    EXPECT_EQ(shown.status, 1);
    // One object a file, in the order given; a refused file's says why.
    std::vector<nlohmann::ordered_json> rows = JsonLines(shown.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (nlohmann::ordered_json{{"sourceFile", notes},
                                               {"error", "no picture format the host imports"}}));
    EXPECT_EQ(rows[1]["sourceFile"], missing);
    ASSERT_TRUE(rows[1].contains("error"));
    EXPECT_NE(rows[1]["error"].get<std::string>().find("cannot be read"), std::string::npos);
    EXPECT_EQ(rows[1].size(), 2u);
    EXPECT_EQ(rows[2]["sourceFile"], tiff);
    EXPECT_EQ(rows[2]["fileName"], "photo-300dpi-lzw.tif");
    EXPECT_FALSE(rows[2].contains("error"));
}

// Over a desktop where one application opens the sample pictures and none
// opens GIF: the path as the pop-up spells it, and the application row.
TEST(InspectTest, ThePathAndTheApplicationOfEachSamplePicture)
{
    using Scope = macsys::XdgSandbox::Scope;
    macsys::XdgSandbox desktop;
    const std::string types = "image/tiff;image/png;image/jpeg;image/vnd.adobe.photoshop;"
                              "image/x-eps;application/postscript;";
    desktop.WriteDesktopEntry(Scope::userData, "viewer.desktop",
                              zptest::ApplicationEntry("Sample Viewer", "true %f", types));
    std::string defaults = "[Default Applications]\n";
    for (std::string rest = types; !rest.empty(); rest.erase(0, rest.find(';') + 1))
        defaults += rest.substr(0, rest.find(';')) + "=viewer.desktop\n";
    desktop.WriteMimeApps(Scope::userConfig, defaults);

    std::vector<std::string> argv = zptest::ProgramWords(ZP_BINARY_DIR "/bin/xthost");
    const size_t words = argv.size() + 2;
    argv.insert(argv.end(), {"inspect", "--json"});
    for (const char* name :
         {"cover.tif", "diagram.eps", "grey.png", "logo.psd", "portrait.jpg", "print-cmyk.tif"})
        argv.push_back(ZP_SOURCE_DIR "/examples/pictures/" + std::string(name));
    argv.push_back(kFixtures + "/inspect/rgb.gif");
    std::optional<std::string> out = zptest::RunProgram(argv, desktop.Environment());
    ASSERT_TRUE(out);
    std::vector<nlohmann::ordered_json> rows = JsonLines(*out);
    ASSERT_EQ(rows.size(), argv.size() - words);
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& file = argv[i + words];
        SCOPED_TRACE(file);
        std::string hfs;
        ASSERT_EQ(macsys::HFSPathFromPosixPath(file, &hfs), noErr);
        EXPECT_EQ(rows[i]["path"], macsys::MacRomanToUTF8(hfs));
        const bool gif = i + 1 == rows.size();
        EXPECT_EQ(rows[i]["application"],
                  gif ? "No application found (Default)" : "Sample Viewer (Default)");
    }
}

TEST(InspectTest, BadOptionsAreRefusedWithUsage)
{
    for (const char* options :
         {"--units 1", "--units 7", "--scale 0", "--scale 50,x", "--bogus", ""}) {
        Output shown = RunCommand(kXthost + " inspect " + options + " " +
                                  Quote(kFixtures + "/window/photo-150dpi.jpg") + " 2>&1");
        EXPECT_EQ(shown.status, std::string(options).empty() ? 0 : 2) << options;
    }
    EXPECT_EQ(RunCommand(kXthost + " inspect 2>/dev/null").status, 2);
}

// Pictures as cameras, editors and converters write them
// (tests/fixtures/hostile/README.md), shown in points.
struct WrittenByCase {
    const char* name;
    const char* file;
    const char* resolution;
    double width, height;  // points
    const char* profile;
};
void PrintTo(const WrittenByCase& c, std::ostream* os) { *os << c.name; }

class InspectWrittenByTest : public ::testing::TestWithParam<WrittenByCase> {};

TEST_P(InspectWrittenByTest, IsImportedAtItsResolution)
{
    const WrittenByCase& c = GetParam();
    Output shown = RunCommand(kXthost + " inspect --json --units 5 " +
                              Quote(kFixtures + "/hostile/" + c.file));
    ASSERT_EQ(shown.status, 0) << shown.out;
    nlohmann::ordered_json window = JsonLines(shown.out).at(0);
    SCOPED_TRACE(window.dump());
    EXPECT_EQ(window["kind"], "OK");
    EXPECT_EQ(window["resolution"], c.resolution);
    EXPECT_EQ(window["colourProfile"], c.profile);
    double width = 0, height = 0;
    ASSERT_TRUE(Dimensions(window["dimensions"], &width, &height)) << window["dimensions"];
    EXPECT_NEAR(width, c.width, 0.0005 + 1e-9);
    EXPECT_NEAR(height, c.height, 0.0005 + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Files, InspectWrittenByTest,
    ::testing::Values(
        // The host imports a BigTIFF; the plug-in's own TIFF reader knows
        // version 42 only, so its resolution and colour mode stay unknown.
        WrittenByCase{"BigTIFF", "bigtiff-rgb-300dpi.tif", " ? ", 5.76, 3.84,
                      "Zorvane Test sRGB v4"},
        WrittenByCase{"JpegExifInchesJfifAspect", "exif-240dpi-jfif-aspect.jpg",
                      "240 dpi (Effective: 240 dpi)", 12, 9, " \u2013 "},
        // 118.11 pixels per centimetre: 299.9994 dpi, shown cut.
        WrittenByCase{"JpegExifCentimetresNoJfif", "exif-118ppcm-no-jfif.jpg",
                      "299 dpi (Effective: 299 dpi)", 40 * 72 / (118.11 * 2.54),
                      30 * 72 / (118.11 * 2.54), " \u2013 "},
        WrittenByCase{"JpegExifOfPillow", "pillow-exif-180dpi.jpg", "180 dpi (Effective: 180 dpi)",
                      16, 12, " \u2013 "},
        WrittenByCase{"PhotoshopWithoutResolution", "im-default-nores.psd",
                      "72 dpi (Effective: 72 dpi)", 32, 20, " \u2013 "}),
    zptest::CaseName());

// The File Manager's folder ids go where the options say, never into the
// user's own state folder when a folder was given.
TEST(StateFolderTest, ConfigAndStateHomesKeepTheFolderIds)
{
    zptest::TempDir folder;
    const std::string root = folder.path().string();
    const std::string env =
        "HOME=" + Quote(root + "/home") + " XDG_STATE_HOME=" + Quote(root + "/user-state") + " ";
    const std::string picture = Quote(kFixtures + "/window/photo-150dpi.jpg");
    EXPECT_EQ(RunCommand(env + kXthost + " inspect --config-home " + Quote(root + "/config") + " " +
                         picture + " >/dev/null")
                  .status,
              0);
    EXPECT_TRUE(std::filesystem::exists(root + "/config/xthost/state/directory-ids"));
    EXPECT_EQ(RunCommand(env + kXthost + " inspect --state-home " + Quote(root + "/state") + " " +
                         picture + " >/dev/null")
                  .status,
              0);
    EXPECT_TRUE(std::filesystem::exists(root + "/state/macsys/directory-ids"));
    EXPECT_FALSE(std::filesystem::exists(root + "/user-state"));
    EXPECT_FALSE(std::filesystem::exists(root + "/home"));
}

TEST(RunTest, ASnapshotLineWithoutASnapshotFolderIsRefused)
{
    zptest::TempDir folder;
    const std::string root = folder.path().string();
    {
        std::ofstream(root + "/layout.json")
            << R"({"layout": 1, "spreads": [{"boxes": [{"id": 1, "type": "picture", )"
            << R"("picture": {"file": ")" << kFixtures << R"(/window/photo-150dpi.jpg"}}]}]})";
        std::ofstream(root + "/script") << "select 1\nmenu style\nchoose 14\nsnapshot one\n";
    }
    Output shown = RunCommand("cd " + Quote(root) + " && " + kXthost + " run layout.json" +
                              " --config-home config --script script 2>&1");
    EXPECT_EQ(shown.status, 1) << shown.out;
    EXPECT_NE(shown.out.find("script:4: no snapshot folder"), std::string::npos) << shown.out;
    EXPECT_FALSE(std::filesystem::exists(root + "/one.png"));
}

}  // namespace

namespace {

// Inspect's folder of its own in TMPDIR goes with a SIGTERM, and those of
// inspections killed before they could remove theirs go at the next start.
TEST(ScratchFolderTest, RemovedOnTerminationAndLeftOnesAtTheNextStart)
{
    zptest::TempDir folder;
    const std::string root = folder.path().string();
    const std::string tmp = root + "/tmp";
    std::filesystem::create_directories(tmp + "/xthost-inspect-999999999-abcdef/xthost");
    std::filesystem::create_directories(tmp + "/xthost-inspect-1-ghijkl");  // a live process's
    std::string list;
    for (int i = 0; i < 3000; ++i)
        list += kFixtures + "/window/photo-150dpi.jpg\n";
    folder.write("list", list);
    // Terminated once its own folder is there.
    const zptest::CommandOutput run = zptest::RunCommand(
        "TMPDIR=" + Quote(tmp) + " " + kXthost + " inspect --files-from " + Quote(root + "/list") +
        " >/dev/null 2>&1 & p=$!; i=0; "
        "while [ $i -lt 200 ] && ! ls " +
        Quote(tmp) +
        " | grep -q \"^xthost-inspect-$p-\"; do "
        "sleep 0.05; i=$((i + 1)); done; kill -TERM $p; wait $p; echo $?");
    EXPECT_EQ(run.out, "143\n");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(tmp))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"xthost-inspect-1-ghijkl"});
}

}  // namespace
