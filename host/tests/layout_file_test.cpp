// Layout files: what a layout gives the document model, and how a bad one is
// refused (file, place, fault).
#include <FixMath.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/Host.h"
#include "host/LayoutFile.h"
#include "support/CaseName.h"
#include "support/TempDir.h"

using xthost::Box;
using xthost::LayoutError;
using xthost::LoadedLayout;

namespace {

std::filesystem::path Fixture(const std::string& name)
{
    return std::filesystem::path(ZP_FIXTURES_DIR) / "inspect" / name;
}

class LayoutFileTest : public ::testing::Test {
protected:
    // Writes `json` as layout.json beside a pictures/ folder holding two of
    // the encoder fixtures, and loads it.
    std::optional<LoadedLayout> load(const std::string& json, LayoutError* error)
    {
        std::filesystem::create_directories(temp_.path() / "pictures");
        for (const char* name : {"rgb-300dpi.tif", "dosbinary-preview.eps"})
            std::filesystem::copy_file(Fixture(name), temp_.path() / "pictures" / name,
                                       std::filesystem::copy_options::overwrite_existing);
        return xthost::LoadLayoutFile(temp_.write("layout.json", json), error);
    }
    const zptest::TempDir& temp() const { return temp_; }

private:
    zptest::TempDir temp_;
};

constexpr const char* kBrochure = R"({
  "layout": 1,
  "name": "Spring brochure",
  "units": {"horizontal": "mm", "vertical": "pt"},
  "xtensions": {"QPRF": "present", "QFAU": "no-settings"},
  "masters": [{"name": "A-Master", "boxes": [{"type": "text", "text": "Folio"}]}],
  "spreads": [
    {"pages": [{"master": "A-Master"}, {}],
     "boxes": [
       {"id": 10, "type": "picture", "frame": [36, 36, 288, 396],
        "picture": {"file": "pictures/rgb-300dpi.tif", "scale": [200, 100], "fullResolution": true}},
       {"type": "text", "text": "Caption"},
       {"id": 3, "type": "picture", "extraData": {"SHDQ": true, "XYZW": false}},
       {"id": 12, "type": "picture",
        "picture": {"file": "pictures/missing.tif"}},
       {"id": 20, "type": "picture",
        "picture": {"file": "pictures/missing.tif", "override": {"size": [144, 72.5]}}},
       {"id": 13, "type": "picture", "picture": {"pasted": {"width": 144.5, "height": 72}}}
     ]},
    {"boxes": [
       {"type": "picture",
        "picture": {"file": "pictures/dosbinary-preview.eps", "scale": 50,
                    "override": {"kind": 2, "linked": false, "available": false, "fileType": 0}}}
     ]}
  ],
  "selection": 12
})";

