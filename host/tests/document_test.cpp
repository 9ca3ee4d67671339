// The host's document model: boxes and their places, picture rectangles,
// and what the host learns of a picture's file when it is imported, updated
// and its link checked.
#include <FixMath.h>
#include <platform/PosixFiles.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "host/Document.h"
#include "support/CaseName.h"
#include "support/TempDir.h"

using xthost::Box;
using xthost::BoxID;
using xthost::BoxType;
using xthost::Document;
using xthost::Picture;

namespace {

std::filesystem::path Fixture(const std::string& name)
{
    return std::filesystem::path(ZP_FIXTURES_DIR) / "inspect" / name;
}

// A document built in code: spread 1 with a picture box of `file` and a
// text box, spread 2 empty, one master page with a picture box.
std::unique_ptr<Document> TwoSpreads(const std::filesystem::path& file)
{
    auto document = std::make_unique<Document>("test");
    xthost::Layout& layout = document->layout();
    layout.masters.push_back({"A-Master", {}});
    layout.spreads.resize(2);
    layout.spreads[0].pages = {{"A-Master"}, {"A-Master"}};
    layout.spreads[1].pages = {{}};

    Box picture;
    picture.id = 7;
    picture.picture.emplace();
    picture.picture->file = file;
    xthost::ImportPictureOfBox(*picture.picture);
    layout.spreads[0].boxes.push_back(std::move(picture));
    Box text;
    text.id = 8;
    text.type = BoxType::text;
    layout.spreads[0].boxes.push_back(text);
    Box onMaster;
    onMaster.id = 2;
    layout.masters[0].boxes.push_back(onMaster);
    for (BoxID id : {2u, 7u, 8u})
        document->reserveBoxID(id);
    return document;
}

TEST(DocumentTest, FindsBoxesOnSpreadsAndMasterPages)
{
    auto document = TwoSpreads(Fixture("rgb-300dpi.tif"));
    EXPECT_EQ(document->findBox(7)->id, 7u);
    EXPECT_EQ(document->findBox(2)->id, 2u);
    EXPECT_EQ(document->findBox(0), nullptr);
    EXPECT_EQ(document->findBox(99), nullptr);
    EXPECT_EQ(document->placeOf(8)->spread, 1);
    EXPECT_EQ(document->placeOf(2)->spread, 0);
    EXPECT_EQ(document->placeOf(2)->master, "A-Master");
    EXPECT_FALSE(document->placeOf(99));
    EXPECT_EQ(document->spread(0), nullptr);
    EXPECT_EQ(document->spread(2)->boxes.size(), 0u);
    EXPECT_EQ(document->newBoxID(), 9u);
    EXPECT_EQ(document->newBoxID(), 10u);
}

// A walk asks about a box and then its neighbour; the layout may change
// between two questions, and every answer is the box as it stands now.
TEST(DocumentTest, BoxesAreFoundWhereTheyStandAfterTheLayoutChanged)
{
    Document document("walk");
    document.layout().spreads.resize(2);
    auto& boxes = document.layout().spreads[0].boxes;
    for (BoxID id = 1; id <= 5; ++id) {
        Box box;
        box.id = id;
        boxes.push_back(box);
    }
    auto indexOf = [&](BoxID id) { return document.locate(id).value().index; };
    EXPECT_EQ(indexOf(3), 2u);
    EXPECT_EQ(indexOf(4), 3u) << "the next box";
    EXPECT_EQ(indexOf(3), 2u) << "the box before";
    boxes.erase(boxes.begin());  // 2 3 4 5
    EXPECT_EQ(indexOf(3), 1u);
    EXPECT_EQ(indexOf(4), 2u);
    Box front;
    front.id = 9;
    boxes.insert(boxes.begin(), front);  // 9 2 3 4 5
    EXPECT_EQ(indexOf(4), 3u);
    EXPECT_EQ(indexOf(5), 4u);
    EXPECT_EQ(indexOf(9), 0u);
    // Moved to the other spread.
    document.layout().spreads[1].boxes.push_back(boxes.back());
    boxes.pop_back();  // 9 2 3 4 | 5
    EXPECT_EQ(document.locate(5)->spread, 2);
    EXPECT_EQ(document.locate(4)->spread, 1);
    boxes.pop_back();  // 9 2 3 | 5
    EXPECT_FALSE(document.locate(4));
    EXPECT_EQ(indexOf(3), 2u);
    EXPECT_EQ(document.placeOf(5)->spread, 2);
}

// Ids as the host hands them out run densely; a layout file may give any
// ids, far apart or out of order. Each set is found box by box, with its
// neighbours, and an id between them is none; a far id added to dense ones
// is found too.
TEST(DocumentTest, BoxesAreFoundWhateverTheirIds)
{
    const std::vector<std::vector<BoxID>> idSets = {
        {1, 2, 3, 4},
        {4, 2, 3, 1},
        {7, 1000000, 12, 4000000000u},
        {4294967295u, 1},
    };
    for (const auto& ids : idSets) {
        SCOPED_TRACE(::testing::PrintToString(ids));
        Document document("ids");
        document.layout().spreads.resize(1);
        auto& boxes = document.layout().spreads[0].boxes;
        for (BoxID id : ids) {
            Box box;
            box.id = id;
            boxes.push_back(box);
        }
        for (std::size_t i = 0; i < ids.size(); ++i) {
            ASSERT_NE(document.findBox(ids[i]), nullptr);
            EXPECT_EQ(document.findBox(ids[i])->id, ids[i]);
            EXPECT_EQ(document.locate(ids[i])->index, i);
            EXPECT_EQ(document.neighbour(ids[i], +1), i + 1 < ids.size() ? ids[i + 1] : 0);
            EXPECT_EQ(document.neighbour(ids[i], -1), i > 0 ? ids[i - 1] : 0);
        }
        EXPECT_EQ(document.findBox(5), nullptr);
        EXPECT_EQ(document.findBox(0), nullptr);
        Box far;
        far.id = 3000000000u;
        boxes.push_back(far);
        EXPECT_EQ(document.locate(3000000000u)->index, ids.size());
        EXPECT_EQ(document.locate(ids[0])->index, 0u);
    }
}

// A walk leaves the box it stepped to as the one found last; the layout
// may change before the next question about it, in any of these ways, and
// every answer is still the box as it stands now.
struct FoundCase {
    const char* name;
    BoxID from, box;  // the walk steps from `from` to `box`
    void (*change)(xthost::Layout&);
    int spread;  // where `box` stands after the change (-1: nowhere)
    std::size_t master, index;
    BoxID next, previous;
};

class FoundBoxTest : public ::testing::TestWithParam<FoundCase> {};

TEST_P(FoundBoxTest, AnswersForTheBoxFoundLastFollowTheLayout)
{
    // Spread 1: boxes 1 to 5; spread 2: 6 and 7; master page: 8 and 9.
    Document document("walk");
    xthost::Layout& layout = document.layout();
    layout.spreads.resize(2);
    layout.masters.resize(1);
    auto add = [](std::vector<Box>& boxes, BoxID id) {
        Box box;
        box.id = id;
        boxes.push_back(box);
    };
    for (BoxID id = 1; id <= 5; ++id)
        add(layout.spreads[0].boxes, id);
    for (BoxID id : {6u, 7u})
        add(layout.spreads[1].boxes, id);
    for (BoxID id : {8u, 9u})
        add(layout.masters[0].boxes, id);

    const FoundCase& row = GetParam();
    ASSERT_EQ(document.neighbour(row.from, +1), row.box);
    row.change(layout);
    std::optional<Document::BoxLocation> location = document.locate(row.box);
    if (row.spread < 0) {
        EXPECT_FALSE(location);
        EXPECT_EQ(document.findBox(row.box), nullptr);
    } else {
        ASSERT_TRUE(location);
        EXPECT_EQ(location->spread, row.spread);
        EXPECT_EQ(location->master, row.master);
        EXPECT_EQ(location->index, row.index);
        EXPECT_EQ(document.findBox(row.box)->id, row.box);
    }
    EXPECT_EQ(document.neighbour(row.box, -1), row.previous);
    EXPECT_EQ(document.neighbour(row.box, +1), row.next);
}

using xthost::Layout;
INSTANTIATE_TEST_SUITE_P(
    Changes, FoundBoxTest,
    ::testing::Values(
        FoundCase{"Unchanged", 2, 3, [](Layout&) {}, 1, 0, 2, 4, 2},
        FoundCase{"BoxBeforeRemoved", 2, 3,
                  [](Layout& l) { l.spreads[0].boxes.erase(l.spreads[0].boxes.begin()); }, 1, 0, 1,
                  4, 2},
        FoundCase{"BoxInsertedBefore", 2, 3,
                  [](Layout& l) { l.spreads[0].boxes.insert(l.spreads[0].boxes.begin(), Box{}); },
                  1, 0, 3, 4, 2},
        FoundCase{"MovedToTheNextSpread", 2, 3,
                  [](Layout& l) {
                      auto& boxes = l.spreads[0].boxes;
                      l.spreads[1].boxes.push_back(boxes[2]);
                      boxes.erase(boxes.begin() + 2);
                  },
                  2, 0, 2, 0, 7},
        FoundCase{"Removed", 2, 3,
                  [](Layout& l) { l.spreads[0].boxes.erase(l.spreads[0].boxes.begin() + 2); }, -1,
                  0, 0, 0, 0},
        FoundCase{"AnotherBoxInItsPlace", 2, 3, [](Layout& l) { l.spreads[0].boxes[2].id = 11; },
                  -1, 0, 0, 0, 0},
        FoundCase{"ItsListMoved", 2, 3, [](Layout& l) { l.spreads[0].boxes.reserve(1000); }, 1, 0,
                  2, 4, 2},
        FoundCase{"SpreadInsertedBefore", 2, 3,
                  [](Layout& l) { l.spreads.insert(l.spreads.begin(), xthost::Spread{}); }, 2, 0, 2,
                  4, 2},
        FoundCase{"SpreadsCleared", 2, 3, [](Layout& l) { l.spreads.clear(); }, -1, 0, 0, 0, 0},
        FoundCase{"LastOfItsSpread", 4, 5, [](Layout&) {}, 1, 0, 4, 0, 4},
        FoundCase{"OnAMasterPage", 8, 9,
                  [](Layout& l) { l.masters.insert(l.masters.begin(), xthost::MasterPage{}); }, 0,
                  1, 1, 0, 8}),
    zptest::CaseName());

TEST(DocumentTest, ImportLearnsTheFileAndItsIdentity)
{
    auto document = TwoSpreads(Fixture("rgb-300dpi.tif"));
    const Picture& picture = *document->findBox(7)->picture;
    EXPECT_TRUE(picture.importedOK);
    EXPECT_EQ(picture.currentKind(), xthost::kPictureKindOK);
    EXPECT_EQ(picture.linkStatus(), xthost::kLinkStatusLinked);
    EXPECT_EQ(picture.fileType(), xthost::kTIFFType);
    FInfo info = picture.finderInfo;  // packed: copied before its fields are compared
    OSType type = info.fdType, creator = info.fdCreator;
    EXPECT_EQ(type, xthost::kTIFFType);
    EXPECT_EQ(creator, FOUR_CHAR_CODE("????"));
    EXPECT_EQ(picture.dataSize, std::filesystem::file_size(Fixture("rgb-300dpi.tif")));
    ASSERT_TRUE(picture.fileRef);
    EXPECT_TRUE(macsys::FSRefIsValid(*picture.fileRef));
    EXPECT_TRUE(picture.modificationTime);
    EXPECT_GT(picture.modificationDate, 3'000'000'000u) << "seconds since 1904: after 1999";
    EXPECT_TRUE(picture.fileAvailable());
    // 30 x 20 pixels at 300 dpi: 7.2 x 4.8 points, rounded to 7 x 5.
    Rect rect = picture.pictureRect();
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 5);
    EXPECT_EQ(rect.right, 7);
}

struct RectCase {
    const char* name;
    double width, height;  // bounds in points
    SInt16 right, bottom;
};

class PictureRectTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(PictureRectTest, RoundsToWholePointsButKeepsAPictureFromLookingEmpty)
{
    Picture picture;
    picture.imported.bounds = {0, 0, X2Fix(GetParam().height), X2Fix(GetParam().width)};
    EXPECT_EQ(picture.pictureRect().right, GetParam().right);
    EXPECT_EQ(picture.pictureRect().bottom, GetParam().bottom);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureRectTest,
                         ::testing::Values(RectCase{"Whole", 72, 36, 72, 36},
                                           RectCase{"HalvesRoundUp", 10.5, 3.49, 11, 3},
                                           RectCase{"TinyIsOnePoint", 0.2, 0.001, 1, 1},
                                           RectCase{"ZeroStaysZero", 0, 12, 0, 12},
                                           RectCase{"LargestPinned", 32767.9, 1, 32767, 1}),
                         zptest::CaseName());

class PictureFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file_ = temp_.path() / "picture.tif";
        std::filesystem::copy_file(Fixture("rgb-300dpi.tif"), file_);
        document_ = TwoSpreads(file_);
    }
    Picture& picture() { return *document_->findBox(7)->picture; }

    zptest::TempDir temp_;
    std::filesystem::path file_;
    std::unique_ptr<Document> document_;
};

