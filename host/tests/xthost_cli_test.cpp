// The xthost command line as scripts use it: exit status 0 (all shown),
// 1 (a file refused, a run failed, standard output could not be written)
// and 2 (a usage error, one line and a pointer to the help); options as
// --opt=value and --opt value; one JSON object a file of inspect, refused
// files included; folders walked only when asked; names read from a file;
// --jobs printing what one process prints, in the same order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/CommandLine.h"
#include "support/PluginHost.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using zptest::JsonLines;
using zptest::Quote;
using zptest::RunCommand;

const std::string kXthost = zptest::ProgramCommand(ZP_BINARY_DIR "/bin/xthost");
const std::string kFixtures = ZP_FIXTURES_DIR;
const std::string kTIFF = kFixtures + "/window/photo-300dpi-lzw.tif";
const std::string kJPEG = kFixtures + "/window/photo-150dpi.jpg";
const std::string kPSD = kFixtures + "/window/photo-96.5dpi.psd";

std::vector<std::string> SourceFiles(const std::string& out)
{
    std::vector<std::string> files;
    for (const auto& object : JsonLines(out))
        files.push_back(object.value("sourceFile", std::string("(none)")));
    return files;
}

struct StatusCase {
    const char* name;
    std::string arguments;  // after "xthost"
    int status;
};
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class ExitStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatusTest, TellsSuccessRefusalAndUsageApart)
{
    const StatusCase& c = GetParam();
    EXPECT_EQ(RunCommand(kXthost + " " + c.arguments + " >/dev/null 2>&1").status, c.status)
        << c.arguments;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ExitStatusTest,
    ::testing::Values(
        StatusCase{"AllShown", "inspect --json " + Quote(kTIFF) + " " + Quote(kJPEG), 0},
        StatusCase{"OneMissing", "inspect --json " + Quote(kTIFF) + " /no/such.tif", 1},
        StatusCase{"NoPicture", "inspect " + Quote(ZP_SOURCE_DIR "/README.md"), 1},
        StatusCase{"FolderWithoutR", "inspect --json " + Quote(kFixtures + "/window"), 1},
        StatusCase{"NoFile", "inspect --json", 2},
        StatusCase{"UnknownOption", "inspect --bogus " + Quote(kTIFF), 2},
        StatusCase{"BadJobs", "inspect --jobs 0 " + Quote(kTIFF), 2},
        StatusCase{"TraceWithJobs", "inspect --jobs 2 --trace - " + Quote(kTIFF), 2},
        StatusCase{"NoCommand", "", 2}, StatusCase{"UnknownCommand", "frobnicate", 2},
        StatusCase{"RunWithoutLayout", "run", 2}, StatusCase{"LoadWithoutPlugin", "load", 2},
        StatusCase{"Help", "--help", 0}, StatusCase{"InspectHelp", "inspect --help", 0},
        StatusCase{"AFileNamedHelp", "inspect --json -- --help", 1},
        StatusCase{"Version", "--version", 0},
        StatusCase{"ValueAfterEquals", "inspect --units=3 " + Quote(kTIFF), 0},
        StatusCase{"LetterValueJoined", "inspect -j2 " + Quote(kTIFF) + " " + Quote(kJPEG), 0},
        StatusCase{"ValueOnAFlag", "inspect --json=yes " + Quote(kTIFF), 2},
        StatusCase{"MissingValue", "inspect " + Quote(kTIFF) + " --units", 2},
        StatusCase{"StandardInputAsAFile", "inspect -", 1},
        StatusCase{"EmptyName", "inspect ''", 1},
        StatusCase{"NulWithoutFilesFrom", "inspect -0 " + Quote(kTIFF), 2},
        StatusCase{"LoadWithAnOperand", "load stray", 2}),
    zptest::CaseName());

