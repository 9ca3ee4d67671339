// xthost report: the walk over a document through the picture window, the
// outputs (table, JSON, CSV, HTML in a real browser), the profile on the
// command line and the exit status that pipelines gate on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/CommandLine.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace {

namespace fs = std::filesystem;
using zptest::Quote;
using zptest::RunCommand;

const std::string kXthost = zptest::ProgramCommand(ZP_BINARY_DIR "/bin/xthost");
const std::string kFixtures = ZP_FIXTURES_DIR;

std::string Report(const std::string& options, int* status = nullptr)
{
    zptest::CommandOutput result =
        RunCommand("TZ=UTC " + kXthost + " report " + options + " 2>/dev/null");
    if (status != nullptr)
        *status = result.status;
    return result.out;
}

// A layout of its own: spread 1 a CMYK JPEG at 300 ppi, spread 2 nothing
// but text, spread 3 an RGB TIFF stretched, a box on the pasteboard, and a
// box whose file is gone; the master page a grey JPEG.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string cmyk = kFixtures + "/inspect/cmyk-300dpi.jpg";
        const std::string rgb = kFixtures + "/inspect/rgb-300dpi.tif";
        const std::string grey = kFixtures + "/inspect/gray-200dpi.jpg";
        layout_ = temp_
                      .write("brochure.json", R"({
  "layout": 1,
  "masters": [{"name": "A-Master", "boxes": [
    {"id": 50, "type": "picture", "frame": [0, 0, 100, 100], "picture": {"file": ")" +
                                                  grey + R"("}}]}],
  "spreads": [
    {"pages": [{"master": "A-Master"}, {}], "boxes": [
      {"id": 10, "type": "picture", "frame": [36, 36, 300, 300], "picture": {"file": ")" +
                                                  cmyk + R"("}}]},
    {"boxes": [{"id": 20, "type": "text", "text": "Interlude"}]},
    {"boxes": [
      {"id": 30, "type": "picture", "frame": [36, 36, 300, 300],
       "picture": {"file": ")" + rgb + R"(", "scale": [150, 100]}},
      {"id": 31, "type": "picture", "frame": [-400, -400, -300, -300], "picture": {"file": ")" +
                                                  cmyk + R"("}},
      {"id": 32, "type": "picture", "frame": [36, 36, 300, 300], "picture": {"file": "gone.tif"}}]}
  ]
})")
                      .string();
        clean_ = temp_
                     .write("clean.json", R"({"layout": 1, "spreads": [{"boxes": [
      {"id": 1, "type": "picture", "frame": [0, 0, 100, 100], "picture": {"file": ")" +
                                              cmyk + R"("}}]}]})")
                     .string();
    }

    std::vector<nlohmann::ordered_json> Json(const std::string& options, int* status = nullptr)
    {
        return zptest::JsonLines(Report("--json " + options, status));
    }

    zptest::TempDir temp_;
    std::string layout_, clean_;
};