TEST_F(LayoutFileTest, GivesTheDocumentItsSpreadsBoxesAndPictures)
{
    LayoutError error;
    std::optional<LoadedLayout> loaded = load(kBrochure, &error);
    ASSERT_TRUE(loaded) << error.message();
    xthost::Document& document = *loaded->document;
    EXPECT_EQ(document.name(), "Spring brochure");
    EXPECT_EQ(document.layout().horizontalUnit, xthost::MeasureUnit::millimetres);
    EXPECT_EQ(document.layout().verticalUnit, xthost::MeasureUnit::points);
    ASSERT_EQ(document.spreadCount(), 2);
    ASSERT_EQ(document.layout().masters.size(), 1u);
    EXPECT_EQ(document.spread(1)->pages.size(), 2u);
    EXPECT_EQ(document.spread(1)->pages[0].master, "A-Master");
    EXPECT_EQ(document.spread(2)->pages.size(), 1u);
    EXPECT_EQ(document.spread(3), nullptr);
    EXPECT_EQ(document.selectedBox(), 12u);

    // Host order is file order; boxes without an id get the next free ones,
    // master pages first.
    std::vector<xthost::BoxID> order;
    for (const Box& box : document.spread(1)->boxes)
        order.push_back(box.id);
    EXPECT_EQ(order, (std::vector<xthost::BoxID>{10, 22, 3, 12, 20, 13}));
    EXPECT_EQ(document.layout().masters[0].boxes[0].id, 21u);
    EXPECT_EQ(document.spread(2)->boxes[0].id, 23u);
    EXPECT_EQ(document.placeOf(21)->master, "A-Master");
    EXPECT_EQ(document.placeOf(23)->spread, 2);

    // A picture imported from its file, the path taken from the layout's folder.
    const Box& photo = *document.findBox(10);
    ASSERT_TRUE(photo.picture);
    EXPECT_EQ(photo.picture->file, temp().path() / "pictures" / "rgb-300dpi.tif");
    EXPECT_EQ(photo.picture->currentKind(), xthost::kPictureKindOK);
    EXPECT_EQ(photo.picture->fileType(), xthost::kTIFFType);
    EXPECT_EQ(photo.picture->horizontalScale, Long2Fix(2));
    EXPECT_EQ(photo.picture->verticalScale, Long2Fix(1));
    EXPECT_TRUE(photo.picture->fullResolution);
    EXPECT_TRUE(photo.picture->fileRef);
    EXPECT_EQ(photo.picture->dataSize, std::filesystem::file_size(photo.picture->file));
    EXPECT_EQ(photo.frame.right, Long2Fix(396));

    // An empty picture box with extra data; a text box.
    const Box& shadow = *document.findBox(3);
    EXPECT_FALSE(shadow.picture);
    ASSERT_TRUE(shadow.extraFlags);
    EXPECT_EQ(shadow.extraFlags->at(XTCODE("SHDQ")), true);
    EXPECT_EQ(shadow.extraFlags->at(XTCODE("XYZW")), false);
    EXPECT_FALSE(photo.extraFlags);
    EXPECT_EQ(document.findBox(22)->type, xthost::BoxType::text);
    EXPECT_EQ(document.findBox(22)->text, "Caption");

    // A picture file that is not there is a Missing picture, not a fault.
    const xthost::Picture& missing = *document.findBox(12)->picture;
    EXPECT_EQ(missing.currentKind(), xthost::kPictureKindMissing);
    EXPECT_NE(missing.importError.find("missing.tif"), std::string::npos);
    EXPECT_FALSE(missing.fileAvailable());
    EXPECT_EQ(missing.pictureRect().right, 0) << "no size without an override";
    const xthost::Picture& sized = *document.findBox(20)->picture;
    EXPECT_EQ(sized.currentKind(), xthost::kPictureKindMissing);
    EXPECT_EQ(sized.pictureRect().right, 144);
    EXPECT_EQ(sized.pictureRect().bottom, 73);

    // A pasted picture has no file on disk and the size the layout gives.
    const xthost::Picture& pasted = *document.findBox(13)->picture;
    EXPECT_EQ(pasted.linkStatus(), xthost::kLinkStatusNoFileOnDisk);
    EXPECT_EQ(pasted.imported.bounds.right, X2Fix(144.5));
    EXPECT_EQ(pasted.pictureRect().right, 145);  // 144.5 rounds up
    EXPECT_EQ(pasted.pictureRect().bottom, 72);

    // Overrides win over what the file says.
    const xthost::Picture& eps = *document.findBox(23)->picture;
    EXPECT_EQ(eps.imported.fileType, xthost::kEPSType);
    EXPECT_EQ(eps.fileType(), 0u);
    EXPECT_EQ(eps.currentKind(), xthost::kPictureKindModified);
    EXPECT_EQ(eps.linkStatus(), xthost::kLinkStatusUnlinked);
    EXPECT_FALSE(eps.fileAvailable());
    EXPECT_EQ(eps.horizontalScale, fixed1 / 2);

    EXPECT_EQ(loaded->xtensions.size(), 2u);
}

TEST_F(LayoutFileTest, OpeningItSetsTheXTensionsAndTheCurrentDocument)
{
    LayoutError ignored;
    ASSERT_TRUE(load(R"({"layout": 1, "spreads": [{}]})", &ignored));  // lays out pictures/
    std::filesystem::path file = temp().write("b.json", kBrochure);
    xthost::Host host;
    std::string error;
    ASSERT_TRUE(host.openLayoutFile(file, &error)) << error;
    ASSERT_NE(host.workspace().documents().current(), nullptr);
    EXPECT_EQ(host.workspace().documents().current()->name(), "Spring brochure");
    EXPECT_EQ(host.workspace().documents().find(0), host.workspace().documents().current());
    EXPECT_EQ(host.lifecycle().xtensions().presence(XTCODE("QPRF")),
              xthost::XTensionPresence::present);
    EXPECT_EQ(host.lifecycle().xtensions().presence(XTCODE("QFAU")),
              xthost::XTensionPresence::noSettings);
    EXPECT_EQ(host.lifecycle().xtensions().presence(XTCODE("TLVS")),
              xthost::XTensionPresence::absent);
}