TEST_F(PictureFileTest, AFileThatIsGoneStaysAsImportedUntilTheLinksAreChecked)
{
    std::filesystem::remove(file_);
    // What the host learnt at import stays; the file is no longer reachable.
    EXPECT_EQ(picture().currentKind(), xthost::kPictureKindOK);
    EXPECT_FALSE(picture().fileAvailable());
    EXPECT_FALSE(macsys::FSRefIsValid(*picture().fileRef));
    EXPECT_GT(picture().dataSize, 0u);

    document_->checkPictureLinks();
    EXPECT_EQ(picture().currentKind(), xthost::kPictureKindMissing);
}

TEST_F(PictureFileTest, AChangedFileMakesThePictureModified)
{
    document_->checkPictureLinks();
    EXPECT_EQ(picture().currentKind(), xthost::kPictureKindOK);

    std::filesystem::last_write_time(file_, std::filesystem::last_write_time(file_) +
                                                std::chrono::seconds(5));
    document_->checkPictureLinks();
    EXPECT_EQ(picture().currentKind(), xthost::kPictureKindModified);
}

// Another file renamed over the picture's, of the same size and time: a
// replaced file, which the host takes as modified.
TEST_F(PictureFileTest, AFileReplacedByAnotherOfTheSameSizeAndTimeIsModified)
{
    const std::filesystem::path other = temp_.path() / "other.tif";
    std::filesystem::copy_file(file_, other);
    std::filesystem::last_write_time(other, std::filesystem::last_write_time(file_));
    picture().checkFile();
    EXPECT_EQ(picture().currentKind(), xthost::kPictureKindOK);
    std::filesystem::rename(other, file_);
    picture().checkFile();
    EXPECT_EQ(picture().currentKind(), xthost::kPictureKindModified);
}