TEST_F(ReportTest, WalksEveryPictureBoxInThePluginsOrderAcrossSpreadsAndMasters)
{
    int status = 0;
    std::vector<nlohmann::ordered_json> objects = Json(Quote(layout_), &status);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(objects.size(), 6u);
    // By page: 1 (spread 1), 4 (spread 3: its own box, the pasteboard's, the
    // missing one), then the master page.
    std::vector<std::pair<std::string, unsigned>> order;
    for (std::size_t i = 0; i + 1 < objects.size(); ++i)
        order.emplace_back(objects[i]["page"], objects[i]["box"]);
    EXPECT_EQ(order, (std::vector<std::pair<std::string, unsigned>>{
                         {"1", 10}, {"4", 30}, {"4", 31}, {"4", 32}, {"A-Master", 50}}));
    EXPECT_EQ(objects[0]["counter"], "Spread 1 - Image 1 of 1");
    EXPECT_EQ(objects[4]["masterPage"], true);

    const nlohmann::ordered_json& stretched = objects[1];
    EXPECT_EQ(stretched["rows"]["resolution"], "300 dpi (Effective: 200 dpi)");
    EXPECT_EQ(stretched["values"]["effectiveResolution"], 200);
    EXPECT_EQ(stretched["values"]["effectiveHorizontal"], 200);
    EXPECT_EQ(stretched["values"]["effectiveVertical"], 300);
    std::vector<std::string> checks;
    for (const auto& problem : stretched["problems"])
        checks.push_back(problem["check"]);
    EXPECT_EQ(checks, (std::vector<std::string>{"lowResolution", "nonProportionalScale",
                                                "colourModeForIntent", "noColourProfile"}));
    EXPECT_EQ(stretched["problems"][0]["reason"],
              "effective 200 \u00D7 300 ppi, below 300 for colour pictures");

    EXPECT_EQ(objects[2]["printed"], false);
    EXPECT_EQ(objects[2]["notPrinted"], "wholly on the pasteboard");
    EXPECT_EQ(objects[3]["problems"][0]["check"], "missingPicture");
    // The grey picture of the master page is at 200 ppi.
    EXPECT_EQ(objects[4]["problems"][0]["check"], "lowResolution");

    const nlohmann::ordered_json& summary = objects.back();
    EXPECT_EQ(summary["summary"], true);
    EXPECT_EQ(summary["pictures"], 4);
    EXPECT_EQ(summary["notPrinted"], 1);
    EXPECT_EQ(summary["errors"], 3);
    EXPECT_EQ(summary["failed"], true);
}

TEST_F(ReportTest, ExitStatusGatesOnTheFailingSeverity)
{
    // An RGB picture in print is a warning, so it fails only --fail-on warning.
    const std::string rgb = temp_
                                .write("rgb.json", R"({"layout": 1, "spreads": [{"boxes": [
      {"type": "picture", "frame": [0, 0, 100, 100],
       "picture": {"file": ")" + kFixtures + R"(/inspect/rgb-300dpi.tif"}}]}]})")
                                .string();
    temp_.write("bad.json", "{\"layout\": 1}");
    struct Case {
        std::string options;
        int status;
    };
    const Case cases[] = {
        {Quote(clean_), 0},
        {Quote(rgb), 0},
        {"--fail-on warning " + Quote(rgb), 1},
        {"--fail-on=note " + Quote(clean_), 0},
        {"--intent screen --fail-on warning " + Quote(clean_), 1},
        {Quote(layout_), 1},
        {"--check missingPicture=off --check lowResolution=warning " + Quote(layout_), 0},
        {Quote(temp_ / "bad.json") + " " + Quote(clean_), 2},
        {Quote(temp_ / "none.json"), 2},
        {"--fail-on fatal " + Quote(clean_), 2},
        {"--min-ppi cmyk=300 " + Quote(clean_), 2},
        {"--bogus " + Quote(clean_), 2},
        {"", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        int status = -1;
        Report(c.options, &status);
        EXPECT_EQ(status, c.status);
    }
    // The document that opens is reported beside the one that does not.
    std::vector<nlohmann::ordered_json> objects =
        Json(Quote(temp_ / "bad.json") + " " + Quote(clean_));
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]["box"], 1);
    EXPECT_EQ(objects[1]["unopened"][0]["document"], temp_ / "bad.json");
}

TEST_F(ReportTest, ProfileFileAndOptionsOverIt)
{
    temp_.write("shop.json", R"({"resolution": {"grey": {"min": 150}}, "failOn": "error"})");
    temp_.write("broken.json", R"({"resolution": {"grey": {"minimum": 150}}})");
    auto checksOf = [this](const std::string& options) {
        std::vector<std::string> checks;
        for (const auto& object : Json(options + " " + Quote(layout_)))
            if (object.value("box", 0) == 50)
                for (const auto& problem : object["problems"])
                    checks.push_back(problem["check"]);
        return checks;
    };
    EXPECT_EQ(checksOf(""), std::vector<std::string>{"lowResolution"});
    EXPECT_EQ(checksOf("--profile " + Quote(temp_ / "shop.json")), std::vector<std::string>{});
    // The command line wins, before or after the profile.
    EXPECT_EQ(checksOf("--min-ppi grey=250 --profile " + Quote(temp_ / "shop.json")),
              std::vector<std::string>{"lowResolution"});

    zptest::CommandOutput broken =
        RunCommand(kXthost + " report --profile " + Quote(temp_ / "broken.json") + " " +
                   Quote(clean_) + " 2>&1");
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.out.find("broken.json: /resolution/grey/minimum: unknown key"),
              std::string::npos)
        << broken.out;
}