// A usage error is one line that names what is wrong, and a pointer to the
// help, not the help itself.
TEST(UsageErrorTest, SaysWhatIsWrongInOneLineAndPointsToTheHelp)
{
    const std::string kTry = "Try 'xthost --help' for more information.\n";
    const struct {
        std::string arguments;
        std::string line;
    } cases[] = {
        {"frobnicate", "xthost: unknown command 'frobnicate'"},
        {"--frobnicate", "xthost: unknown option --frobnicate"},
        {"", "xthost: name a command (inspect, report, run or load)"},
        {"inspect --bogus x.tif", "xthost inspect: unknown option --bogus"},
        {"inspect -q x.tif", "xthost inspect: unknown option -q"},
        {"inspect x.tif --jobs", "xthost inspect: --jobs needs a value (N)"},
        {"inspect --jobs=0 x.tif", "xthost inspect: --jobs is a number of processes, 1 to 256"},
        {"run --script", "xthost run: --script needs a value (FILE)"},
        {"load --generation=6 --plugin x", "xthost load: --generation is 7, 8 or 9"},
        {"load --generation 8", "xthost load: --plugin PATH is required"},
    };
    for (const auto& c : cases) {
        zptest::CommandOutput shown = RunCommand(kXthost + " " + c.arguments + " 2>&1");
        EXPECT_EQ(shown.status, 2) << c.arguments;
        EXPECT_EQ(shown.out, c.line + "\n" + kTry) << c.arguments;
    }
}

TEST(VersionTest, NamesTheProgramItsVersionAndItsPlugin)
{
    zptest::CommandOutput shown = RunCommand(kXthost + " --version");
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out.rfind("xthost (Tolme Zorvane Pro) 4.5\n", 0), 0u) << shown.out;
    EXPECT_NE(shown.out.find(std::string("default plug-in: ") + ZP_BUNDLES_DIR), std::string::npos)
        << shown.out;
}

// Each way of writing an option's value, and letters run together, read
// the same command line.
TEST(InspectCommandLineTest, EveryFormOfAnOptionReadsTheSame)
{
    const std::string files = " " + Quote(kTIFF) + " " + Quote(kJPEG);
    zptest::CommandOutput spaced =
        RunCommand(kXthost + " inspect --json --units 3 --scale 50,25 --jobs 2" + files);
    ASSERT_EQ(spaced.status, 0);
    for (const char* form : {"--json --units=3 --scale=50,25 --jobs=2",
                             "--json --units=3 "
                             "--scale 50,25 -j2",
                             "--json --units 3 --scale=50,25 -j 2"}) {
        zptest::CommandOutput other = RunCommand(kXthost + " inspect " + form + files);
        EXPECT_EQ(other.status, 0) << form;
        EXPECT_EQ(other.out, spaced.out) << form;
    }
    EXPECT_NE(spaced.out.find("\"scale\":\"50% x 25%\""), std::string::npos) << spaced.out;
}

TEST(InspectCommandLineTest, EachFileKeepsItsPlaceAndNamesItselfAsGiven)
{
    // Relative names stay as they were typed.
    std::string fixtures = kFixtures + "/window";
    zptest::CommandOutput shown =
        RunCommand("cd " + Quote(fixtures) + " && " + kXthost +
                   " inspect --json photo-150dpi.jpg ./no-such.tif ../window/photo-300dpi-lzw.tif "
                   "2>/dev/null");
    EXPECT_EQ(shown.status, 1);
    std::vector<nlohmann::ordered_json> objects = JsonLines(shown.out);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(SourceFiles(shown.out), (std::vector<std::string>{"photo-150dpi.jpg", "./no-such.tif",
                                                                "../window/photo-300dpi-lzw.tif"}));
    EXPECT_EQ(objects[0].begin().key(), "sourceFile");
    EXPECT_EQ(objects[0]["fileName"], "photo-150dpi.jpg");
    EXPECT_EQ(objects[1].size(), 2u);
    EXPECT_TRUE(objects[1]["error"].is_string());
    EXPECT_EQ(objects[2]["fileName"], "photo-300dpi-lzw.tif");
}

TEST(InspectCommandLineTest, AFolderIsRefusedUnlessAskedToWalkIt)
{
    std::string folder = kFixtures + "/window";
    zptest::CommandOutput shown =
        RunCommand(kXthost + " inspect --json " + Quote(folder) + " " + Quote(kTIFF) + " 2>&1");
    EXPECT_EQ(shown.status, 1);
    EXPECT_NE(shown.out.find("xthost inspect: " + folder + ": is a folder (-r walks it)\n"),
              std::string::npos)
        << shown.out;
}

