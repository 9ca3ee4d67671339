// Sessions of xthost run: layout lines and window lines read from a script,
// with the plug-in build loaded into the stand-in host.
#include <gtest/gtest.h>

#include <platform/RecordingBackend.h>
#include <platform/Unicode.h>

#include <fstream>
#include <sstream>

#include "host/RecordedDesktop.h"
#include "host/Session.h"
#include "support/CaseName.h"
#include "support/PluginHost.h"

namespace {

const std::string kTIFF = ZP_FIXTURES_DIR "/inspect/rgb-300dpi.tif";
const std::string kJPEG = ZP_FIXTURES_DIR "/inspect/gray-200dpi.jpg";
const std::string kLabel = "\"Tolme Zorvane Pro\u2026\"";

// Spread 1: two pictures and a text box; spread 2: one picture. Box 1's
// centre is the global point (122, 166) of the layout window.
const std::string kLayout = R"({"layout": 1, "spreads": [
    {"boxes": [{"id": 1, "type": "picture", "frame": [36, 36, 136, 136],
                "picture": {"file": ")" +
                            kTIFF + R"("}},
               {"id": 2, "type": "text", "text": "Caption"},
               {"id": 3, "type": "picture", "frame": [36, 200, 136, 300],
                "picture": {"file": ")" +
                            kJPEG + R"("}}]},
    {"boxes": [{"id": 4, "type": "picture", "picture": {"file": ")" +
                            kTIFF + R"("}}]}]})";

class SessionTest : public zptest::PluginHostTest {
protected:
    void SetUp() override
    {
        PluginHostTest::SetUp();
        makeHost();
        xthost::LayoutError fault;
        auto layout = xthost::ParseLayout(kLayout, temp().path() / "test.json", &fault);
        ASSERT_TRUE(layout) << fault.message();
        host().openLayout(std::move(*layout));
        std::string error;
        ASSERT_TRUE(load(&error)) << error;
    }

    // Runs `script`; the output in output_, the first error in error_.
    bool run(const std::string& script, bool interactive = false, bool snapshotFolder = true)
    {
        std::istringstream in(script);
        output_.str("");
        xthost::Session::Options options;
        options.interactive = interactive;
        if (snapshotFolder)
            options.snapshots = temp().path();
        options.desktop = &desktop_;
        xthost::Session session(host(), in, output_, "test.session", options);
        bool done = session.run();
        error_ = session.error();
        return done;
    }
    bool printed(const std::string& text) const
    {
        return output_.str().find(text) != std::string::npos;
    }

    macsys::RecordingBackend lookups_;
    xthost::RecordedDesktop desktop_{&lookups_};
    macsys::ScopedDesktopBackend installed_{desktop_};
    std::ostringstream output_;
    std::string error_;
};

TEST_F(SessionTest, OpensTheWindowFromTheStyleMenuAndWorksIt)
{
    ASSERT_TRUE(run("select 1\n"
                    "menu style\n"
                    "choose " +
                    kLabel +
                    "\n"
                    "click 41\n"
                    "snapshot second\n"
                    "close\n"))
        << error_ << output_.str();
    // The menu listed the plug-in's item; the window was printed when
    // shown, and the step printed the items that changed.
    EXPECT_TRUE(printed("  14  Tolme Zorvane Pro\u2026\n")) << output_.str();
    EXPECT_TRUE(printed("window 23334 \"Picture Information\""));
    EXPECT_TRUE(printed("\"Spread 1 - Image 1 of 2\""));
    EXPECT_TRUE(printed("> click 41\n   43 static text     \"Spread 1 - Image 2 of 2\""));
    EXPECT_TRUE(printed("window 23334 closed\n"));
    EXPECT_TRUE(std::filesystem::exists(temp().path() / "second.png"));
    std::ifstream text(temp().path() / "second.txt");
    std::string first;
    std::getline(text, first);
    EXPECT_EQ(first.rfind("window 23334", 0), 0u);
}

TEST_F(SessionTest, OpensTheWindowFromABoxsContextMenu)
{
    ASSERT_TRUE(run("select 3\ncontext\nchoose " + kLabel + "\nclose\n")) << error_;
    EXPECT_TRUE(printed("context menu of box 3:\n"));
    EXPECT_TRUE(printed("\"gray-200dpi.jpg\""));
}