TEST_F(ReportTest, CsvHasAHeaderRowAndALineAPicture)
{
    std::string csv = Report("--csv " + Quote(layout_));
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = csv.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(csv.substr(at, end - at));
    ASSERT_EQ(lines.size(), 6u) << csv;
    EXPECT_EQ(lines[0].rfind("document,page,masterPage,box,name,printed,notPrinted,fileName,", 0),
              0u)
        << lines[0];
    EXPECT_NE(lines[0].find(",values.effectiveHorizontal,"), std::string::npos);
    EXPECT_TRUE(lines[0].ends_with(",worstSeverity,problems"));
    EXPECT_NE(lines[2].find(",error,\"error lowResolution: effective 200 \u00D7 300 ppi"),
              std::string::npos)
        << lines[2];
}

TEST_F(ReportTest, TableIsColouredOnlyAtATerminalWithoutNoColor)
{
    const std::string command = kXthost + " report " + Quote(layout_);
    std::string piped = RunCommand(command).out;
    EXPECT_EQ(piped.find('\033'), std::string::npos);
    EXPECT_NE(piped.find("error lowResolution: effective 200 \u00D7 300 ppi"), std::string::npos)
        << piped;
    EXPECT_NE(piped.find("Not printed"), std::string::npos);
    EXPECT_TRUE(
        piped.ends_with("4 pictures: 3 errors, 3 warnings, 0 notes; 1 picture not printed\n"))
        << piped;

    // script(1) gives the command a terminal.
    auto atTerminal = [&command](const std::string& environment) {
        return RunCommand("TERM=dumb " + environment + " script -qec " + Quote(command) +
                          " /dev/null")
            .out;
    };
    EXPECT_NE(atTerminal("").find("\033[1;31merror lowResolution"), std::string::npos);
    EXPECT_EQ(atTerminal("NO_COLOR=1").find('\033'), std::string::npos);
}