// A tree with pictures, a file of no picture format, a link to a picture
// (followed), a link to a folder (not walked), and an empty folder.
class WalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = temp_.path() / "tree";
        fs::create_directories(root_ / "b" / "inner");
        fs::create_directories(root_ / "empty");
        fs::copy_file(kTIFF, root_ / "c.tif");
        fs::copy_file(kJPEG, root_ / "b" / "a.jpg");
        fs::copy_file(kPSD, root_ / "b" / "inner" / "z.psd");
        temp_.write("tree/notes.txt", "not a picture\n");
        fs::create_symlink(kTIFF, root_ / "a-link.tif");
        fs::create_symlink(fs::path(kFixtures) / "window", root_ / "b" / "linked-folder");
    }
    zptest::TempDir temp_;
    fs::path root_;
};

TEST_F(WalkTest, WalksInSortedOrderFollowingLinksToFilesOnly)
{
    std::string root = root_.string();
    std::string errors = (temp_.path() / "errors").string();
    zptest::CommandOutput shown =
        RunCommand(kXthost + " inspect --json -r " + Quote(root) + " 2>" + Quote(errors));
    EXPECT_EQ(shown.status, 0) << shown.out;
    EXPECT_EQ(SourceFiles(shown.out),
              (std::vector<std::string>{root + "/a-link.tif", root + "/b/a.jpg",
                                        root + "/b/inner/z.psd", root + "/c.tif"}));
    EXPECT_EQ(zptest::ReadFile(errors),
              "xthost inspect: " + root + "/b/linked-folder: a link to a folder, not walked\n");
}

// What the walk finds but cannot read may be a picture: it gets an error
// object, and the batch goes on and fails.
TEST_F(WalkTest, AFileThatCannotBeReadIsRefusedNotLeftOut)
{
    std::string root = root_.string();
    fs::create_symlink(root_ / "gone.tif", root_ / "b" / "dangling.tif");
    bool asRoot = geteuid() == 0;
    if (!asRoot) {
        fs::copy_file(kTIFF, root_ / "locked.tif");
        fs::permissions(root_ / "locked.tif", fs::perms::none);
    }
    std::string errors = (temp_.path() / "errors").string();
    zptest::CommandOutput shown =
        RunCommand(kXthost + " inspect --json --summary -r " + Quote(root) + " 2>" + Quote(errors));
    EXPECT_EQ(shown.status, 1);
    std::vector<nlohmann::ordered_json> objects = JsonLines(shown.out);
    std::vector<std::string> refused;
    for (const auto& object : objects)
        if (object.contains("error"))
            refused.push_back(object["sourceFile"]);
    std::vector<std::string> expected{root + "/b/dangling.tif"};
    if (!asRoot)
        expected.push_back(root + "/locked.tif");
    EXPECT_EQ(refused, expected) << shown.out;
    std::string summary =
        asRoot ? "4 pictures shown, 1 refused\n" : "5 pictures shown, 2 refused\n";
    std::string written = zptest::ReadFile(errors);
    EXPECT_EQ(written.substr(written.size() - std::min(written.size(), summary.size())), summary)
        << written;
}

TEST_F(WalkTest, AnOperandThatIsALinkIsFollowed)
{
    std::string link = (root_ / "b" / "linked-folder").string();
    zptest::CommandOutput shown = RunCommand(kXthost + " inspect --json -r " + Quote(link));
    EXPECT_EQ(shown.status, 0);
    std::vector<std::string> files = SourceFiles(shown.out);
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.front().rfind(link + "/", 0), 0u) << files.front();
}