TEST_F(SessionTest, PrintsBeepsAndHostCommandsAsTheyHappen)
{
    ASSERT_TRUE(run("select 4\nmenu style\nchoose 14\nclick 41\nclick 13\nclose\n")) << error_;
    EXPECT_TRUE(printed("> click 41\nbeep\n")) << output_.str();
    EXPECT_TRUE(printed("> click 13\nhost command \"Usage\u2026\"\n"));
}

TEST_F(SessionTest, TheHostClosesAWindowLeftOpenAtTheEndOfTheScript)
{
    ASSERT_TRUE(run("select 1\nmenu style\nchoose 14\n")) << error_;
    EXPECT_TRUE(printed("window 23334: closed by the host at the end of the input\n"));
    EXPECT_TRUE(host().workspace().dialogs().windows().empty());
}

struct BadLine {
    const char* name;
    std::string script;
    int line;
    const char* why;
};
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

class SessionErrorTest : public SessionTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(SessionErrorTest, StopsAtTheFirstBadLineNamingIt)
{
    const BadLine& c = GetParam();
    EXPECT_FALSE(run(c.script + "\nselect 3\n"));
    EXPECT_EQ(error_.rfind("test.session:" + std::to_string(c.line) + ": ", 0), 0u) << error_;
    EXPECT_NE(error_.find(c.why), std::string::npos) << error_;
    EXPECT_FALSE(printed("> select 3")) << "the script went on";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SessionErrorTest,
    ::testing::Values(
        BadLine{"NoSuchBox", "select 99", 1, "has no box 99"},
        BadLine{"NotABoxID", "select one", 1, "whole number"},
        BadLine{"ChooseWithoutMenu", "# a comment\nchoose 1", 2, "no menu is open"},
        BadLine{"WindowLineWithoutWindow", "click 3", 1, "no window is up"},
        BadLine{"UnknownMenu", "menu nowhere", 1, "menu style, utilities, item"},
        BadLine{"UnknownVerb", "frobnicate", 1, "cannot read"},
        BadLine{"EmptyChooserPath", "chooser \"\"", 1, "a file's path or cancel"},
        BadLine{"DisabledItem", "select 2\nmenu style\nchoose " + kLabel, 3, "is disabled"},
        BadLine{"Separator", "menu style\nchoose 13", 2, "is a separator"},
        BadLine{"NoSuchMenuItem", "menu style\nchoose \"Nothing\"", 2, "has no item"},
        BadLine{"BadWindowLine", "select 1\nmenu style\nchoose 14\nclick 999", 4, "no item 999"},
        BadLine{"UnclosedText", "choose \"open", 1, ""},
        BadLine{"DoubleClickNoSuchBox", "double-click 99", 1, "has no box 99"},
        BadLine{"DoubleClickOnAnUnplacedBox", "double-click 2", 1, "cannot be clicked"},
        BadLine{"MouseDownWithoutY", "mouse-down 10", 1, "cannot read"},
        BadLine{"MouseDownOffTheScreen", "mouse-down 10 40000", 1, "from -32768 to 32767"},
        BadLine{"MouseDownWithAnUnknownKey", "mouse-down 10 20 meta", 1, "not meta"},
        BadLine{"WaitBackwards", "wait -5", 1, "whole number from 0"},
        BadLine{"ToolByName", "tool content", 1, "16: the content tool"},
        BadLine{"FrontOfNothingKnown", "front toolbox", 1, "palette, modal, alert or layout"}),
    zptest::CaseName());

TEST_F(SessionTest, AnInteractiveSessionPromptsAndGoesOnAfterAnError)
{
    EXPECT_FALSE(run("select 99\nselect 1\nmenu style\nchoose 14\nclose\n", true));
    EXPECT_TRUE(printed("layout> test.session:1: \"test\" has no box 99\n")) << output_.str();
    EXPECT_TRUE(printed("selected box 1"));
    EXPECT_TRUE(printed("window 23334> "));
    EXPECT_FALSE(printed("> select 1\n")) << "a person's lines are not echoed";
}