// Within one look at the files (a window message) the picture is taken as
// the first check saw it; the next look sees what happened meanwhile, and
// an import in the middle of a look is checked again.
TEST_F(PictureFileTest, OneLookChecksTheFileOnce)
{
    {
        macsys::ResolvedPathScope oneMessage;
        picture().checkFile();
        std::filesystem::remove(file_);
        picture().checkFile();
        EXPECT_EQ(picture().currentKind(), xthost::kPictureKindOK);
        EXPECT_TRUE(picture().fileAvailable());
    }
    {
        macsys::ResolvedPathScope nextMessage;
        picture().checkFile();
        EXPECT_EQ(picture().currentKind(), xthost::kPictureKindMissing);
        EXPECT_FALSE(picture().fileAvailable());

        std::filesystem::copy_file(Fixture("rgb-300dpi.tif"), file_);
        ASSERT_TRUE(document_->updatePicture(7));
        picture().checkFile();
        EXPECT_EQ(picture().currentKind(), xthost::kPictureKindOK);
        EXPECT_TRUE(picture().fileAvailable());
    }
}

TEST_F(PictureFileTest, AFileReplacedByAFolderIsMissing)
{
    std::filesystem::remove(file_);
    std::filesystem::create_directory(file_);
    picture().checkFile();
    EXPECT_EQ(picture().currentKind(), xthost::kPictureKindMissing);
}