// Names from a file or standard input, a line each or NUL-separated, come
// after the operands; an empty name is reported as one.
TEST(InspectCommandLineTest, NamesAreReadFromAFileOrStandardInput)
{
    zptest::TempDir temp;
    temp.write("names", kJPEG + "\n\n" + kPSD + "\n");
    temp.write("names0", kJPEG + std::string(1, '\0') + kPSD + std::string(1, '\0'));
    const std::vector<std::string> expected{kTIFF, kJPEG, "", kPSD};
    const std::string names = Quote((temp.path() / "names").string());
    const std::string names0 = Quote((temp.path() / "names0").string());
    for (const std::string& form :
         {"--files-from " + names, "--files-from=" + names, "--files-from - <" + names}) {
        zptest::CommandOutput shown =
            RunCommand(kXthost + " inspect --json " + Quote(kTIFF) + " " + form + " 2>/dev/null");
        EXPECT_EQ(shown.status, 1) << form;
        EXPECT_EQ(SourceFiles(shown.out), expected) << form;
        EXPECT_EQ(JsonLines(shown.out).at(2)["error"], "an empty name names no file");
    }
    for (const std::string& form :
         {"-0 --files-from " + names0, "--null --files-from - <" + names0}) {
        zptest::CommandOutput shown = RunCommand(kXthost + " inspect --json " + form);
        EXPECT_EQ(shown.status, 0) << form;
        EXPECT_EQ(SourceFiles(shown.out), (std::vector<std::string>{kJPEG, kPSD})) << form;
    }
    zptest::CommandOutput missing =
        RunCommand(kXthost + " inspect --files-from /no/such/list 2>&1");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out,
              "xthost inspect: --files-from /no/such/list: No such file or directory\n");
}

TEST(InspectCommandLineTest, TheSummaryCountsWhatWasShownAndRefused)
{
    zptest::CommandOutput shown = RunCommand(kXthost + " inspect --json --summary " + Quote(kTIFF) +
                                             " /no/such.tif " + Quote(kJPEG) + " 2>&1 >/dev/null");
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.out, "xthost inspect: /no/such.tif: cannot be read: No such file or directory\n"
                         "2 pictures shown, 1 refused\n");
    // Not asked for, and standard error no terminal: no summary.
    zptest::CommandOutput quiet =
        RunCommand(kXthost + " inspect --json " + Quote(kTIFF) + " 2>&1 >/dev/null");
    EXPECT_EQ(quiet.out, "");
}

TEST(InspectCommandLineTest, JobsPrintWhatOneProcessPrintsInTheSameOrder)
{
    // Pictures and refusals mixed, more files than processes, so that every
    // process gets several and the refusals fall to different processes.
    std::vector<std::string> files;
    for (int round = 0; round < 4; ++round)
        for (const std::string& file : {kTIFF, std::string("/no/such-file.tif"), kJPEG, kPSD,
                                        std::string(ZP_SOURCE_DIR "/README.md")})
            files.push_back(file);
    files.push_back(kFixtures + "/window");  // a folder: refused by the process it falls to
    std::string operands;
    for (const std::string& file : files)
        operands += " " + Quote(file);

    for (const char* mode : {"--json", ""}) {
        zptest::CommandOutput one =
            RunCommand(kXthost + " inspect " + mode + " --jobs 1" + operands + " 2>&1");
        EXPECT_EQ(one.status, 1);
        ASSERT_FALSE(one.out.empty());
        for (const char* jobs : {"2", "3", "8", "64"}) {
            zptest::CommandOutput many =
                RunCommand(kXthost + " inspect " + mode + " --jobs " + jobs + operands + " 2>&1");
            EXPECT_EQ(many.status, one.status) << "--jobs " << jobs << " " << mode;
            EXPECT_EQ(many.out, one.out) << "--jobs " << jobs << " " << mode;
        }
    }
}

// The program looks for its libraries in its own folders and the system's,
// never in the folder it is run from: a file there named like one of them
// (here empty, which the loader refuses to start with) is not loaded, at
// start or when a library is loaded at its first use.
TEST(InspectCommandLineTest, LibrariesAreNotLookedForInTheCurrentFolder)
{
    zptest::TempDir folder;
    for (const char* name : {"libz.so.1", "libstdc++.so.6", "libc.so.6", "libmacsys.so",
                             "libtiff.so.6", "libjpeg.so.62", "libgio-2.0.so.0", "libcairo.so.2"})
        folder.write(name, "");
    zptest::CommandOutput shown =
        RunCommand("cd " + Quote(folder.path().string()) + " && " + kXthost + " inspect --json " +
                   Quote(kTIFF) + " " + Quote(kJPEG) + " 2>&1");
    EXPECT_EQ(shown.status, 0) << shown.out;
    EXPECT_NE(shown.out.find("\"format\":\"TIFF"), std::string::npos) << shown.out;
}