TEST_F(SessionTest, ADoubleClickOpensTheWindowAndItsAboutWindowOpensTheSite)
{
    ASSERT_TRUE(run("select 1\n"
                    "double-click 1\n"
                    "click 3\n"
                    "click 3\n"
                    "click 1\n"
                    "close\n"))
        << error_ << output_.str();
    EXPECT_TRUE(
        printed("double-click on box 1\nmouse-down at 122 166\n  the click went to the host\n"
                "mouse-down at 122 166\nwindow 23334"))
        << output_.str();
    EXPECT_TRUE(printed("window 23333 \"About Tolme Zorvane Pro\""));
    EXPECT_TRUE(printed("> click 3\nopen URL (recorded) https://www.tolme.example/"));
    EXPECT_TRUE(printed("window 23333 closed\n> close\nwindow 23334 closed\n"
                        "  the plug-in took the click\n"));
}

TEST_F(SessionTest, ClicksTheHostKeepsAreSaidSo)
{
    // Too slow, with shift, with another tool, under a palette: the window
    // never opens.
    ASSERT_TRUE(run("select 1\n"
                    "mouse-down 122 166\nwait 24\nmouse-down 122 166\n"
                    "wait 100\nmouse-down 122 166 shift\nmouse-down 122 166 shift\n"
                    "tool 1\ndouble-click 1\ntool 16\n"
                    "front palette\ndouble-click 1\n"
                    "front modal\ndouble-click 1\n"
                    "front alert\ndouble-click 1\n"
                    "front layout\nwait 100\n"
                    "mouse-down 122 166 control\nmouse-down 126 162\nclose\n"))
        << error_ << output_.str();
    const std::string out = output_.str();
    size_t hostGot = 0;
    for (size_t at = out.find("went to the host"); at != std::string::npos;
         at = out.find("went to the host", at + 1))
        ++hostGot;
    EXPECT_EQ(hostGot, 13u) << out;
    EXPECT_EQ(out.find("window 23334"), out.rfind("window 23334 \"")) << "opened once";
    EXPECT_TRUE(printed("> mouse-down 126 162\nmouse-down at 126 162\nwindow 23334")) << out;
}

TEST_F(SessionTest, ChooserAnswersAreQueuedForTheRecordedDesktop)
{
    ASSERT_TRUE(run("chooser cancel\nalert 2\n")) << error_;
    EXPECT_FALSE(run("alert 4\n"));
    EXPECT_NE(error_.find("1 (default), 2 (cancel) or 3 (other)"), std::string::npos);
}

TEST_F(SessionTest, AScriptWithCRLFLineEndsRunsAsWithLF)
{
    ASSERT_TRUE(run("# written on Windows\r\nselect 1\r\nmenu style\r\nchoose " + kLabel +
                    "\r\nclick 41\r\nchoose 35 \"Points\"\r\nclose\r\n"))
        << error_ << output_.str();
    EXPECT_TRUE(printed("window 23334 closed\n")) << output_.str();
    EXPECT_FALSE(printed("\r")) << "a carriage return reached the transcript";
}

// A line of 50 MB in an error or the transcript is cut to a few dozen
// characters, at a character boundary.
TEST_F(SessionTest, AHugeBadLineIsEchoedCutShort)
{
    std::string huge = "frobnicate ";
    for (int i = 0; i < 200000; ++i)
        huge += "\u00e9\u2026";  // two- and three-byte characters
    EXPECT_FALSE(run(huge + "\n"));
    EXPECT_LT(error_.size(), 1000u);
    EXPECT_NE(error_.find("cannot read \"frobnicate \u00e9\u2026"), std::string::npos) << error_;
    EXPECT_TRUE(macsys::UTF8ToUTF16(error_).has_value()) << "a character was cut in two";
    EXPECT_LT(output_.str().size(), 1000u);
}

TEST_F(SessionTest, AMenuChoiceThatMatchesNoItemListsTheItems)
{
    EXPECT_FALSE(run("menu style\nchoose \"Tolme Zorvane Pro...\"\n"));
    EXPECT_NE(error_.find("has no item \"Tolme Zorvane Pro...\" (its items: "), std::string::npos)
        << error_;
    EXPECT_NE(error_.find(kLabel), std::string::npos) << error_;
}

TEST_F(SessionTest, APopUpChoiceThatMatchesNoRowListsTheRows)
{
    EXPECT_FALSE(run("select 1\nmenu style\nchoose 14\nchoose 35 \"points\"\n"));
    EXPECT_NE(error_.find("pop-up 35 has no enabled row \"points\" (its enabled rows: "),
              std::string::npos)
        << error_;
    EXPECT_NE(error_.find("\"Points\""), std::string::npos) << error_;
}