TEST_F(PictureFileTest, UpdatingImportsTheFileAgainAndDropsTheOverrides)
{
    std::filesystem::copy_file(Fixture("gray-118ppcm.tif"), file_,
                               std::filesystem::copy_options::overwrite_existing);
    picture().kindOverride = xthost::kPictureKindModified;
    picture().fileTypeOverride = 0;
    picture().availableOverride = false;
    EXPECT_EQ(picture().imported.pixelWidth, 30u);

    ASSERT_TRUE(document_->updatePicture(7));
    EXPECT_EQ(picture().imported.pixelWidth, 24u);
    EXPECT_EQ(picture().imported.colourSpace, xthost::kColourSpaceGrey);
    EXPECT_EQ(picture().currentKind(), xthost::kPictureKindOK);
    EXPECT_EQ(picture().fileType(), xthost::kTIFFType);
    EXPECT_FALSE(picture().fileAvailable()) << "the link state override stays";
    EXPECT_EQ(picture().dataSize, std::filesystem::file_size(file_));

    EXPECT_FALSE(document_->updatePicture(8)) << "a text box has no picture";
    EXPECT_FALSE(document_->updatePicture(99));
}

TEST_F(PictureFileTest, AFileThatCannotBeReadIsMissing)
{
    temp_.write("picture.tif", "II*\0 truncated");
    ASSERT_TRUE(document_->updatePicture(7));
    EXPECT_EQ(picture().currentKind(), xthost::kPictureKindMissing);
    EXPECT_FALSE(picture().importedOK);
    EXPECT_NE(picture().importError.find("picture.tif"), std::string::npos);
    EXPECT_TRUE(picture().fileAvailable()) << "the file is there, only not readable as a picture";
}