TEST_F(LayoutFileTest, TheNameDefaultsToTheFileName)
{
    LayoutError error;
    std::optional<LoadedLayout> loaded = load(R"({"layout": 1, "spreads": [{}]})", &error);
    ASSERT_TRUE(loaded) << error.message();
    EXPECT_EQ(loaded->document->name(), "layout");
    EXPECT_EQ(loaded->document->layout().horizontalUnit, xthost::MeasureUnit::inches);
    EXPECT_EQ(loaded->document->selectedBox(), 0u);
}

TEST(LayoutFileErrorTest, AFileThatCannotBeReadNamesItself)
{
    LayoutError error;
    EXPECT_FALSE(xthost::LoadLayoutFile("/nonexistent/layout.json", &error));
    EXPECT_EQ(error.file, "/nonexistent/layout.json");
    EXPECT_EQ(error.message().rfind("/nonexistent/layout.json: file: cannot be read", 0), 0u)
        << error.message();
}

struct BadLayout {
    const char* name;
    std::string json;
    std::string place;
    std::string fault;  // a part of the fault's text
};

class BadLayoutTest : public ::testing::TestWithParam<BadLayout> {};

TEST_P(BadLayoutTest, IsRefusedWithItsPlaceAndFault)
{
    const BadLayout& c = GetParam();
    LayoutError error;
    EXPECT_FALSE(xthost::ParseLayout(c.json, "bad.json", &error));
    EXPECT_EQ(error.file, "bad.json");
    EXPECT_EQ(error.place, c.place) << error.message();
    EXPECT_NE(error.fault.find(c.fault), std::string::npos) << error.message();
    EXPECT_EQ(error.message(), "bad.json: " + error.place + ": " + error.fault);
}