// Without a snapshot folder a snapshot line is refused rather than written
// into whatever the current folder is.
TEST_F(SessionTest, ASnapshotWithoutAFolderIsRefused)
{
    const auto before = std::filesystem::current_path();
    EXPECT_FALSE(run("select 1\nmenu style\nchoose 14\nsnapshot here\n", false, false));
    EXPECT_NE(error_.find("test.session:4: no snapshot folder"), std::string::npos) << error_;
    EXPECT_FALSE(std::filesystem::exists(before / "here.png"));
    EXPECT_FALSE(std::filesystem::exists(before / "here.txt"));
}

TEST_F(SessionTest, RevealsAndTheBrowseDialogWorkWhileTheWindowIsUp)
{
    const std::string app = lookups_.Sandbox().WriteFile(
        "picked/painter.desktop",
        "[Desktop Entry]\nType=Application\nName=Painter\nExec=true %f\n");
    ASSERT_TRUE(run("select 1\nmenu style\nchoose 14\n"
                    "click 12\n"
                    "chooser " +
                    app +
                    "\n"
                    "choose 31 \"Other Application\u2026\"\n"
                    "close\n"))
        << error_ << output_.str();
    EXPECT_TRUE(printed("> click 12\nreveal (recorded) " + kTIFF + "\n")) << output_.str();
    EXPECT_TRUE(printed("file chooser \"Choose an application:\"\n"));
    EXPECT_TRUE(printed("\"Painter\"")) << "the picked application's row is shown";
}

// A picture given as the browse dialog's application is refused: the
// script stops at that line with the reason, and the pop-up has no new row.
TEST_F(SessionTest, AChooserAnswerThatIsNoApplicationIsAnError)
{
    EXPECT_FALSE(run("select 1\nmenu style\nchoose 14\n"
                     "chooser " +
                     kJPEG +
                     "\n"
                     "choose 31 \"Other Application\u2026\"\n"
                     "show\n"))
        << output_.str();
    EXPECT_NE(error_.find("test.session:5: the file chooser refused " + kJPEG +
                          ": not an application: it is neither a desktop entry nor an "
                          "executable program"),
              std::string::npos)
        << error_;
    EXPECT_TRUE(printed("file chooser \"Choose an application:\"\n"));
    const std::string afterPick = output_.str().substr(output_.str().find("> choose 31"));
    EXPECT_EQ(afterPick.find("\"gray-200dpi.jpg\""), std::string::npos) << "a row was added";
    EXPECT_TRUE(printed("window 23334: closed by the host at the error\n")) << output_.str();
    EXPECT_EQ(output_.str().find("> show"), std::string::npos) << "the script went on";
}