// Every command fails when its output cannot be written.
class FullOutputTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(FullOutputTest, AWriteErrorOnStandardOutputIsAnError)
{
    const StatusCase& c = GetParam();
    zptest::CommandOutput shown =
        RunCommand(kXthost + " " + c.arguments + " 2>&1 >/dev/full </dev/null");
    EXPECT_EQ(shown.status, 1) << c.arguments;
    EXPECT_NE(shown.out.find("xthost: cannot write to standard output: No space left on device"),
              std::string::npos)
        << shown.out;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FullOutputTest,
    ::testing::Values(
        StatusCase{"InspectJson", "inspect --json " + Quote(kTIFF), 1},
        StatusCase{"InspectText", "inspect " + Quote(kTIFF) + " " + Quote(kJPEG), 1},
        StatusCase{"InspectJobs", "inspect --json --jobs 2 " + Quote(kTIFF) + " " + Quote(kJPEG),
                   1},
        StatusCase{"InspectWalk", "inspect --json -r " + Quote(kFixtures + "/window"), 1},
        StatusCase{"Run",
                   "run " + Quote(ZP_SOURCE_DIR "/examples/sample-layout.json") +
                       " --script /dev/null",
                   1},
        StatusCase{"Load", "load --plugin " + Quote(zptest::PluginModulePath().string()), 1},
        StatusCase{"Help", "--help", 1}, StatusCase{"InspectHelp", "inspect --help", 1}),
    zptest::CaseName());

// run --help names every action the session reads, and the session's help
// action prints the same list.
// What a run writes for a person is there whole or not at all, and a
// failure says its cause: a snapshot under a file-size limit (its writes fail
// with EFBIG), a snapshot whose name its file system cannot hold, a trace to
// a full device.
struct OutputFaultCase {
    const char* name;
    std::string shell;    // before the command: limits of the child
    std::string options;  // of xthost run, after the layout
    std::string script;   // the session's lines
    std::string message;  // on standard error
};

void PrintTo(const OutputFaultCase& c, std::ostream* os) { *os << c.name; }

class OutputFaultTest : public ::testing::TestWithParam<OutputFaultCase> {};

TEST_P(OutputFaultTest, FailsWithItsCauseAndLeavesNoFileCutShort)
{
    const OutputFaultCase& c = GetParam();
    zptest::TempDir folder;
    std::filesystem::create_directory(folder / "shots");
    folder.write("faults.session", c.script);
    const zptest::CommandOutput run = zptest::RunCommand(
        c.shell + kXthost + " run " +
        Quote(std::string(ZP_SOURCE_DIR) + "/examples/sample-layout.json") + " --config-home " +
        Quote(folder / "config") + " --snapshot " + Quote(folder / "shots") + " " + c.options +
        " --script " + Quote(folder / "faults.session") + " 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "shots"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{}) << "a file cut short, or a copy, was left";
}

const std::string kOpenWindow = "select 1\nmenu style\nchoose \"Tolme Zorvane Pro\u2026\"\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, OutputFaultTest,
    ::testing::Values(
        // 8 blocks of 512 bytes: the preferences fit, a snapshot does not.
        OutputFaultCase{"SnapshotOverAFileSizeLimit", "trap '' XFSZ; ulimit -f 8; ", "",
                        kOpenWindow + "snapshot big\nclose\n", "/shots/big.png: File too large"},
        OutputFaultCase{"SnapshotNameTooLong", "", "",
                        kOpenWindow + "snapshot " + std::string(300, 'n') + "\nclose\n",
                        "the name is too long for its file system: 304 bytes, at most 255"},
        OutputFaultCase{"TraceToAFullDevice", "", "--trace /dev/full", kOpenWindow + "close\n",
                        "xthost run: --trace /dev/full: the trace could not be written whole: "
                        "No space left on device"}),
    zptest::CaseName());

