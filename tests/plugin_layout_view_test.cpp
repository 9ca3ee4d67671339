// The layout as the plug-in reaches it: the front document, the selection,
// the spreads' box order, extra data, and the layout window's view.
#include <gtest/gtest.h>

#include "inspect/PictureInfo.h"
#include "support/LinkedPlugin.h"
#include "window/Navigation.h"

namespace {

// Spread 1: boxes 1 (picture), 2 (text), 3 (drop shadow); spread 2: box 4;
// spread 3 has two pages and no boxes; master "A" holds box 9.
const char* const kLayout = R"({"layout": 1,
  "masters": [{"name": "A", "boxes": [{"id": 9, "type": "text", "text": "Folio"}]}],
  "spreads": [
    {"pages": [{"master": "A"}], "boxes": [
      {"id": 1, "type": "picture", "picture": {"pasted": {"width": 10, "height": 10}}},
      {"id": 2, "type": "text", "text": "Caption"},
      {"id": 3, "type": "picture", "picture": {"pasted": {"width": 10, "height": 10}},
       "extraData": {"SHDQ": true}}]},
    {"boxes": [{"id": 4, "type": "picture"}]},
    {"pages": [{}, {}], "boxes": []}],
  "xtensions": {"QFAU": "present"},
  "selection": 2})";

// Opens kLayout as the front document before the plug-in starts. The expected box, spread and page
// numbers in the tests all come from that JSON, so a change there means changing them too.
class LayoutViewTest : public zptest::LinkedPluginTest {
protected:
    void SetUp() override
    {
        LinkedPluginTest::SetUp();
        makeHost();
        xthost::LayoutError error;
        auto layout = xthost::ParseLayout(kLayout, temp().path() / "view.json", &error);
        ASSERT_TRUE(layout) << error.message();
        // The layout is moved into the host, so the local one must not be used afterwards.
        // document_ only points at the host's document and does not own it.
        document_ = &host().openLayout(std::move(*layout));
        ASSERT_TRUE(startLinked());
    }
    // Follows the same route as plug-in code: current document ID, then document reference, then
    // layout. The preset -1 and null make a call that writes nothing show up.
    LayoutRef frontLayout()
    {
        DocID id = -1;
        EXPECT_EQ(XTGetCurrentDocID(&id), 0);
        LayoutRef layout = nullptr;
        EXPECT_EQ(XTGetDocLayout(XTGetDocRef(id), &layout), 0);
        return layout;
    }
    xthost::Document* document_ = nullptr;
};

// A box ID of 0 marks the end in both directions. Box 3 is the last of spread 1, so the step after
// it gives 0 and does not run on into box 4 of spread 2.
TEST_F(LayoutViewTest, WalksTheBoxesOfASpreadInHostOrder)
{
    EXPECT_EQ(XTGetSpreadFirstBox(0, 1), 1u);
    EXPECT_EQ(XTGetNextBox(1, 0), 2u);
    EXPECT_EQ(XTGetNextBox(3, 0), 0u);
    EXPECT_EQ(XTGetPreviousBox(1, 0), 0u);
    EXPECT_EQ(XTGetPreviousBox(3, 0), 2u);
    EXPECT_EQ(XTGetSpreadFirstBox(0, 3), 0u);  // no boxes
    EXPECT_EQ(XTGetSpreadFirstBox(0, 4), 0u);  // no such spread
    SInt16 spread = -1;
    EXPECT_EQ(XTGetBoxSpreadNumber(4, 0, &spread), 0);
    EXPECT_EQ(spread, 2);
    // spread still holds 2 from the call before, so the 0 expected next must really have been
    // written.
    EXPECT_EQ(XTGetBoxSpreadNumber(9, 0, &spread), 0);
    EXPECT_EQ(spread, 0);  // a master page's box
    SInt32 count = -1;
    DocID id = -1;
    XTGetCurrentDocID(&id);
    EXPECT_EQ(XTGetSpreadCount(XTGetDocRef(id), &count), 0);
    EXPECT_EQ(count, 3);
    UInt32 box = 0;
    XTGetCurrentBox(&box);
    EXPECT_EQ(box, 2u);
}

TEST_F(LayoutViewTest, TellsBoxesApart)
{
    EXPECT_FALSE(PictureBoxIDIsEmpty(1));
    EXPECT_TRUE(PictureBoxIDIsEmpty(4));  // a picture box without a picture
    // ID 0 stands for no box, and it does not count as an empty picture box.
    EXPECT_FALSE(PictureBoxIDIsEmpty(0));
    EXPECT_TRUE(BoxIsDropShadowBox(3));
    EXPECT_FALSE(BoxIsDropShadowBox(1));  // no extra data at all
    // The flag overrules the box's own data: box 3 still has its SHDQ entry but is no longer taken
    // for a shadow.
    G_DROPSHADOWXTPRESENT = false;
    EXPECT_FALSE(BoxIsDropShadowBox(3));
}

TEST_F(LayoutViewTest, GoingToABoxDrawsItsSpreadAndComesBack)
{
    xthost::LayoutView& view = host().workspace().view(*document_);
    ASSERT_TRUE(XTGoToPage(frontLayout(), 3) == 0);
    EXPECT_EQ(view.drawn.count(4), 0u);
    GoToBoxAndReturn(4);
    EXPECT_EQ(view.drawn.count(4), 1u);  // its page was shown
    EXPECT_EQ(view.displayedPage, 3);
    EXPECT_FALSE(XTIsMasterDisplayed(frontLayout()));

    Boolean done = false;
    EXPECT_EQ(XTGoToBox(frontLayout(), 9, 1, &done), 0);
    EXPECT_TRUE(done);
    EXPECT_TRUE(XTIsMasterDisplayed(frontLayout()));
    EXPECT_EQ(document_->selectedBox(), 9u);
    EXPECT_EQ(XTGoToPage(frontLayout(), 9), paramErr);
}

}  // namespace