// A layout whose first spread holds `box`.
std::string WithBox(const std::string& box)
{
    return R"({"layout": 1, "spreads": [{"boxes": [)" + box + "]}]}";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadLayoutTest,
    ::testing::Values(
        BadLayout{"SyntaxError", "{\n  \"layout\": 1,\n  \"spreads\": [}\n", "line 3, column 15",
                  "syntax error"},
        BadLayout{"NotAnObject", "[1, 2]", "/", "expected an object, found array"},
        BadLayout{"NoVersion", R"({"spreads": [{}]})", "/", "missing \"layout\""},
        BadLayout{"LaterVersion", R"({"layout": 2, "spreads": [{}]})", "/layout",
                  "from 1 to 1, found 2"},
        BadLayout{"UnknownKey", R"({"layout": 1, "spreads": [{}], "selecton": 3})", "/selecton",
                  "unknown key \"selecton\""},
        BadLayout{"NoSpreads", R"({"layout": 1, "spreads": []})", "/spreads",
                  "at least one spread"},
        BadLayout{"UnknownUnit", R"({"layout": 1, "units": "furlong", "spreads": [{}]})", "/units",
                  "unknown unit \"furlong\""},
        BadLayout{"UnknownXTensionState",
                  R"({"layout": 1, "xtensions": {"QPRF": "loaded"}, "spreads": [{}]})",
                  "/xtensions/QPRF", "unknown state \"loaded\""},
        BadLayout{"XTensionCodeOfFiveCharacters",
                  R"({"layout": 1, "xtensions": {"QPRFX": "present"}, "spreads": [{}]})",
                  "/xtensions/QPRFX", "four-character code"},
        BadLayout{"UnknownMaster",
                  R"({"layout": 1, "spreads": [{"pages": [{"master": "B-Master"}]}]})",
                  "/spreads/0/pages/0/master", "no master page is named \"B-Master\""},
        BadLayout{"TwoMastersOfOneName",
                  R"({"layout": 1, "masters": [{"name": "A"}, {"name": "A"}], "spreads": [{}]})",
                  "/masters/1/name", "a second master page named \"A\""},
        BadLayout{"BoxWithoutType", WithBox(R"({"id": 4})"), "/spreads/0/boxes/0",
                  "missing \"type\""},
        BadLayout{"UnknownBoxType", WithBox(R"({"type": "line"})"), "/spreads/0/boxes/0/type",
                  "unknown box type \"line\""},
        BadLayout{"DuplicateID", WithBox(R"({"id": 4, "type": "text"}, {"id": 4, "type": "text"})"),
                  "/spreads/0/boxes/1/id", "a second box with id 4"},
        BadLayout{"IDZero", WithBox(R"({"id": 0, "type": "text"})"), "/spreads/0/boxes/0/id",
                  "from 1 to 4294967295"},
        BadLayout{"IDAsText", WithBox(R"({"id": "4", "type": "text"})"), "/spreads/0/boxes/0/id",
                  "expected a whole number"},
        BadLayout{"FrameOfThree", WithBox(R"({"type": "text", "frame": [0, 0, 10]})"),
                  "/spreads/0/boxes/0/frame", "[top, left, bottom, right]"},
        BadLayout{"FrameUpsideDown", WithBox(R"({"type": "text", "frame": [10, 0, 0, 10]})"),
                  "/spreads/0/boxes/0/frame", "may not lie above"},
        BadLayout{"PictureInATextBox", WithBox(R"({"type": "text", "picture": {"file": "a.tif"}})"),
                  "/spreads/0/boxes/0/picture", "only a picture box"},
        BadLayout{"TextInAPictureBox", WithBox(R"({"type": "picture", "text": "x"})"),
                  "/spreads/0/boxes/0/text", "only a text box"},
        BadLayout{"FileAndPasted",
                  WithBox(R"({"type": "picture", "picture": {"file": "a.tif", "pasted": {}}})"),
                  "/spreads/0/boxes/0/picture", "either \"file\" or \"pasted\""},
        BadLayout{"NeitherFileNorPasted", WithBox(R"({"type": "picture", "picture": {}})"),
                  "/spreads/0/boxes/0/picture", "either \"file\" or \"pasted\""},
        BadLayout{"EmptyFileName", WithBox(R"({"type": "picture", "picture": {"file": ""}})"),
                  "/spreads/0/boxes/0/picture/file", "an empty file name"},
        BadLayout{"PastedWithoutHeight",
                  WithBox(R"({"type": "picture", "picture": {"pasted": {"width": 5}}})"),
                  "/spreads/0/boxes/0/picture/pasted", "\"width\" and \"height\""},
        BadLayout{"ScaleZero",
                  WithBox(R"({"type": "picture", "picture": {"file": "a.tif", "scale": 0}})"),
                  "/spreads/0/boxes/0/picture/scale", "found 0"},
        BadLayout{
            "ScaleOfThree",
            WithBox(R"({"type": "picture", "picture": {"file": "a.tif", "scale": [1, 2, 3]}})"),
            "/spreads/0/boxes/0/picture/scale", "[horizontal, vertical]"},
        BadLayout{
            "VerticalScaleAsText",
            WithBox(R"({"type": "picture", "picture": {"file": "a.tif", "scale": [100, "x"]}})"),
            "/spreads/0/boxes/0/picture/scale/1", "expected a number, found string"},
        BadLayout{
            "KindWithoutName",
            WithBox(
                R"({"type": "picture", "picture": {"file": "a.tif", "override": {"kind": 5}}})"),
            "/spreads/0/boxes/0/picture/override/kind", "no picture kind 5"},
        BadLayout{
            "FileTypeOfThree",
            WithBox(
                R"({"type": "picture", "picture": {"file": "a.tif", "override": {"fileType": "TIF"}}})"),
            "/spreads/0/boxes/0/picture/override/fileType", "four-character type or 0"},
        BadLayout{
            "SizeOfOne",
            WithBox(
                R"({"type": "picture", "picture": {"file": "a.tif", "override": {"size": [5]}}})"),
            "/spreads/0/boxes/0/picture/override/size", "[width, height]"},
        BadLayout{
            "FileTypeNumberOtherThanZero",
            WithBox(
                R"({"type": "picture", "picture": {"file": "a.tif", "override": {"fileType": 7}}})"),
            "/spreads/0/boxes/0/picture/override/fileType", "from 0 to 0"},
        BadLayout{
            "PastedPictureUnlinked",
            WithBox(
                R"({"type": "picture", "picture": {"pasted": {"width": 5, "height": 5}, "override": {"linked": true}}})"),
            "/spreads/0/boxes/0/picture/override/linked", "a pasted picture has no link"},
        BadLayout{"ExtraDataNotBoolean",
                  WithBox(R"({"type": "picture", "extraData": {"SHDQ": 1}})"),
                  "/spreads/0/boxes/0/extraData/SHDQ", "expected true or false"},
        BadLayout{"SelectionOfNoBox", R"({"layout": 1, "spreads": [{}], "selection": 99})",
                  "/selection", "no box has id 99"},
        BadLayout{"KeyWithSlash", WithBox(R"({"type": "text", "a/b": 1})"),
                  "/spreads/0/boxes/0/a~1b", "unknown key \"a/b\""}),
    zptest::CaseName());