// A Scribus document of the edge cases: facing pages whose first page is a
// right page (page 1 alone on spread 1, pages 2 and 3 on spread 2), a
// master page, a hidden layer and a visible one that does not print, a
// picture on the pasteboard and one whose file is gone.
TEST_F(ReportTest, ScribusDocumentsPicturesApartFromWhatPrints)
{
    for (const char* name : {"cmyk-300dpi.jpg", "gray-200dpi.jpg", "rgb-300dpi.tif"})
        fs::copy_file(kFixtures + "/inspect/" + name, temp_.path() / name);
    auto item = [](const char* element, int page, int x, int y, const std::string& more) {
        return std::string("  <") + element + " PTYPE=\"2\" OwnPage=\"" + std::to_string(page) +
               "\" XPOS=\"" + std::to_string(x) + "\" YPOS=\"" + std::to_string(y) +
               "\" WIDTH=\"200\" HEIGHT=\"100\" " +
               (more.find("LAYER=") == std::string::npos ? "LAYER=\"0\" " : "") + more + "/>\n";
    };
    const std::string document =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<SCRIBUSUTF8NEW Version="1.4.7">
 <DOCUMENT ANZPAGES="3" PAGEWIDTH="600" PAGEHEIGHT="800" BOOK="1" UNITS="1"
   ScratchLeft="100" ScratchRight="100" ScratchTop="20" ScratchBottom="20" TITLE="Edges">
  <LAYERS NUMMER="0" LEVEL="0" NAME="Background" SICHTBAR="1" DRUCKEN="1" EDIT="1"/>
  <LAYERS NUMMER="1" LEVEL="1" NAME="Notes" SICHTBAR="0" DRUCKEN="1" EDIT="1"/>
  <LAYERS NUMMER="2" LEVEL="2" NAME="Proofing" SICHTBAR="1" DRUCKEN="0" EDIT="1"/>
  <PageSets>
   <Set Name="Single Page" FirstPage="0" Rows="1" Columns="1"/>
   <Set Name="Double Sided" FirstPage="1" Rows="1" Columns="2"/>
  </PageSets>
  <MASTERPAGE PAGEXPOS="100" PAGEYPOS="20" PAGEWIDTH="600" PAGEHEIGHT="800" NUM="0" NAM="Folio" MNAM=""/>
  <PAGE PAGEXPOS="700" PAGEYPOS="20" PAGEWIDTH="600" PAGEHEIGHT="800" NUM="0" NAM="" MNAM="Folio"/>
  <PAGE PAGEXPOS="100" PAGEYPOS="860" PAGEWIDTH="600" PAGEHEIGHT="800" NUM="1" NAM="" MNAM=""/>
  <PAGE PAGEXPOS="700" PAGEYPOS="860" PAGEWIDTH="600" PAGEHEIGHT="800" NUM="2" NAM="" MNAM="Folio"/>
)" +
        item("MASTEROBJECT", 0, 150, 100,
             R"(OnMasterPage="Folio" ANNAME="Logo" PFILE="gray-200dpi.jpg")") +
        item("PAGEOBJECT", 0, 736, 56,
             R"(ANNAME="Cover" PFILE="cmyk-300dpi.jpg" LOCALSCX="0.24" LOCALSCY="0.24")") +
        item("PAGEOBJECT", 0, 736, 300, R"(ANNAME="Note photo" LAYER="1" PFILE="rgb-300dpi.tif")") +
        item("PAGEOBJECT", 1, 136, 896, R"(ANNAME="Proof" LAYER="2" PFILE="cmyk-300dpi.jpg")") +
        item("PAGEOBJECT", -1, -90, 900, R"(ANNAME="Offcut" PFILE="cmyk-300dpi.jpg")") +
        item("PAGEOBJECT", 2, 736, 896, R"(ANNAME="Gone" PFILE="gone.tif")") + R"(
 </DOCUMENT>
</SCRIBUSUTF8NEW>
)";
    const std::string sla = temp_.write("edges.sla", document).string();
    int status = -1;
    std::vector<nlohmann::ordered_json> objects = Json(Quote(sla), &status);
    EXPECT_EQ(status, 1);  // the missing picture, and the master's grey one at 200 ppi
    std::map<std::string, nlohmann::ordered_json> byName;
    for (const auto& object : objects)
        if (object.contains("name") && object["name"].is_string())
            byName[object["name"]] = object;
    ASSERT_EQ(byName.size(), 6u) << objects.size();
    EXPECT_EQ(byName["Cover"]["page"], "1");
    EXPECT_EQ(byName["Cover"]["printed"], true);
    EXPECT_EQ(byName["Cover"]["problems"].size(), 0u) << byName["Cover"].dump();
    EXPECT_EQ(byName["Note photo"]["notPrinted"], "on the hidden layer \"Notes\"");
    EXPECT_EQ(byName["Proof"]["page"], "2");
    EXPECT_EQ(byName["Proof"]["notPrinted"], "on the non-printing layer \"Proofing\"");
    EXPECT_EQ(byName["Offcut"]["notPrinted"], "wholly on the pasteboard");
    EXPECT_EQ(byName["Gone"]["page"], "3");
    EXPECT_EQ(byName["Gone"]["problems"][0]["check"], "missingPicture");
    EXPECT_EQ(byName["Logo"]["page"], "Folio");
    EXPECT_EQ(byName["Logo"]["problems"][0]["check"], "lowResolution");
    const nlohmann::ordered_json& summary = objects.back();
    EXPECT_EQ(summary["pictures"], 3);
    EXPECT_EQ(summary["notPrinted"], 3);
    EXPECT_EQ(summary["errors"], 2);
}

