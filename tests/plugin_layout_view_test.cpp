// The layout as the plug-in reaches it: the front document, the selection,
// the spreads' box order, extra data, and the layout window's view.
#include <gtest/gtest.h>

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

class LayoutViewTest : public zptest::LinkedPluginTest {
protected:
    void SetUp() override
    {
        LinkedPluginTest::SetUp();
        makeHost();
        xthost::LayoutError error;
        auto layout = xthost::ParseLayout(kLayout, temp().path() / "view.json", &error);
        ASSERT_TRUE(layout) << error.message();
        document_ = &host().openLayout(std::move(*layout));
        ASSERT_TRUE(startLinked());
    }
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
    EXPECT_FALSE(PictureBoxIDIsEmpty(0));
    EXPECT_TRUE(BoxIsDropShadowBox(3));
    EXPECT_FALSE(BoxIsDropShadowBox(1));  // no extra data at all
    G_DROPSHADOWXTPRESENT = false;
    EXPECT_FALSE(BoxIsDropShadowBox(3));
}

TEST_F(LayoutViewTest, GoingToABoxDrawsItsSpreadAndComesBack)
{
    xthost::LayoutView& view = host().view(*document_);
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