// Numbers the JSON library cannot hold and values of the wrong type: each is
// the layout error of its place, never an exception out of the reader.
INSTANTIATE_TEST_SUITE_P(
    OutOfRangeAndWrongType, BadLayoutTest,
    ::testing::Values(
        BadLayout{"NumberBeyondADouble", R"({"layout": 1, "spreads": 1e400})", "line 1, column 26",
                  "number overflow parsing '1e400'"},
        BadLayout{"NegativeNumberBeyondADouble",
                  "{\"layout\": 1,\n \"spreads\": [{\"boxes\": -1e999}]}", "line 2, column 24",
                  "number overflow parsing '-1e999'"},
        BadLayout{"VersionBeyondADouble", R"({"layout": 1e400, "spreads": [{}]})",
                  "line 1, column 12", "number overflow"},
        BadLayout{"VersionAsText", R"({"layout": "1", "spreads": [{}]})", "/layout",
                  "expected a whole number, found \"1\""},
        BadLayout{"VersionWithAFraction", R"({"layout": 1.5, "spreads": [{}]})", "/layout",
                  "expected a whole number, found 1.5"},
        BadLayout{"IDBeyondUInt64", WithBox(R"({"id": 18446744073709551616, "type": "text"})"),
                  "/spreads/0/boxes/0/id", "expected a whole number"},
        BadLayout{"IDBeyondUInt32", WithBox(R"({"id": 4294967296, "type": "text"})"),
                  "/spreads/0/boxes/0/id", "from 1 to 4294967295, found 4294967296"},
        BadLayout{"NegativeID", WithBox(R"({"id": -1, "type": "text"})"), "/spreads/0/boxes/0/id",
                  "found -1"},
        BadLayout{"FrameBeyondAFixed", WithBox(R"({"type": "text", "frame": [0, 0, 1e308, 10]})"),
                  "/spreads/0/boxes/0/frame/2", "expected a number from"},
        BadLayout{"FrameAsText", WithBox(R"({"type": "text", "frame": "0 0 10 10"})"),
                  "/spreads/0/boxes/0/frame", "expected an array, found string"},
        BadLayout{"ScaleBeyondAFixed",
                  WithBox(R"({"type": "picture", "picture": {"file": "a.tif", "scale": 1e300}})"),
                  "/spreads/0/boxes/0/picture/scale", "expected a number from 0.1 to"},
        BadLayout{"SpreadsAsObject", R"({"layout": 1, "spreads": {}})", "/spreads",
                  "expected an array, found object"},
        BadLayout{"SpreadAsNumber", R"({"layout": 1, "spreads": [7]})", "/spreads/0",
                  "expected an object, found number"},
        BadLayout{"BoxesAsNumber", R"({"layout": 1, "spreads": [{"boxes": 5}]})",
                  "/spreads/0/boxes", "expected an array, found number"},
        BadLayout{"PagesOfNumbers", R"({"layout": 1, "spreads": [{"pages": [1]}]})",
                  "/spreads/0/pages/0", "expected an object, found number"},
        BadLayout{"MastersAsText", R"({"layout": 1, "masters": "A", "spreads": [{}]})", "/masters",
                  "expected an array, found string"},
        BadLayout{"XTensionsAsArray", R"({"layout": 1, "xtensions": [], "spreads": [{}]})",
                  "/xtensions", "expected an object, found array"},
        BadLayout{"NameAsNumber", R"({"layout": 1, "name": 5, "spreads": [{}]})", "/name",
                  "expected a string, found number"},
        BadLayout{"UnitsAsNull", R"({"layout": 1, "units": null, "spreads": [{}]})", "/units",
                  "found null"},
        BadLayout{"SelectionAsBoolean", R"({"layout": 1, "spreads": [{}], "selection": true})",
                  "/selection", "expected a whole number, found true"},
        BadLayout{"PictureAsNumber", WithBox(R"({"type": "picture", "picture": 1})"),
                  "/spreads/0/boxes/0/picture", "expected an object, found number"},
        BadLayout{"ExtraDataAsArray", WithBox(R"({"type": "picture", "extraData": []})"),
                  "/spreads/0/boxes/0/extraData", "expected an object, found array"},
        BadLayout{
            "PastedWidthAsText",
            WithBox(R"({"type": "picture", "picture": {"pasted": {"width": "5", "height": 5}}})"),
            "/spreads/0/boxes/0/picture/pasted/width", "expected a number, found string"}),
    zptest::CaseName());

