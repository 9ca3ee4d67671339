// The script and terminal dialog drivers: actions on the front window line
// by line, a bad line stopping the script, and the terminal going on after
// an error.
#include "DialogTest.h"

namespace {

// ---------------------------------------------------------------------------
// Script driver

TEST_F(DialogTest, ScriptActsOnTheFrontWindowLineByLine)
{
    main_.onItem = [](SInt32 item, SInt32) {
        if (item == 3)
            XTDoDialog(kNestedCode, 0, 0);
    };
    nested_.onInit = [] { XTButtonSetOptions(1, 0, kXDButtonCloses); };
    std::istringstream script("# open the nested window, close it, then act here\n"
                              "click 3\n"
                              "\n"
                              "click 1\n"
                              "choose 4 \"Beta\"\n"
                              "show\n"
                              "close\n"
                              "click 5\n");
    std::ostringstream out;
    xthost::ScriptDriver driver(script, out, "session.txt");
    host().workspace().dialogs().setDriver(&driver);
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(driver.failed()) << driver.error();
    EXPECT_EQ(AfterDrawn(main_),
              (Strings{"item 3/1", "drawn", "command", "item 4/21", "command", "closing"}));
    EXPECT_EQ(AfterDrawn(nested_), (Strings{"item 1/1", "command", "closing"}));
    EXPECT_NE(out.str().find("    4 pop-up          \"Beta\""), std::string::npos) << out.str();
    // The last line was not read: no window was up any more.
    EXPECT_EQ(driver.line(), 7);
}

struct ScriptFault {
    const char* name;
    const char* script;
    const char* error;
};

const ScriptFault kScriptFaults[] = {
    {"HiddenItem", "click 10\n", "session.txt:1: item 10 is hidden"},
    {"UnknownAction", "\ntap 3\n", "session.txt:2: cannot read \"tap 3\""},
    {"ItemNotANumber", "click OK\n", "session.txt:1: cannot read \"click OK\""},
    {"OpenText", "choose 4 \"Beta\n", "session.txt:1: text without its closing quote"},
    {"SnapshotOutsideItsFolder", "snapshot ../x\n",
     "session.txt:1: a snapshot's name is a plain file name"},
};

class ScriptFaultTest : public DialogTest, public ::testing::WithParamInterface<ScriptFault> {};

TEST_P(ScriptFaultTest, StopsTheScriptAtItsLine)
{
    std::istringstream script(std::string(GetParam().script) + "click 5\n");
    std::ostringstream out;
    xthost::ScriptDriver driver(script, out, "session.txt");
    host().workspace().dialogs().setDriver(&driver);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(driver.error().rfind(GetParam().error, 0), 0u) << driver.error();
    EXPECT_EQ(AfterDrawn(main_), Strings{"closing"});
}

INSTANTIATE_TEST_SUITE_P(Faults, ScriptFaultTest, ::testing::ValuesIn(kScriptFaults),
                         zptest::CaseName());

TEST_F(DialogTest, InteractiveDriverPromptsAndGoesOnAfterAnError)
{
    std::istringstream typed("click 10\nclick 5\nclose\n");
    std::ostringstream out;
    xthost::ScriptDriver driver(typed, out, "terminal", true);
    host().workspace().dialogs().setDriver(&driver);
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(driver.failed());
    EXPECT_EQ(AfterDrawn(main_), (Strings{"item 5/1", "command", "closing"}));
    EXPECT_NE(out.str().find("window 500> terminal:1: item 10 is hidden\n"), std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().rfind("window 500 \"Test window\"", 0), 0u);
}

}  // namespace