// A template Debian ships with Scribus: five photographs, each at its own
// scale.
TEST_F(ReportTest, ReportsADebianScribusTemplate)
{
    const std::string brochure = "/usr/share/scribus/templates/br2/br2-a4-3cols.sla.gz";
    if (!fs::exists(brochure))
        GTEST_SKIP() << "scribus-template is not installed (scripts/install-deps.sh installs it)";
    int status = -1;
    std::vector<nlohmann::ordered_json> objects = Json(Quote(brochure), &status);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(objects.size(), 6u);
    std::vector<std::string> files;
    for (std::size_t i = 0; i + 1 < objects.size(); ++i) {
        files.push_back(objects[i]["rows"]["fileName"]);
        // Each value stands behind its row here too.
        EXPECT_EQ(
            objects[i]["rows"]["resolution"],
            std::to_string(objects[i]["values"]["resolution"].get<int>()) + " dpi (Effective: " +
                std::to_string(objects[i]["values"]["effectiveResolution"].get<int>()) + " dpi)");
    }
    EXPECT_EQ(files, (std::vector<std::string>{"sunset.jpg", "moon.jpg", "halfmoon.jpg",
                                               "nature.jpg", "brightness.jpg"}));
    EXPECT_EQ(objects[0]["problems"][0]["reason"],
              "effective 136 \u00D7 136 ppi, below 300 for colour pictures");
    EXPECT_EQ(objects.back()["errors"], 3);
}

// The pixels of a PNG file that are close to one colour.
int PixelsNear(const std::string& png, UInt32 rgb)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return -1;
    }
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            UInt32 pixel = *reinterpret_cast<const UInt32*>(data + y * stride + x * 4);
            auto near = [](UInt32 a, UInt32 b) { return (a > b ? a - b : b - a) < 24; };
            if (near((pixel >> 16) & 0xFF, (rgb >> 16) & 0xFF) &&
                near((pixel >> 8) & 0xFF, (rgb >> 8) & 0xFF) && near(pixel & 0xFF, rgb & 0xFF))
                ++count;
        }
    cairo_surface_destroy(surface);
    return count;
}

// The page is one file that a browser draws with no network and no script:
// headless Chromium's screenshot shows each picture's preview.
TEST_F(ReportTest, HtmlPageShowsEveryPreviewInABrowser)
{
    if (RunCommand("command -v chromium >/dev/null").status != 0)
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it)";
    const std::map<std::string, UInt32> colours = {
        {"red.png", 0xD01010}, {"green.png", 0x10A030}, {"blue.png", 0x1040D0}};
    std::string boxes;
    for (const auto& [name, rgb] : colours) {
        temp_.write(name, zptest::OneColourPNG(rgb, 96));
        boxes += std::string(boxes.empty() ? "" : ",") +
                 R"({"type": "picture", "frame": [0, 0, 100, 100], "picture": {"file": ")" + name +
                 "\"}}";
    }
    const std::string layout =
        temp_.write("colours.json", R"({"layout": 1, "spreads": [{"boxes": [)" + boxes + "]}]}")
            .string();
    const std::string html = temp_ / "report.html";
    int status = -1;
    Report("--html " + Quote(html) + " " + Quote(layout), &status);
    ASSERT_EQ(status, 0);
    std::string page = zptest::ReadFile(html);
    EXPECT_EQ(page.find("http"), std::string::npos) << "the page names nothing outside it";
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_NE(page.find("data:image/png;base64,"), std::string::npos);

    const std::string shot = temp_ / "report.png";
    const std::string sandbox = geteuid() == 0 ? " --no-sandbox" : "";
    zptest::CommandOutput browser = RunCommand(
        "HOME=" + Quote(temp_ / "home") +
        " XDG_CONFIG_HOME= XDG_CACHE_HOME= timeout 120 chromium --headless" + sandbox +
        " --disable-gpu --no-first-run --disable-background-networking "
        "--disable-component-update --disable-sync --user-data-dir=" +
        Quote(temp_ / "profile") + " --window-size=1000,1400 --screenshot=" + Quote(shot) + " " +
        Quote("file://" + html) + " 2>/dev/null");
    ASSERT_EQ(browser.status, 0);
    for (const auto& [name, rgb] : colours) {
        SCOPED_TRACE(name);
        // A preview is drawn at up to 232 pixels a side.
        EXPECT_GT(PixelsNear(shot, rgb), 150 * 150);
    }
}

}  // namespace