TEST(OutputFaultTest, InspectsTraceToAFullDeviceIsAnError)
{
    const zptest::CommandOutput run = zptest::RunCommand(kXthost + " inspect --trace /dev/full " +
                                                         Quote(kTIFF) + " 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("xthost inspect: --trace /dev/full: the trace could not be written "
                           "whole: No space left on device"),
              std::string::npos)
        << run.out;
}

TEST(CommandHelpTest, RunsHelpNamesEverySessionAction)
{
    zptest::CommandOutput help = RunCommand(kXthost + " run --help");
    EXPECT_EQ(help.status, 0);
    for (const char* action : {"select BOX",     "menu style|utilities|item|ID",
                               "context",        "choose N",
                               "layout",         "chooser PATH",
                               "alert N",        "double-click BOX",
                               "mouse-down X Y", "wait TICKS",
                               "tool N",         "front palette|modal|alert|layout",
                               "click ITEM",     "press ITEM",
                               "release ITEM",   "choose ITEM ROW",
                               "close",          "show",
                               "snapshot NAME",  "help",
                               "quit",           "# ..."})
        EXPECT_NE(help.out.find("\n  " + std::string(action)), std::string::npos) << action;
    zptest::CommandOutput session =
        RunCommand("printf 'help\\n' | " + kXthost + " run " +
                   Quote(ZP_SOURCE_DIR "/examples/sample-layout.json") + " 2>&1");
    EXPECT_EQ(session.status, 0);
    size_t start = help.out.find("with no window up");
    ASSERT_NE(start, std::string::npos);
    EXPECT_NE(session.out.find(help.out.substr(start)), std::string::npos) << session.out;
}

// Typed at the terminal: the session says how it ends, goes on after an
// error, and quit ends it before the lines that follow.
TEST(InteractiveSessionTest, SaysHowToEndAndQuitEndsIt)
{
    zptest::TempDir temp;
    zptest::CommandOutput shown =
        RunCommand("printf 'frobnicate\\nselect 1\\nquit\\nlayout\\n' | " + kXthost + " run " +
                   Quote(ZP_SOURCE_DIR "/examples/sample-layout.json") +
                   " --interactive --config-home " + Quote(temp.path().string()) + " 2>&1");
    EXPECT_EQ(shown.status, 0) << shown.out;
    EXPECT_NE(shown.out.find("quit or Ctrl-D ends the session"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("cannot read \"frobnicate\""), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("selected box 1"), std::string::npos) << shown.out;
    EXPECT_EQ(shown.out.find("document \""), std::string::npos) << shown.out;
}

// At a terminal (a pseudo-terminal made by script(1)) the lines are
// edited: the cursor moves within the line, and the up arrow recalls the
// line before.
TEST(InteractiveSessionTest, TheTerminalsLinesAreEditedAndRecalled)
{
    if (RunCommand("script --version >/dev/null 2>&1").status != 0)
        GTEST_SKIP() << "script(1) is not installed";
    zptest::TempDir temp;
    // "selct 1", four steps left, "e": "select 1"; then the up arrow.
    zptest::CommandOutput shown = RunCommand(
        "printf 'selct 1\\033[D\\033[D\\033[D\\033[De\\r\\033[A\\rquit\\r' | script -qec " +
        Quote(kXthost + " run " + Quote(ZP_SOURCE_DIR "/examples/sample-layout.json") +
              " --config-home " + Quote(temp.path().string())) +
        " /dev/null");
    EXPECT_EQ(shown.status, 0) << shown.out;
    size_t first = shown.out.find("selected box 1");
    ASSERT_NE(first, std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("selected box 1", first + 1), std::string::npos) << shown.out;
    EXPECT_EQ(shown.out.find("cannot read"), std::string::npos) << shown.out;
}

TEST(CommandHelpTest, EachCommandHasItsOwnHelp)
{
    for (const char* command : {"run", "inspect", "load"}) {
        zptest::CommandOutput help = RunCommand(kXthost + " " + command + " --help");
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find(std::string("  xthost ") + command + " "), std::string::npos)
            << help.out;
        for (const char* other : {"run", "inspect", "load"}) {
            if (std::string(other) != command) {
                EXPECT_EQ(help.out.find(std::string("  xthost ") + other + " "), std::string::npos)
                    << command << " --help names " << other;
            }
        }
    }
}