// A layout with more than one fault is refused for the first one in the
// order the reader checks (the top level's keys, then masters before
// spreads, box by box), wherever the faults stand in the file; of two equal
// keys the later one is read; a syntax error anywhere comes before them all.
INSTANTIATE_TEST_SUITE_P(
    FirstFaultInReadingOrder, BadLayoutTest,
    ::testing::Values(
        BadLayout{"UnknownKeyBeforeABadBox",
                  R"({"layout": 1, "spreads": [{"boxes": [{"type": "line"}]}], "selecton": 1})",
                  "/selecton", "unknown key"},
        BadLayout{"SyntaxErrorAfterABadBox",
                  R"({"layout": 1, "spreads": [{"boxes": [{"type": 1}]})", "line 1, column 51",
                  "syntax error"},
        BadLayout{"MasterBoxesBeforeSpreadBoxes",
                  R"({"layout": 1, "spreads": [{"boxes": [{"id": 4, "type": "text"}]}],)"
                  R"( "masters": [{"name": "A", "boxes": [{"id": 4, "type": "text"}]}]})",
                  "/spreads/0/boxes/0/id", "a second box with id 4"},
        BadLayout{"DuplicateIDBeforeTheBoxsOtherFaults",
                  WithBox(R"({"id": 4, "type": "text"}, {"id": 4, "type": "line"})"),
                  "/spreads/0/boxes/1/id", "a second box with id 4"},
        BadLayout{"TheLaterOfTwoBoxesKeys",
                  R"({"layout": 1, "spreads": [{"boxes": [{"type": "line"}],)"
                  R"( "boxes": [{"type": "text"}, {"type": "oval"}]}]})",
                  "/spreads/0/boxes/1/type", "unknown box type \"oval\""},
        BadLayout{"TheLaterOfTwoSpreadsKeys",
                  R"({"layout": 1, "spreads": [{"boxes": [{"type": "line"}]}],)"
                  R"( "spreads": [{}, {"boxes": [{"type": "text"}, {"type": "oval"}]}]})",
                  "/spreads/1/boxes/1/type", "unknown box type \"oval\""},
        BadLayout{"BoxAsNumber", WithBox(R"({"type": "text"}, 5)"), "/spreads/0/boxes/1",
                  "expected an object, found number"},
        BadLayout{"BoxAsArray", WithBox(R"([{"type": "text"}])"), "/spreads/0/boxes/0",
                  "expected an object, found array"},
        BadLayout{"BoxesOfAnObject",
                  R"({"layout": 1, "spreads": [{"boxes": {"a": {"type": "line"}}}]})",
                  "/spreads/0/boxes", "expected an array, found object"},
        BadLayout{"BoxesOfAPage",
                  R"({"layout": 1, "spreads": [{"pages": [{"boxes": [{"type": "line"}]}]}]})",
                  "/spreads/0/pages/0/boxes", "unknown key \"boxes\""},
        BadLayout{"ScaleWrittenAsAnExponent",
                  WithBox(R"({"type": "picture", "picture": {"file": "a.tif", "scale": 5e-2}})"),
                  "/spreads/0/boxes/0/picture/scale", "found 0.05"}),
    zptest::CaseName());

