// Window descriptions: the plug-in's own file describes every item of its
// windows with the right kind, and a faulty description is refused with its
// file, line and fault.
#include <gtest/gtest.h>

#include "host/ResourceSets.h"
#include "host/WindowDescriptions.h"
#include "support/CaseName.h"
#include "support/TempDir.h"

namespace {

using xthost::ItemKind;

const std::filesystem::path kPluginNib =
    std::filesystem::path(ZP_SOURCE_DIR) / "resources" / "ZorvanePro4.nib";

class PluginNibTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(xthost::LoadWindowDescriptions(kPluginNib, &nib_, &error)) << error;
    }
    xthost::WindowDescriptions nib_;
};

struct ExpectedItem {
    SInt16 window;
    SInt32 item;
    ItemKind kind;
};

// Every item the windows' code addresses, with the control it must be.
const ExpectedItem kExpectedItems[] = {
    {23333, 1, ItemKind::pushButton},
    {23333, 2, ItemKind::staticText},
    {23333, 3, ItemKind::pictureButton},
    {23334, 1, ItemKind::pushButton},
    {23334, 2, ItemKind::pushButton},
    {23334, 3, ItemKind::pushButton},
    {23334, 4, ItemKind::popUp},
    {23334, 6, ItemKind::pushButton},
    {23334, 8, ItemKind::staticText},
    {23334, 10, ItemKind::staticText},
    {23334, 12, ItemKind::pushButton},
    {23334, 13, ItemKind::pushButton},
    {23334, 14, ItemKind::staticText},
    {23334, 15, ItemKind::radioButton},
    {23334, 16, ItemKind::radioButton},
    {23334, 17, ItemKind::imageItem},
    {23334, 19, ItemKind::staticText},
    {23334, 20, ItemKind::imageItem},
    {23334, 22, ItemKind::staticText},
    {23334, 24, ItemKind::staticText},
    {23334, 26, ItemKind::staticText},
    {23334, 28, ItemKind::staticText},
    {23334, 30, ItemKind::staticText},
    {23334, 31, ItemKind::popUp},
    {23334, 32, ItemKind::checkBox},
    {23334, 35, ItemKind::popUp},
    {23334, 38, ItemKind::staticText},
    {23334, 40, ItemKind::staticText},
    {23334, 41, ItemKind::pictureButton},
    {23334, 42, ItemKind::pictureButton},
    {23334, 43, ItemKind::staticText},
    {23334, 44, ItemKind::staticText},
    // Labels, styled as labels by the generation-7 window.
    {23334, 5, ItemKind::staticText},
    {23334, 7, ItemKind::staticText},
    {23334, 9, ItemKind::staticText},
    {23334, 11, ItemKind::staticText},
    {23334, 18, ItemKind::staticText},
    {23334, 21, ItemKind::staticText},
    {23334, 23, ItemKind::staticText},
    {23334, 25, ItemKind::staticText},
    {23334, 27, ItemKind::staticText},
    {23334, 29, ItemKind::staticText},
    {23334, 36, ItemKind::staticText},
    {23334, 37, ItemKind::staticText},
    {23334, 39, ItemKind::staticText},
};

TEST_F(PluginNibTest, DescribesEveryItemWithItsKind)
{
    for (const auto& expected : kExpectedItems) {
        SCOPED_TRACE("window " + std::to_string(expected.window) + " item " +
                     std::to_string(expected.item));
        ASSERT_EQ(nib_.windows.count(expected.window), 1u);
        const xthost::ItemDescription* item = nib_.windows[expected.window].item(expected.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->kind, expected.kind);
    }
}

TEST_F(PluginNibTest, ConflictMessageStartsHiddenAndStepButtonsShowTheirNormalPictures)
{
    const auto& window = nib_.windows[23334];
    EXPECT_EQ(window.item(44)->state, 1);
    EXPECT_EQ(window.item(41)->picture, 23340);
    EXPECT_EQ(window.item(42)->picture, 23342);
    // The window code takes the resizable attribute away and adds the close box.
    EXPECT_EQ(window.attributes, kWindowResizableAttribute);
}

TEST_F(PluginNibTest, UnitsMenuLeavesRowOneToTheWindowsSeparator)
{
    ASSERT_EQ(nib_.menus.count(23333), 1u);
    std::vector<std::string> rows;
    for (const auto& row : nib_.menus[23333].rows)
        rows.push_back(row.separator ? "-" : row.text);
    EXPECT_EQ(rows, (std::vector<std::string>{"Document units", "Inches", "Millimetres",
                                              "Centimetres", "Points", "Picas"}));
}