// The options of a command's synopsis: the words that start with "-" in
// the first block of lines that begins with "xthost COMMAND" (after
// spaces) and names options in brackets, up to the first line that is
// empty or closes a code block.
std::vector<std::string> SynopsisOptions(const std::string& text, const std::string& command)
{
    std::vector<std::string> options;
    const std::string words = "xthost " + command + " ";
    for (size_t start = text.find(words); start != std::string::npos;
         start = text.find(words, start + 1)) {
        size_t lineStart = text.rfind('\n', start);
        lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        if (text.find_first_not_of(' ', lineStart) != start)
            continue;
        size_t end = std::min(text.find("\n\n", start), text.find("\n```", start));
        std::string synopsis = text.substr(start, end - start);
        // A synopsis names its options in brackets; an example names none.
        if (synopsis.find('[') == std::string::npos)
            continue;
        std::regex option(R"((^|[\s\[|])(--?[a-z0-9][a-z0-9-]*))");
        for (auto it = std::sregex_iterator(synopsis.begin(), synopsis.end(), option);
             it != std::sregex_iterator(); ++it)
            options.push_back((*it)[2]);
        break;
    }
    return options;
}

TEST(CommandHelpTest, TheReferencesSynopsisNamesEveryOptionOfEachCommand)
{
    std::string reference = zptest::ReadFile(ZP_SOURCE_DIR "/docs/xthost.md");
    ASSERT_FALSE(reference.empty());
    for (const char* command : {"run", "inspect", "report", "load"}) {
        zptest::CommandOutput help = RunCommand(kXthost + " " + command + " --help");
        std::vector<std::string> fromHelp = SynopsisOptions(help.out, command);
        EXPECT_GE(fromHelp.size(), 3u) << command;
        EXPECT_EQ(SynopsisOptions(reference, command), fromHelp) << command;
    }
}

}  // namespace

namespace {

// A script line longer than a line can be is refused with its place, never
// read whole into memory; the session and the window's script alike.
TEST(ScriptLineTest, ALineLongerThanALineCanBeIsAClearError)
{
    zptest::TempDir folder;
    const std::string huge(1024 * 1024 + 1, 'x');
    for (const std::string& script :
         {"select " + huge + "\n",
          "select 1\nmenu style\nchoose \"Tolme Zorvane Pro…\"\n" + huge + "\nclose\n"}) {
        folder.write("long.session", script);
        const zptest::CommandOutput run = zptest::RunCommand(
            kXthost + " run " + Quote(std::string(ZP_SOURCE_DIR) + "/examples/sample-layout.json") +
            " --config-home " + Quote(folder / "config") + " --script " +
            Quote(folder / "long.session") + " 2>&1 >/dev/null");
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.out.find("longer than a line can be (1 MB)"), std::string::npos) << run.out;
        EXPECT_LT(run.out.size(), 1000u);
    }
}

// A control byte in an argument is shown, not passed to the terminal: "1"
// followed by a NUL is no valid box id and must not look like one.
TEST(ScriptLineTest, AControlByteInAnArgumentIsShownInTheMessage)
{
    zptest::TempDir folder;
    folder.write("nul.session", std::string("select 1\0\n", 10));
    const zptest::CommandOutput run = zptest::RunCommand(
        kXthost + " run " + Quote(std::string(ZP_SOURCE_DIR) + "/examples/sample-layout.json") +
        " --config-home " + Quote(folder / "config") + " --script " +
        Quote(folder / "nul.session") + " 2>&1 >/dev/null");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find("1\\x00"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\0'), std::string::npos);
}

}  // namespace