namespace {

// Spreads of pictures for the steps: spread 1 holds boxes 11, 12 (empty)
// and 13; spread 2 box 21; spread 3 only empty and drop-shadow boxes;
// spread 4 box 41.
const char* const kStepLayout = R"({"layout": 1, "xtensions": {"QFAU": "present"}, "spreads": [
  {"boxes": [
    {"id": 11, "type": "picture", "picture": {"pasted": {"width": 10, "height": 10}}},
    {"id": 12, "type": "picture"},
    {"id": 10, "type": "text", "text": "between"},
    {"id": 13, "type": "picture", "picture": {"pasted": {"width": 10, "height": 10}}}]},
  {"boxes": [{"id": 21, "type": "picture", "picture": {"pasted": {"width": 10, "height": 10}}}]},
  {"boxes": [
    {"id": 31, "type": "picture"},
    {"id": 32, "type": "picture", "picture": {"pasted": {"width": 10, "height": 10}},
     "extraData": {"SHDQ": true}}]},
  {"boxes": [{"id": 41, "type": "picture", "picture": {"pasted": {"width": 10, "height": 10}}}]}]})";

// Drives the stepping code without a window, through the plug-in's globals: G_INFO holds the
// current box and spread, G_SPREADBOXES the boxes that can be stepped to.
class StepTest : public zptest::LinkedPluginTest {
protected:
    void SetUp() override
    {
        LinkedPluginTest::SetUp();
        makeHost();
        xthost::LayoutError error;
        auto layout = xthost::ParseLayout(kStepLayout, temp().path() / "steps.json", &error);
        ASSERT_TRUE(layout) << error.message();
        host().openLayout(std::move(*layout));
        ASSERT_TRUE(startLinked());
    }
    // Sets the box, its spread and the list together. A step starts from the current box's place
    // in the list, so the three must agree.
    void showBox(UInt32 box, SInt32 spread)
    {
        G_INFO.boxID = box;
        G_INFO.spreadNumber = spread;
        LoadSpreadPictureBoxes(static_cast<SInt16>(spread));
    }
    // Copies only the first G_SPREADBOXESCOUNT entries; what lies beyond the count is not part of
    // the list.
    std::vector<UInt32> list() const
    {
        return std::vector<UInt32>(G_SPREADBOXES, G_SPREADBOXES + G_SPREADBOXESCOUNT);
    }
};

TEST_F(StepTest, ListsOnlyPictureBoxesWithAPictureThatAreNoShadows)
{
    showBox(11, 1);
    EXPECT_EQ(list(), (std::vector<UInt32>{11, 13}));
    // The number counts from 1 within the list, so that 0 is free to mean a box that is not
    // listed.
    EXPECT_EQ(GetPictureNumberInSpread(), 1);
    LoadSpreadPictureBoxes(3);
    EXPECT_TRUE(list().empty());
    G_INFO.boxID = 12;  // an unlisted box
    EXPECT_EQ(GetPictureNumberInSpread(), 0);
}

// The two names run against the direction of travel: GetPreviousPictureBoxInSpread goes forward
// from 13 to 21, and GetNextPictureBoxInSpread goes back from 21 to 13 and then 11. A step that
// finds nothing returns 0 and leaves G_INFO on the box it started from.
TEST_F(StepTest, StepsAcrossOneNeighbouringSpreadAndBack)
{
    showBox(13, 1);
    EXPECT_EQ(GetPreviousPictureBoxInSpread(), 21u);  // forward: the counter grows
    EXPECT_EQ(G_INFO.spreadNumber, 2);
    EXPECT_EQ(GetNextPictureBoxInSpread(), 13u);  // back to spread 1's last box
    EXPECT_EQ(G_INFO.spreadNumber, 1);
    EXPECT_EQ(GetNextPictureBoxInSpread(), 11u);
    EXPECT_EQ(GetNextPictureBoxInSpread(), 0u);  // before the first box of spread 1
    EXPECT_EQ(G_INFO.boxID, 11u);
}

// A step looks one spread further and no more. From box 21 it finds spread 3 without a listed box
// and gives up, although spread 4 holds box 41.
TEST_F(StepTest, AnEmptyNeighbouringSpreadStopsTheStep)
{
    showBox(21, 2);
    EXPECT_EQ(GetPreviousPictureBoxInSpread(), 0u);  // spread 3 lists nothing
    EXPECT_EQ(G_INFO.boxID, 21u);
    EXPECT_EQ(G_INFO.spreadNumber, 2);
    // The list must be that of spread 2 again. Left as spread 3's empty one, it would no longer
    // contain the current box.
    EXPECT_EQ(list(), std::vector<UInt32>{21});
    showBox(41, 4);
    EXPECT_EQ(GetPreviousPictureBoxInSpread(), 0u);  // the last spread
    // Going back fails for the same reason: spread 3 lies between box 41 and box 21.
    EXPECT_EQ(GetNextPictureBoxInSpread(), 0u);
    EXPECT_EQ(G_INFO.spreadNumber, 4);
}

TEST_F(StepTest, WithoutTheShadowXTensionShadowBoxesAreListed)
{
    G_DROPSHADOWXTPRESENT = false;
    LoadSpreadPictureBoxes(3);
    // Box 31 stays out even now, because it holds no picture.
    EXPECT_EQ(list(), std::vector<UInt32>{32});
}

}  // namespace