TEST_F(PluginNibTest, PicturesAreReadablePNGFiles)
{
    for (SInt16 id : {23336, 23339, 23340, 23341, 23342}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(nib_.pictures.count(id), 1u);
        std::string bytes = zptest::ReadFile(nib_.pictures[id].file);
        EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    }
}

// A description with one fault, and the error it must give.
struct BadDescription {
    const char* name;
    const char* text;
    const char* error;
};

const BadDescription kBadDescriptions[] = {
    {"UnknownStatement", "windw 1 0 0 10 10 \"W\"\n", "T.nib:1: unknown statement 'windw'"},
    {"ItemOutsideWindow", "window 1 0 0 100 50 \"W\"\nitem 2 text 90 0 20 10\nend\n",
     "T.nib:2: item 2 lies outside its window (100 x 50)"},
    {"ItemTwice", "window 1 0 0 100 50 \"W\"\nitem 2 text 0 0 9 9\nitem 2 button 0 0 9 9\nend\n",
     "T.nib:3: item 2 is described twice in window 1"},
    {"UnknownKind", "window 1 0 0 100 50 \"W\"\nitem 2 label 0 0 9 9\nend\n",
     "T.nib:2: item 2: unknown kind 'label'"},
    {"WindowWithoutEnd", "# c\nwindow 5 0 0 100 50 \"W\"\nitem 2 text 0 0 9 9\n",
     "T.nib:2: window 5 has no end"},
    {"WindowInsideWindow", "window 5 0 0 100 50 \"W\"\nwindow 6 0 0 100 50 \"V\"\n",
     "T.nib:2: window 5 has no end before this line"},
    {"RowAfterText", "window 1 0 0 100 50 \"W\"\nitem 2 text 0 0 9 9\nrow \"A\"\nend\n",
     "T.nib:3: a row belongs to a menu or follows a popup item"},
    {"ItemOutsideAnyWindow", "item 2 text 0 0 9 9\n", "T.nib:1: item outside a window"},
    {"OpenQuote", "window 1 0 0 100 50 \"W\nend\n", "T.nib:1: text without its closing quote"},
    {"UnknownEscape", "menu 1 \"a\\tb\"\nend\n", "T.nib:1: unknown escape \\t"},
    {"PictureNotDescribed", "window 1 0 0 100 50 \"W\"\nitem 2 picbutton 0 0 9 9 picture=7\nend\n",
     "T.nib:2: item 2: picture 7 is not described"},
    {"PictureOnText", "window 1 0 0 100 50 \"W\"\nitem 2 text 0 0 9 9 picture=7\nend\n",
     "T.nib:2: item 2: only image items and picture buttons take a picture"},
    {"WindowTwice", "window 1 0 0 9 9 \"W\"\nend\nwindow 1 0 0 9 9 \"V\"\nend\n",
     "T.nib:3: window 1 is described twice"},
    {"ZeroWidth", "window 1 0 0 0 50 \"W\"\nend\n", "T.nib:1: width and height must be 1 to 4096"},
    {"IdZero", "menu 0 \"M\"\nend\n", "T.nib:1: menu id '0' is not a number from 1 to 32767"},
    {"IdTooLarge", "window 40000 0 0 9 9 \"W\"\nend\n",
     "T.nib:1: window id '40000' is not a number"},
    {"NotANumber", "window 1 0 0 9x 9 \"W\"\nend\n", "T.nib:1: width '9x' is not a number"},
    {"PictureInFolder", "picture 3 \"../p.png\"\n", "T.nib:1: picture 3: the file is a plain name"},
    {"UnknownOption", "window 1 0 0 100 50 \"W\"\nitem 2 text 0 0 9 9 bold\nend\n",
     "T.nib:2: item 2: unknown option 'bold'"},
    {"UnknownAttribute", "window 1 0 0 100 50 \"W\" zoom\nend\n",
     "T.nib:1: unknown window attribute 'zoom'"},
    {"EndAlone", "\n\nend\n", "T.nib:3: end without a window or menu"},
    {"TitleMissing", "window 1 0 0 100 50\nend\n", "T.nib:1: window needs: window ID X Y"},
    {"SecondLabel", "window 1 0 0 100 50 \"W\"\nitem 2 text 0 0 9 9 \"a\" \"b\"\nend\n",
     "T.nib:2: item 2: a second text \"b\""},
};