// Boxes that name one file, by any path to it, share one import of it: the
// same preview and EPS record, read once. Each box's picture is its own, so
// updating one imports the file again for it alone.
TEST_F(LayoutFileTest, BoxesNamingOneFileShareItsImport)
{
    LayoutError error;
    std::optional<LoadedLayout> layout = load(
        R"({"layout": 1, "spreads": [{"boxes": [
             {"id": 1, "type": "picture", "picture": {"file": "pictures/dosbinary-preview.eps"}},
             {"id": 2, "type": "picture", "picture": {"file": "pictures/./dosbinary-preview.eps",
                                                      "scale": 50}},
             {"id": 3, "type": "picture", "picture": {"file": "pictures/rgb-300dpi.tif"}}]}]})",
        &error);
    ASSERT_TRUE(layout) << error.message();
    xthost::Document& document = *layout->document;
    const xthost::Picture& one = *document.findBox(1)->picture;
    const xthost::Picture& two = *document.findBox(2)->picture;
    ASSERT_TRUE(one.importedOK && two.importedOK);
    ASSERT_TRUE(one.imported.eps && one.imported.preview);
    EXPECT_EQ(one.imported.eps, two.imported.eps);
    EXPECT_EQ(one.imported.preview, two.imported.preview);
    EXPECT_EQ(one.file, two.file);
    EXPECT_EQ(two.horizontalScale, fixed1 / 2);
    EXPECT_EQ(one.horizontalScale, fixed1);
    EXPECT_NE(document.findBox(3)->picture->imported.preview, one.imported.preview);

    ASSERT_TRUE(document.updatePicture(2));
    EXPECT_NE(document.findBox(2)->picture->imported.eps,
              document.findBox(1)->picture->imported.eps);
    EXPECT_TRUE(document.findBox(2)->picture->importedOK);
}

// Boxes without an id get the ids above the highest one given, in file
// order, masters first; 20,000 of them load in one pass (the speed is
// measured in bench/host_layout_bench.cpp).
TEST(LayoutFileIDTest, BoxesWithoutIDsGetTheNextFreeOnes)
{
    std::string boxes;
    constexpr int kBoxes = 20000;
    for (int i = 0; i < kBoxes; ++i)
        boxes += std::string(i == 0 ? "" : ", ") +
                 (i == 5 ? R"({"id": 30000, "type": "text"})" : R"({"type": "text"})");
    const std::string json =
        R"({"layout": 1, "masters": [{"name": "A", "boxes": [{"type": "text"}]}],)"
        R"( "spreads": [{"boxes": [)" +
        boxes + "]}]}";
    LayoutError error;
    std::optional<LoadedLayout> layout = xthost::ParseLayout(json, "ids.json", &error);
    ASSERT_TRUE(layout) << error.message();
    auto& document = *layout->document;
    EXPECT_EQ(document.layout().masters[0].boxes[0].id, 30001u);
    const auto& spread = document.layout().spreads[0].boxes;
    ASSERT_EQ(spread.size(), std::size_t(kBoxes));
    EXPECT_EQ(spread[0].id, 30002u);
    EXPECT_EQ(spread[5].id, 30000u);
    EXPECT_EQ(spread[6].id, 30007u);
    EXPECT_EQ(spread.back().id, 30001u + kBoxes - 1);
    // The next box the host makes gets the next id.
    EXPECT_EQ(layout->document->newBoxID(), 30001u + kBoxes);
}

// A layout naming a FIFO as a picture loads at once, the picture Missing:
// the import never waits for a writer. Should it hang, the test opens the
// FIFO for writing, so that the load ends and the test fails.
TEST_F(LayoutFileTest, APictureThatIsAFifoIsMissingWithoutWaiting)
{
    const std::filesystem::path fifo = temp().path() / "pictures" / "fifo.tif";
    std::filesystem::create_directories(fifo.parent_path());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    LayoutError error;
    auto loading = std::async(std::launch::async, [&] {
        return load(
            WithBox(R"({"id": 1, "type": "picture", "picture": {"file": "pictures/fifo.tif"}})"),
            &error);
    });
    if (loading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close(writer);
        loading.wait();
        FAIL() << "the layout's import waited on the FIFO";
    }
    std::optional<LoadedLayout> layout = loading.get();
    ASSERT_TRUE(layout) << error.message();
    const Box* box = layout->document->findBox(1);
    ASSERT_TRUE(box && box->picture);
    EXPECT_EQ(box->picture->currentKind(), xthost::kPictureKindMissing);
    EXPECT_NE(box->picture->importError.find("is not a regular file"), std::string::npos)
        << box->picture->importError;
}

}  // namespace