// A Scribus document: boxes named by their item names, the layers and
// names in the layout line, and the window's rows for scaled, stretched and
// rotated frames (the effective resolution is Scribus's 72 / LOCALSCX).
TEST_F(SessionTest, WorksAScribusDocumentByItemNames)
{
    const std::string document = R"(<SCRIBUSUTF8NEW Version="1.4.7">
 <DOCUMENT PAGEWIDTH="600" PAGEHEIGHT="800" UNITS="0">
  <LAYERS NUMMER="0" LEVEL="0" NAME="Background"/>
  <LAYERS NUMMER="1" LEVEL="1" NAME="Notes" SICHTBAR="0" DRUCKEN="0" EDIT="0"/>
  <PAGE PAGEXPOS="100" PAGEYPOS="20" NUM="0"/>
  <PAGEOBJECT PTYPE="2" OwnPage="0" XPOS="136" YPOS="56" WIDTH="200" HEIGHT="100" ANNAME="Scaled" PFILE=")" +
                                 kJPEG + R"(" LOCALSCX="0.5" LOCALSCY="0.5"/>
  <PAGEOBJECT PTYPE="2" OwnPage="0" XPOS="136" YPOS="256" WIDTH="200" HEIGHT="100" ANNAME="Stretched" PFILE=")" +
                                 kJPEG + R"(" LOCALSCX="0.5" LOCALSCY="0.25"/>
  <PAGEOBJECT PTYPE="2" OwnPage="0" XPOS="136" YPOS="456" WIDTH="200" HEIGHT="100" ROT="30" LAYER="1" ANNAME="Turned" PFILE=")" +
                                 kJPEG + R"(" LOCALSCX="0.75" LOCALSCY="0.75"/>
  <PAGEOBJECT PTYPE="4" OwnPage="0" XPOS="136" YPOS="656" WIDTH="200" HEIGHT="20" ANNAME="Twin"/>
  <PAGEOBJECT PTYPE="6" OwnPage="0" XPOS="136" YPOS="700" WIDTH="200" HEIGHT="20" ANNAME="Twin"/>
 </DOCUMENT>
</SCRIBUSUTF8NEW>
)";
    std::string error;
    ASSERT_TRUE(host().openLayoutFile(temp().write("edge.sla", document), &error)) << error;
    const std::string open = "menu style\nchoose " + kLabel + "\nclose\n";
    ASSERT_TRUE(run("layout\nselect \"Scaled\"\n" + open + "select \"Stretched\"\n" + open +
                    "select \"Turned\"\n" + open))
        << error_ << output_.str();
    EXPECT_TRUE(printed("  layer \"Notes\": hidden, not printable, locked\n")) << output_.str();
    EXPECT_TRUE(printed("    box 1 \"Scaled\": picture box, \"gray-200dpi.jpg\", OK, layer "
                        "\"Background\"\n"));
    EXPECT_TRUE(printed("box 3 \"Turned\": picture box, \"gray-200dpi.jpg\", OK, rotated 30 "
                        "degrees, locked, layer \"Notes\" (hidden, not printable, locked)"));
    EXPECT_TRUE(printed("    box 5 \"Twin\": box of no content, layer \"Background\"\n"));
    // 200 dpi at 0.5 points a pixel: 72 / 0.5 = 144 dpi; at 0.75, 96 dpi.
    EXPECT_TRUE(printed("\"138.9%\""));
    EXPECT_TRUE(printed("\"138.9% x 69.4%\""));
    EXPECT_TRUE(printed("\"208.3%\""));
    EXPECT_TRUE(printed("\"200 dpi (Effective: 144 dpi)\""));
    EXPECT_TRUE(printed("\"200 dpi (Effective: 96 dpi)\""));
    EXPECT_FALSE(run("select \"Twin\"\n"));
    EXPECT_NE(error_.find("2 boxes are named \"Twin\": name it by its id"), std::string::npos)
        << error_;
    EXPECT_FALSE(run("select \"Nobody\"\n"));
    EXPECT_NE(error_.find("\"edge\" has no box named \"Nobody\""), std::string::npos) << error_;
}

// A template Debian ships, its rows checked by hand against the document
// and the pictures: br2's sunset.jpg is 1024 x 768 pixels at 240 dpi,
// placed at LOCALSCX 0.53 (Scribus: 72 / 0.53 = 135.8 dpi); moon.jpg is
// 800 x 600 at 96 dpi, at 1.01 (71.3 dpi); the document is in millimetres.
TEST_F(SessionTest, ShowsTheRowsOfAShippedTemplatesPictures)
{
    const std::filesystem::path br2 = "/usr/share/scribus/templates/br2/br2-a4-3cols.sla.gz";
    if (!std::filesystem::exists(br2))
        GTEST_SKIP() << br2 << " is not installed (scripts/install-deps.sh)";
    std::string error;
    ASSERT_TRUE(host().openLayoutFile(br2, &error)) << error;
    const std::string open = "menu style\nchoose " + kLabel + "\nclose\n";
    ASSERT_TRUE(run("select 2\n" + open + "select 18\n" + open)) << error_;
    for (const char* row :
         {"\"sunset.jpg\"", "\"JPEG\"", "\"150 KB\"", "\"108.373 mm x 81.28 mm\"", "\"176.7%\"",
          "\"240 dpi (Effective: 136 dpi)\"", "\"Spread 1 - Image 1 of 2\"", "\"moon.jpg\"",
          "\"70 KB\"", "\"211.667 mm x 158.75 mm\"", "\"134.7%\"", "\"96 dpi (Effective: 71 dpi)\"",
          "\"Spread 1 - Image 2 of 2\""})
        EXPECT_TRUE(printed(row)) << row << "\n" << output_.str();
}

}  // namespace