TEST(PictureKindTest, TheHostNamesItsKinds)
{
    EXPECT_EQ(xthost::PictureKindName(0), "OK");
    EXPECT_EQ(xthost::PictureKindName(1), "Missing");
    EXPECT_EQ(xthost::PictureKindName(2), "Modified");
    EXPECT_EQ(xthost::PictureKindName(6), "Wrong Type");
    EXPECT_EQ(xthost::PictureKindName(8), "Moved");
    EXPECT_EQ(xthost::PictureKindName(3), std::nullopt);
    EXPECT_EQ(xthost::PictureKindName(-1), std::nullopt);
}

TEST(DocumentsTest, TheLastOpenedIsCurrentUntilClosed)
{
    xthost::Documents documents;
    EXPECT_EQ(documents.current(), nullptr);
    EXPECT_EQ(documents.find(0), nullptr);
    Document& first = documents.add(std::make_unique<Document>("one"));
    Document& second = documents.add(std::make_unique<Document>("two"));
    EXPECT_NE(first.id(), second.id());
    EXPECT_EQ(documents.current(), &second);
    EXPECT_EQ(documents.find(first.id()), &first);
    documents.close(second.id());
    EXPECT_EQ(documents.current(), &first);
    EXPECT_EQ(documents.count(), 1u);
    documents.close(0);
    EXPECT_EQ(documents.current(), nullptr);
}

}  // namespace