class BadDescriptionTest : public ::testing::TestWithParam<BadDescription> {};

TEST_P(BadDescriptionTest, IsRefusedWithFileLineAndFault)
{
    xthost::WindowDescriptions out;
    out.menus[99].title = "kept";
    std::string error;
    EXPECT_FALSE(xthost::ParseWindowDescriptions(GetParam().text, "T.nib", &out, &error));
    EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
    // A refused description changes nothing.
    ASSERT_EQ(out.menus.size(), 1u);
    EXPECT_EQ(out.menus[99].title, "kept");
}

INSTANTIATE_TEST_SUITE_P(Faults, BadDescriptionTest, ::testing::ValuesIn(kBadDescriptions),
                         zptest::CaseName());

TEST(WindowDescriptionTest, ReadsRowsLabelsAndOptions)
{
    const char* text = "# A window\n"
                       "window 7 10 20 300 200 \"Some \\\"quoted\\\" title\" closebox\n"
                       "  item 1 popup 10 10 100 20\n"
                       "    row \"A b\"\n"
                       "    separator\n"
                       "  item 2 text 10 40 100 32 \"Two\\nlines\" align=right disabled\n"
                       "end\r\n";
    xthost::WindowDescriptions out;
    std::string error;
    ASSERT_TRUE(xthost::ParseWindowDescriptions(text, "T.nib", &out, &error)) << error;
    const auto& window = out.windows.at(7);
    EXPECT_EQ(window.title, "Some \"quoted\" title");
    EXPECT_EQ(window.attributes, kWindowCloseBoxAttribute);
    EXPECT_EQ(window.bounds.left, 10);
    EXPECT_EQ(window.bounds.top, 20);
    EXPECT_EQ(window.bounds.right, 310);
    EXPECT_EQ(window.bounds.bottom, 220);
    ASSERT_EQ(window.items.size(), 2u);
    ASSERT_EQ(window.items[0].rows.size(), 2u);
    EXPECT_EQ(window.items[0].rows[0].text, "A b");
    EXPECT_TRUE(window.items[0].rows[1].separator);
    EXPECT_EQ(window.items[1].label, "Two\nlines");
    EXPECT_EQ(window.items[1].align, xthost::TextAlign::right);
    EXPECT_EQ(window.items[1].state, 2);
    EXPECT_EQ(window.items[1].bounds.bottom, 72);
}

TEST(WindowDescriptionTest, MissingPictureFileIsAFaultOfItsLine)
{
    zptest::TempDir temp;
    std::filesystem::path nib = temp.write("W.nib", "\npicture 4 \"gone.png\"\n");
    xthost::WindowDescriptions out;
    std::string error;
    EXPECT_FALSE(xthost::LoadWindowDescriptions(nib, &out, &error));
    EXPECT_EQ(error, nib.string() + ":2: picture 4: file gone.png not found");
}

TEST(WindowDescriptionTest, BundleRefusesABadDescriptionAndSaysWhere)
{
    zptest::TempDir temp;
    temp.write("Resources/Good.nib", "menu 1 \"M\"\nend\n");
    temp.write("Resources/Bad.nib", "menu 2 \"M\"\nrow A\nend\n");
    temp.write("Resources/Again.nib", "menu 1 \"Other\"\nend\n");
    xthost::ResourceSets sets;
    sets.addBundle("test.bundle", temp.path() / "Resources");
    XTResSpecRef resourceSet = 0;
    ASSERT_EQ(sets.newSet("test.bundle", &resourceSet), 0);
    EXPECT_EQ(sets.addFile(resourceSet, "Good.nib"), 0);
    EXPECT_NE(sets.menu(resourceSet, 1), nullptr);

    EXPECT_EQ(sets.addFile(resourceSet, "Bad.nib"), paramErr);
    EXPECT_NE(sets.lastError().find("Bad.nib:2: row needs: row \"TEXT\""), std::string::npos)
        << sets.lastError();
    EXPECT_EQ(sets.menu(resourceSet, 2), nullptr);

    EXPECT_EQ(sets.addFile(resourceSet, "Again.nib"), paramErr);
    EXPECT_NE(sets.lastError().find("menu 1 is already described"), std::string::npos)
        << sets.lastError();
    EXPECT_EQ(sets.menu(resourceSet, 1)->title, "M");
    EXPECT_EQ(sets.files(resourceSet), std::vector<std::string>{"Good.nib"});
}

}  // namespace
