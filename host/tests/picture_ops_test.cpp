// The host's box, picture, file, measurement, memory and mutable string
// operations over the document model, called through the tables the host
// hands out, as a plug-in calls them. The fixture's teardown checks that no
// misuse was recorded and that every object handed out was given back.
#include <FixMath.h>
#include <platform/HFSPaths.h>
#include <platform/PosixFiles.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "XTGroups.h"
#include "host/Measurement.h"
#include "support/CaseName.h"
#include "support/PluginHost.h"

using zptest::PluginHostTest;

namespace {

using zptest::LayerGroupID;

constexpr XTFunctionGroupID k_xtbox_id = LayerGroupID("xtbox");
constexpr XTFunctionGroupID k_xtpicture_id = LayerGroupID("xtpicture");
constexpr XTFunctionGroupID k_xtfile_id = LayerGroupID("xtfile");
constexpr XTFunctionGroupID k_xtdocmeasure_id = LayerGroupID("xtdocmeasure");
constexpr XTFunctionGroupID k_xtmemory_id = LayerGroupID("xtmemory");
static_assert(k_xtbox_id != 0 && k_xtmemory_id != 0);
constexpr XTFunctionGroupID kMutableStringsID = 0x51534301;
constexpr XTFunctionGroupID kAccessorStringsID = 0x51534201;
constexpr XTFunctionGroupID kFullResID = 0x51505201;

std::filesystem::path Fixture(const std::string& name)
{
    return std::filesystem::path(ZP_FIXTURES_DIR) / "inspect" / name;
}

// The glue's check of a table, restated: size at least the struct's, no
// operation unset.
bool EverySlotSet(const void* table, std::size_t size)
{
    xtgroupheader header;
    std::memcpy(&header, table, sizeof header);
    if (header.size < size)
        return false;
    for (std::size_t at = sizeof header; at + sizeof(void*) <= size; at += sizeof(void*)) {
        void* slot = nullptr;
        std::memcpy(&slot, static_cast<const char*>(table) + at, sizeof slot);
        if (slot == nullptr)
            return false;
    }
    return true;
}

std::string Text(ConstStr255Param text)
{
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

constexpr const char* kLayout = R"({
  "layout": 1,
  "units": {"horizontal": "mm", "vertical": "in"},
  "xtensions": {"QPRF": "present"},
  "spreads": [
    {"boxes": [
      {"id": 1, "type": "picture", "frame": [10, 20, 110, 220],
       "picture": {"file": "pictures/rgb-300dpi.tif", "scale": [200, 100], "fullResolution": true}},
      {"id": 2, "type": "text", "text": "Caption"},
      {"id": 3, "type": "picture"},
      {"id": 4, "type": "picture", "picture": {"pasted": {"width": 144, "height": 72}}}
    ]},
    {"boxes": [
      {"id": 5, "type": "picture", "picture": {"file": "pictures/bilevel-600dpi.tif"}},
      {"id": 6, "type": "picture", "picture": {"file": "pictures/dosbinary-preview.eps"}},
      {"id": 7, "type": "picture", "picture": {"file": "pictures/rgb-72.9dpi.psd"}},
      {"id": 8, "type": "picture", "picture": {"file": "pictures/cmyk-300dpi.jpg"}},
      {"id": 9, "type": "picture",
       "picture": {"file": "pictures/gone/never.eps", "override": {"fileType": "EPSF"}}},
      {"id": 10, "type": "picture",
       "picture": {"file": "pictures/rgb-300dpi.tif", "override": {"linked": false, "kind": 2}}},
      {"id": 11, "type": "picture", "picture": {"file": "pictures/dcs1.eps"}},
      {"id": 12, "type": "picture", "picture": {"file": "pictures/rgb.gif"}}
    ]}
  ],
  "selection": 1
})";

class PictureOpsTest : public PluginHostTest {
protected:
    void SetUp() override
    {
        PluginHostTest::SetUp();
        std::filesystem::path pictures = temp().path() / "pictures";
        std::filesystem::create_directories(pictures);
        for (const char* name : {"rgb-300dpi.tif", "bilevel-600dpi.tif", "dosbinary-preview.eps",
                                 "rgb-72.9dpi.psd", "cmyk-300dpi.jpg", "rgb.gif"})
            std::filesystem::copy_file(Fixture(name), pictures / name);
        temp().write("pictures/dcs1.eps",
                     "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 36\n%%CyanPlate: pic.C\n"
                     "%%MagentaPlate: pic.M\n%%YellowPlate: pic.Y\n%%BlackPlate: Caf\xC3\xA9.K\n"
                     "%%EndComments\n");
        makeHost();
        std::string error;
        ASSERT_TRUE(host().openLayoutFile(temp().write("layout.json", kLayout), &error)) << error;
        box_ = table<xtbox_group>(k_xtbox_id);
        picture_ = table<xtpicture_group>(k_xtpicture_id);
        file_ = table<xtfile_group>(k_xtfile_id);
        measure_ = table<xtdocmeasure_group>(k_xtdocmeasure_id);
        memory_ = table<xtmemory_group>(k_xtmemory_id);
        strings_ = table<qxmutablestring_group>(kMutableStringsID);
    }

    template <class Group>
    const Group* table(XTFunctionGroupID id)
    {
        return static_cast<const Group*>(host().lifecycle().functionGroup(id));
    }

    XTPictureRef pictureOf(UInt32 boxID)
    {
        XTPictureRef picture = nullptr;
        EXPECT_EQ(box_->getBoxPicture(boxID, &picture), 0);
        return picture;
    }

    // The host string's text, and the string disposed of.
    std::string take(QXStringRef string)
    {
        std::string text = host().services().strings().utf8(string).value_or("(unknown)");
        host().services().strings().dispose(string);
        return text;
    }

    std::filesystem::path picturePath(const char* name)
    {
        return temp().path() / "pictures" / name;
    }

    const xtbox_group* box_ = nullptr;
    const xtpicture_group* picture_ = nullptr;
    const xtfile_group* file_ = nullptr;
    const xtdocmeasure_group* measure_ = nullptr;
    const xtmemory_group* memory_ = nullptr;
    const qxmutablestring_group* strings_ = nullptr;
};

TEST_F(PictureOpsTest, EveryTableIsComplete)
{
    EXPECT_TRUE(EverySlotSet(box_, sizeof(xtbox_group)));
    EXPECT_TRUE(EverySlotSet(picture_, sizeof(xtpicture_group)));
    EXPECT_TRUE(EverySlotSet(file_, sizeof(xtfile_group)));
    EXPECT_TRUE(EverySlotSet(measure_, sizeof(xtdocmeasure_group)));
    EXPECT_TRUE(EverySlotSet(memory_, sizeof(xtmemory_group)));
    EXPECT_TRUE(EverySlotSet(strings_, sizeof(qxmutablestring_group)));
}

TEST_F(PictureOpsTest, TheBoxRecordCarriesThePictureRectangleScalesAndOneBitFlag)
{
    BOX* record = box_->getBoxRecord(0, 1, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->size, sizeof(BOX));
    EXPECT_EQ(record->boxID, 1u);
    EXPECT_EQ(record->boxType, kXTPictureBox);
    EXPECT_EQ(record->spread, 1);
    EXPECT_EQ(record->frameLeft, Long2Fix(20));
    EXPECT_EQ(record->frameBottom, Long2Fix(110));
    // 30 x 20 pixels at 300 dpi: 7.2 x 4.8 points.
    EXPECT_EQ(record->picRect.top, 0);
    EXPECT_EQ(record->picRect.left, 0);
    EXPECT_EQ(record->picRect.bottom, 5);
    EXPECT_EQ(record->picRect.right, 7);
    EXPECT_EQ(record->picHScale, Long2Fix(2));
    EXPECT_EQ(record->picVScale, Long2Fix(1));
    EXPECT_EQ(record->oneBit, 0);
    EXPECT_EQ(host().workspace().objects().liveBoxRecords(), 1u);
    EXPECT_EQ(box_->disposeBoxRecord(record), 0);
    EXPECT_EQ(host().workspace().objects().liveBoxRecords(), 0u);

    BOX* bilevel = box_->getBoxRecord(0, 5, 0);
    ASSERT_NE(bilevel, nullptr);
    EXPECT_EQ(bilevel->oneBit, 1);
    EXPECT_EQ(bilevel->spread, 2);
    EXPECT_EQ(box_->disposeBoxRecord(bilevel), 0);

    // An empty picture box and a text box: no picture rectangle.
    for (UInt32 id : {2u, 3u}) {
        BOX* empty = box_->getBoxRecord(0, id, 0);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->picRect.top | empty->picRect.left | empty->picRect.bottom |
                      empty->picRect.right,
                  0);
        EXPECT_EQ(empty->picHScale, fixed1);
        EXPECT_EQ(box_->disposeBoxRecord(empty), 0);
    }
    EXPECT_EQ(box_->getBoxRecord(0, 99, 0), nullptr);
    EXPECT_EQ(box_->getBoxRecord(12345, 1, 0), nullptr) << "no such document";
}

TEST_F(PictureOpsTest, GivingARecordBackTwiceIsMisuse)
{
    BOX* record = box_->getBoxRecord(0, 1, 0);
    ASSERT_EQ(box_->disposeBoxRecord(record), 0);
    EXPECT_EQ(box_->disposeBoxRecord(record), paramErr);
    ASSERT_TRUE(host().log().firstMisuse());
    EXPECT_NE(host().log().firstMisuse()->find("disposextbox"), std::string::npos);
    host().log().clear();
}

TEST_F(PictureOpsTest, PictureBoxesAndTheirPictureObjects)
{
    EXPECT_TRUE(box_->isPictureBox(1));
    EXPECT_TRUE(box_->isPictureBox(3));
    EXPECT_FALSE(box_->isPictureBox(2));
    EXPECT_FALSE(box_->isPictureBox(99));

    XTPictureRef picture = reinterpret_cast<XTPictureRef>(0x1);
    EXPECT_EQ(box_->getBoxPicture(2, &picture), paramErr);
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(pictureOf(1), pictureOf(1)) << "one object per box";

    Boolean empty = 2;
    EXPECT_EQ(picture_->isPictureEmpty(pictureOf(3), &empty), 0);
    EXPECT_TRUE(empty);
    EXPECT_EQ(picture_->isPictureEmpty(pictureOf(1), &empty), 0);
    EXPECT_FALSE(empty);
    xtfixedrect bounds;
    EXPECT_EQ(picture_->getPictureBounds(pictureOf(3), &bounds), paramErr);
    EXPECT_EQ(picture_->getPictureBounds(pictureOf(1), &bounds), 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right, X2Fix(7.2));
    EXPECT_EQ(bounds.bottom, X2Fix(4.8));
}

TEST_F(PictureOpsTest, AnObjectTheHostDidNotHandOutIsMisuse)
{
    Boolean empty = false;
    int notAPicture = 0;
    EXPECT_EQ(picture_->isPictureEmpty(reinterpret_cast<XTPictureRef>(&notAPicture), &empty),
              paramErr);
    EXPECT_EQ(host().log().firstMisuse(), "XTIsPictureEmpty: not a picture object of the host");
    host().log().clear();
}

TEST_F(PictureOpsTest, KindsAndTheirNames)
{
    SInt16 kind = -7;
    EXPECT_EQ(picture_->getPictureKind(1, 1, &kind), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(picture_->getPictureKind(9, 1, &kind), 0);
    EXPECT_EQ(kind, 1) << "a file that is not there";
    EXPECT_EQ(picture_->getPictureKind(10, 1, &kind), 0);
    EXPECT_EQ(kind, 2) << "the layout's override";
    kind = -7;
    EXPECT_EQ(picture_->getPictureKind(3, 1, &kind), paramErr) << "an empty box";
    EXPECT_EQ(kind, -7);

    for (auto [code, name] : {std::pair<SInt16, const char*>{0, "OK"},
                              {1, "Missing"},
                              {2, "Modified"},
                              {6, "Wrong Type"},
                              {8, "Moved"}}) {
        QXStringRef text = nullptr;
        ASSERT_EQ(picture_->getPictureKindName(code, &text, 0), 0);
        EXPECT_EQ(take(text), name);
    }
    QXStringRef none = reinterpret_cast<QXStringRef>(0x1);
    EXPECT_EQ(picture_->getPictureKindName(5, &none, 0), paramErr);
    EXPECT_EQ(none, nullptr);
}

TEST_F(PictureOpsTest, LinkInfoGivesTheStatusAndThePath)
{
    std::string expected;
    ASSERT_EQ(macsys::HFSPathFromPosixPath(picturePath("rgb-300dpi.tif").string(), &expected),
              noErr);
    QXStringRef link = nullptr;
    SInt16 status = -1;
    ASSERT_EQ(picture_->getPictureLinkInfo(1, &link, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(take(link), expected);

    ASSERT_EQ(picture_->getPictureLinkInfo(10, &link, &status), 0);
    EXPECT_EQ(status, 1) << "link broken";
    take(link);

    ASSERT_EQ(picture_->getPictureLinkInfo(4, &link, &status), 0);
    EXPECT_EQ(status, 3) << "no file on disk";
    EXPECT_EQ(link, nullptr);

    EXPECT_EQ(picture_->getPictureLinkInfo(3, &link, &status), paramErr);
    EXPECT_EQ(picture_->getPictureLinkInfo(2, &link, &status), paramErr);
}

TEST_F(PictureOpsTest, TheFileOfAPicture)
{
    XTFileRef file = nullptr;
    ASSERT_EQ(picture_->getPictureFile(pictureOf(1), &file), 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(host().workspace().objects().liveFiles(), 1u);

    Boolean answer = false;
    EXPECT_EQ(file_->fileIsLinked(file, &answer), 0);
    EXPECT_TRUE(answer);
    EXPECT_EQ(file_->fileIsAvailable(file, &answer), 0);
    EXPECT_TRUE(answer);

    QXStringRef path = nullptr;
    ASSERT_EQ(file_->getFilePath(file, &path), 0);
    std::string hfs = take(path);
    EXPECT_EQ(hfs.substr(hfs.size() - 24), ":pictures:rgb-300dpi.tif") << hfs;
    EXPECT_EQ(hfs.find('/'), std::string::npos) << hfs;

    FInfo info;
    std::memset(&info, 0x5A, sizeof info);
    UInt64 size = 0;
    ASSERT_EQ(file_->getFileInfo(file, &info, &size), 0);
    OSType type = info.fdType;
    EXPECT_EQ(type, FOUR_CHAR_CODE("TIFF"));
    EXPECT_EQ(size, std::filesystem::file_size(picturePath("rgb-300dpi.tif")));

    FSRef ref;
    std::memset(&ref, 0, sizeof ref);
    ASSERT_EQ(file_->getFileFSRef(file, &ref), 0);
    EXPECT_TRUE(macsys::FSRefsNameSameObject(
        ref, *host().workspace().documents().current()->findBox(1)->picture->fileRef));
    EXPECT_EQ(file_->fsRefIsValid(&ref, &answer), 0);
    EXPECT_TRUE(answer);

    UInt32 date = 0;
    EXPECT_EQ(picture_->getPictureModDate(pictureOf(1), &date), 0);
    EXPECT_EQ(date,
              host().workspace().documents().current()->findBox(1)->picture->modificationDate);
    OSType hostType = 0;
    EXPECT_EQ(picture_->getPictureFileType(pictureOf(1), &hostType), 0);
    EXPECT_EQ(hostType, FOUR_CHAR_CODE("TIFF"));

    EXPECT_EQ(file_->releaseFile(file), 0);
    EXPECT_EQ(host().workspace().objects().liveFiles(), 0u);
}

// Generation 7's picture record: the file as an FSSpec and its HFS path,
// the bounds and the date, for each kind of box.
TEST_F(PictureOpsTest, ThePictureRecordOfABoxGivesFileBoundsAndDate)
{
    std::filesystem::remove(picturePath("rgb-72.9dpi.psd"));  // gone after its import
    const struct {
        UInt32 box;
        XTError result;
        const char* pathEnd;   // "" for no path
        const char* specName;  // "" for an empty FSSpec
        Fixed right, bottom;
    } kCases[] = {
        {1, 0, ":pictures:rgb-300dpi.tif", "rgb-300dpi.tif", -1, -1},
        {7, 0, ":pictures:rgb-72.9dpi.psd", "rgb-72.9dpi.psd", -1, -1},
        {9, 0, ":pictures:gone:never.eps", "", 0, 0},  // its folder is missing too
        {4, fnfErr, "", "", Long2Fix(144), Long2Fix(72)},
        {3, paramErr, "", "", 0, 0},
        {2, paramErr, "", "", 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE("box " + std::to_string(c.box));
        xtboxpicturerecord record;
        std::memset(&record, 0x5A, sizeof record);
        EXPECT_EQ(picture_->getBoxPictureRecord(c.box, &record), c.result);
        EXPECT_EQ(record.size, sizeof record);
        std::string path = Text(record.filePath);
        EXPECT_EQ(path.size() >= std::strlen(c.pathEnd) &&
                      path.compare(path.size() - std::strlen(c.pathEnd), std::string::npos,
                                   c.pathEnd) == 0,
                  true)
            << path;
        EXPECT_EQ(path.empty(), *c.pathEnd == 0) << path;
        EXPECT_EQ(Text(record.fileSpec.name), c.specName);
        if (c.right != -1) {
            EXPECT_EQ(record.bounds.right, c.right);
            EXPECT_EQ(record.bounds.bottom, c.bottom);
        }
        if (c.result == 0 && *c.specName != 0) {
            const xthost::Picture& picture =
                *host().workspace().documents().current()->findBox(c.box)->picture;
            EXPECT_EQ(record.modDate, picture.modificationDate);
            EXPECT_NE(record.modDate, 0u);
            xtfixedrect bounds;
            ASSERT_EQ(picture_->getPictureBounds(pictureOf(c.box), &bounds), 0);
            EXPECT_EQ(std::memcmp(&bounds, &record.bounds, sizeof bounds), 0);
            // The FSSpec names the file while it is there.
            FSRef ref;
            OSErr expected = c.box == 7 ? OSErr(fnfErr) : OSErr(noErr);
            EXPECT_EQ(FSpMakeFSRef(&record.fileSpec, &ref), expected);
        }
    }
    EXPECT_EQ(picture_->getBoxPictureRecord(1, nullptr), paramErr);
    EXPECT_TRUE(host().log().firstMisuse().has_value());
    host().log().clear();
}

// XTFSMakeFSSpecEX: a full HFS path, a trailing colon for a folder or a
// volume; the FSSpec is the one the File Manager makes of that item.
TEST_F(PictureOpsTest, FSSpecsOfFullPaths)
{
    const std::string pictures = (temp().path() / "pictures").string();
    std::string folder;
    ASSERT_EQ(macsys::HFSPathFromPosixPath(pictures, &folder), noErr);
    ASSERT_EQ(folder.back(), ':');
    const std::string volume = folder.substr(0, folder.find(':') + 1);
    struct Case {
        std::string path;
        OSErr result;
        std::string item;  // the item whose FSSpec comes back; "" for none
    };
    const Case cases[] = {
        {folder + "rgb-300dpi.tif", noErr, pictures + "/rgb-300dpi.tif"},
        {folder, noErr, pictures},
        {volume, noErr, "/"},
        {folder + "never.tif", fnfErr, pictures + "/never.tif"},
        {folder + "gone:never.tif", dirNFErr, ""},
        {folder + "rgb-300dpi.tif:", dirNFErr, ""},
        {"No Such Volume:never.tif", nsvErr, ""},
        {"rgb-300dpi.tif", bdNamErr, ""},
        {":pictures:rgb-300dpi.tif", bdNamErr, ""},
        {"", bdNamErr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FSSpec spec, expected;
        std::memset(&spec, 0x5A, sizeof spec);
        std::memset(&expected, 0x5A, sizeof expected);
        if (!c.item.empty()) {
            EXPECT_EQ(macsys::FSSpecFromPosixPath(c.item, &expected), c.result);
        }
        EXPECT_EQ(file_->makeFSSpecFromPath(0, 0, c.path.c_str(), &spec), c.result);
        EXPECT_EQ(std::memcmp(&spec, &expected, sizeof spec), 0) << Text(spec.name);
    }
    EXPECT_EQ(host().log().firstMisuse(), std::nullopt);
    FSSpec spec;
    EXPECT_EQ(file_->makeFSSpecFromPath(1, 0, (folder + "rgb-300dpi.tif").c_str(), &spec),
              paramErr);
    EXPECT_EQ(host().log().firstMisuse(),
              "XTFSMakeFSSpecEX: volume 0, directory 0, a path and an FSSpec");
    host().log().clear();
}

TEST_F(PictureOpsTest, AFileGoneAfterImportIsStillDescribedButNotReachable)
{
    XTFileRef file = nullptr;
    ASSERT_EQ(picture_->getPictureFile(pictureOf(1), &file), 0);
    std::filesystem::remove(picturePath("rgb-300dpi.tif"));

    Boolean answer = true;
    EXPECT_EQ(file_->fileIsAvailable(file, &answer), 0);
    EXPECT_FALSE(answer);
    FInfo info;
    UInt64 size = 0;
    EXPECT_EQ(file_->getFileInfo(file, &info, &size), 0) << "as recorded at import";
    EXPECT_GT(size, 0u);
    FSRef ref;
    ASSERT_EQ(file_->getFileFSRef(file, &ref), 0);
    answer = true;
    EXPECT_EQ(file_->fsRefIsValid(&ref, &answer), 0);
    EXPECT_FALSE(answer);
    QXStringRef path = nullptr;
    ASSERT_EQ(file_->getFilePath(file, &path), 0) << "the path of a file that is gone";
    std::string hfs = take(path);
    EXPECT_EQ(hfs.substr(hfs.size() - 24), ":pictures:rgb-300dpi.tif") << hfs;
    EXPECT_EQ(file_->releaseFile(file), 0);
}

TEST_F(PictureOpsTest, AFileThatNeverWasThereHasAPathButNoDetails)
{
    XTFileRef file = nullptr;
    ASSERT_EQ(picture_->getPictureFile(pictureOf(9), &file), 0);
    QXStringRef path = nullptr;
    ASSERT_EQ(file_->getFilePath(file, &path), 0);
    std::string hfs = take(path);
    EXPECT_EQ(hfs.substr(hfs.size() - 24), ":pictures:gone:never.eps") << hfs;
    FInfo info;
    UInt64 size = 0;
    EXPECT_EQ(file_->getFileInfo(file, &info, &size), fnfErr);
    FSRef ref;
    EXPECT_EQ(file_->getFileFSRef(file, &ref), fnfErr);
    EXPECT_EQ(file_->releaseFile(file), 0);
}

TEST_F(PictureOpsTest, APastedPictureHasNoFile)
{
    XTFileRef file = reinterpret_cast<XTFileRef>(0x1);
    EXPECT_EQ(picture_->getPictureFile(pictureOf(4), &file), fnfErr);
    EXPECT_EQ(file, nullptr);
    xtfixedrect bounds;
    ASSERT_EQ(picture_->getPictureBounds(pictureOf(4), &bounds), 0);
    EXPECT_EQ(bounds.right, Long2Fix(144));
    EXPECT_EQ(bounds.bottom, Long2Fix(72));
}

TEST_F(PictureOpsTest, AReleasedFileObjectIsMisuse)
{
    XTFileRef file = nullptr;
    ASSERT_EQ(picture_->getPictureFile(pictureOf(1), &file), 0);
    ASSERT_EQ(file_->releaseFile(file), 0);
    Boolean linked = false;
    EXPECT_EQ(file_->fileIsLinked(file, &linked), paramErr);
    EXPECT_EQ(host().log().firstMisuse(), "XTFileIsLinked: not a live file object of the host");
    host().log().clear();
}

TEST_F(PictureOpsTest, ResolutionAndColourSpaceOfRasterPictures)
{
    struct Case {
        UInt32 box;
        XTError error;
        double resolution;
        UInt32 space;
    } cases[] = {
        {7, 0, 0x0048E667 / 65536.0, XTCODE("QRGB")},  // Photoshop, 72.9 dpi
        {8, 0, 300, XTCODE("QCMK")},                   // JPEG
        {5, 0, 600, XTCODE("QBIT")},                   // bilevel TIFF
        {12, 0, 72, XTCODE("QIDX")},                   // GIF
        {6, paramErr, 0, 0},                           // EPS: no pixels
        {4, paramErr, 0, 0},                           // pasted: no file
        {9, paramErr, 0, 0},                           // never read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("box " + std::to_string(c.box));
        Float64 resolution = -1;
        EXPECT_EQ(picture_->getPictureResolution(pictureOf(c.box), &resolution), c.error);
        UInt32 space = XTCODE("none");
        EXPECT_EQ(picture_->getPictureColorSpace(pictureOf(c.box), &space), c.error);
        if (c.error == 0) {
            EXPECT_DOUBLE_EQ(resolution, c.resolution);
            EXPECT_EQ(space, c.space);
        } else {
            EXPECT_EQ(space, XTCODE("none")) << "left unchanged";
        }
    }
}

TEST_F(PictureOpsTest, TheEPSRecordOfADosBinaryFile)
{
    xtepsinfo record;
    memory_->clearMemory(&record, sizeof record);
    SInt16 status = -1;
    ASSERT_EQ(picture_->getBoxEPSInfo(6, 3, &record, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(record.size, sizeof record);
    EXPECT_EQ(record.flags, 0);
    EXPECT_EQ(record.postScriptOffset, 30);
    EXPECT_EQ(record.bboxLeft, 0);
    EXPECT_EQ(record.bboxRight, Long2Fix(30));
    EXPECT_EQ(record.bboxTop, Long2Fix(20));
    EXPECT_EQ(record.previewOffset, 5901);
    EXPECT_EQ(record.previewLength, 2406);
    EXPECT_EQ(record.plateNameCount, 0);
    EXPECT_EQ(host().workspace().objects().liveEPSRecords(), 1u);
    EXPECT_EQ(picture_->releaseEPSInfo(&record), 0);
    EXPECT_EQ(host().workspace().objects().liveEPSRecords(), 0u);
}

TEST_F(PictureOpsTest, TheEPSRecordOfADCSFileNamesItsPlates)
{
    xtepsinfo record;
    memory_->clearMemory(&record, sizeof record);
    SInt16 status = -1;
    ASSERT_EQ(picture_->getBoxEPSInfo(11, 3, &record, &status), 0);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(record.flags, kXTEPSDCS1);
    ASSERT_EQ(record.plateNameCount, 4);
    EXPECT_EQ(Text(record.plateNames[0]), "pic.C");
    EXPECT_EQ(Text(record.plateNames[3]), "Caf\x8E.K") << "in Mac Roman";
    EXPECT_EQ(record.secondPlateNameCount, 0);
    EXPECT_EQ(picture_->releaseEPSInfo(&record), 0);
    EXPECT_EQ(record.plateNames, nullptr);
    EXPECT_EQ(record.plateNameCount, 0);

    // Values only: no names.
    memory_->clearMemory(&record, sizeof record);
    ASSERT_EQ(picture_->getBoxEPSInfo(11, 1, &record, &status), 0);
    EXPECT_EQ(record.plateNameCount, 0);
    EXPECT_EQ(record.flags, kXTEPSDCS1);
    EXPECT_EQ(picture_->releaseEPSInfo(&record), 0);
}

// Generation 7's host keeps its EPS records in a group of their own, always
// filled whole; the later generations' hosts have no such group.
TEST_F(PictureOpsTest, Generation7KeepsTheEPSRecordsInAGroupOfTheirOwn)
{
    constexpr XTFunctionGroupID kEPSRecordsID = LayerGroupID("xteps");
    EXPECT_EQ(host().lifecycle().functionGroup(kEPSRecordsID), nullptr) << "generation 9";
    makeHost({7, {}, {}});
    std::string error;
    ASSERT_TRUE(host().openLayoutFile(temp().path() / "layout.json", &error)) << error;
    const auto* eps = table<xteps_group>(kEPSRecordsID);
    ASSERT_NE(eps, nullptr);
    EXPECT_TRUE(EverySlotSet(eps, sizeof(xteps_group)));
    xtepsinfo record;
    std::memset(&record, 0, sizeof record);
    SInt16 status = -1;
    ASSERT_EQ(eps->getEPSRecord(11, &record, &status), 0);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(record.flags, kXTEPSDCS1);
    EXPECT_EQ(record.bboxTop, Long2Fix(36));
    ASSERT_EQ(record.plateNameCount, 4);
    EXPECT_EQ(Text(record.plateNames[1]), "pic.M");
    EXPECT_EQ(eps->getEPSRecord(11, &record, &status), paramErr);
    EXPECT_EQ(host().log().firstMisuse(),
              "XTGetEPSRecord: record filled again before XTDisposeEPSRecord");
    host().log().clear();
    EXPECT_EQ(eps->disposeEPSRecord(&record), 0);
    EXPECT_EQ(host().workspace().objects().liveEPSRecords(), 0u);
    EXPECT_EQ(eps->getEPSRecord(1, &record, &status), 0);
    EXPECT_EQ(status, 1) << "a TIFF";
}

TEST_F(PictureOpsTest, NoEPSRecordForOtherPictures)
{
    xtepsinfo record;
    memory_->clearMemory(&record, sizeof record);
    SInt16 status = -1;
    EXPECT_EQ(picture_->getBoxEPSInfo(1, 3, &record, &status), 0);
    EXPECT_EQ(status, 1) << "a TIFF";
    EXPECT_EQ(picture_->getBoxEPSInfo(9, 3, &record, &status), 0);
    EXPECT_EQ(status, 2) << "an EPS the host could not read";
    EXPECT_EQ(picture_->getBoxEPSInfo(2, 3, &record, &status), paramErr) << "a text box";
    EXPECT_EQ(record.size, 0u) << "nothing filled";
    EXPECT_EQ(host().workspace().objects().liveEPSRecords(), 0u);
}

TEST_F(PictureOpsTest, FillingARecordTwiceOrReleasingItTwiceIsMisuse)
{
    xtepsinfo record;
    memory_->clearMemory(&record, sizeof record);
    SInt16 status = -1;
    ASSERT_EQ(picture_->getBoxEPSInfo(6, 3, &record, &status), 0);
    EXPECT_EQ(picture_->getBoxEPSInfo(6, 3, &record, &status), paramErr);
    EXPECT_EQ(host().log().firstMisuse(),
              "XTGetBoxEPSInfo: record filled again before XTReleaseEPSInfo");
    EXPECT_EQ(picture_->releaseEPSInfo(&record), 0);
    EXPECT_EQ(picture_->releaseEPSInfo(&record), paramErr);
    host().log().clear();
}

TEST_F(PictureOpsTest, MutableStringsCutAPathToItsName)
{
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"Computer:tmp:pictures:Caf\xC3\xA9 1.tif", "Caf\xC3\xA9 1.tif"},
        {"Computer:tmp:pictures:", "pictures"},
        {"plain name", "plain name"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QXStringRef source = host().services().strings().make(c.path);
        QXMutableStringRef copy = nullptr;
        ASSERT_EQ(strings_->newMutableStringCopy(source, &copy), 0);
        EXPECT_EQ(take(source), c.path) << "the source is not changed";
        ASSERT_EQ(strings_->reduceToFileName(copy), 0);
        QXStringRef view = nullptr;
        ASSERT_EQ(strings_->mutableStringAsString(copy, &view), 0);
        EXPECT_EQ(host().services().strings().utf8(view), c.name);
        EXPECT_EQ(host().services().strings().liveMutable(), 1u);
        EXPECT_EQ(strings_->disposeMutableString(copy), 0);
        EXPECT_EQ(host().services().strings().utf8(view), std::nullopt) << "the view goes with it";
    }
}

TEST_F(PictureOpsTest, AMutableStringsTextIsNotDisposedOfAsAString)
{
    QXStringRef source = host().services().strings().make("a:b");
    QXMutableStringRef copy = nullptr;
    ASSERT_EQ(strings_->newMutableStringCopy(source, &copy), 0);
    take(source);
    QXStringRef view = nullptr;
    ASSERT_EQ(strings_->mutableStringAsString(copy, &view), 0);
    EXPECT_EQ(table<qxaccessorstring_group>(kAccessorStringsID)->disposeString(view), paramErr);
    EXPECT_NE(host().log().firstMisuse()->find("XTDisposeMutableString"), std::string::npos);
    EXPECT_EQ(strings_->disposeMutableString(copy), 0);
    EXPECT_EQ(strings_->disposeMutableString(copy), paramErr);
    host().log().clear();
}

TEST_F(PictureOpsTest, ClearMemoryZeroesTheBlock)
{
    unsigned char block[12];
    std::memset(block, 0xBE, sizeof block);
    memory_->clearMemory(block, 8);
    EXPECT_EQ(block[7], 0);
    EXPECT_EQ(block[8], 0xBE);
    memory_->clearMemory(nullptr, 0);
}

TEST_F(PictureOpsTest, TheFullResolutionGroupKeepsItsStateInThePicture)
{
    const auto* fullRes = table<xtfullres_group>(kFullResID);
    ASSERT_NE(fullRes, nullptr);
    Boolean on = false;
    EXPECT_EQ(fullRes->getFullResPreview(1, &on), 0);
    EXPECT_TRUE(on) << "as the layout says";
    EXPECT_EQ(fullRes->setFullResPreview(1, false), 0);
    EXPECT_FALSE(host().workspace().documents().current()->findBox(1)->picture->fullResolution);
    EXPECT_EQ(fullRes->getFullResPreview(2, &on), paramErr) << "a text box";
    EXPECT_EQ(fullRes->setFullResPreview(3, true), paramErr) << "an empty box";
}

TEST_F(PictureOpsTest, DocumentUnitsComeFromTheCurrentDocument)
{
    Str255 text;
    ASSERT_EQ(measure_->valueToText(0, kXTValueDocumentHorizontal, Long2Fix(72), text), 0);
    EXPECT_EQ(Text(text), "25.4 mm");
    ASSERT_EQ(measure_->valueToText(0, kXTValueDocumentVertical, Long2Fix(36), text), 0);
    EXPECT_EQ(Text(text), "0.5\"");
    EXPECT_EQ(measure_->valueToText(0, 2, Long2Fix(36), text), paramErr);
    EXPECT_EQ(text[0], 0);
    host().workspace().documents().close(0);
    EXPECT_EQ(measure_->valueToText(0, kXTValueDocumentHorizontal, Long2Fix(72), text), paramErr);
    ASSERT_EQ(measure_->valueToText(0, kXTValuePoints, Long2Fix(72), text), 0);
    EXPECT_EQ(Text(text), "72 pt") << "fixed units need no document";
}

TEST_F(PictureOpsTest, WithoutADocumentEveryBoxOperationFails)
{
    host().workspace().documents().close(0);
    EXPECT_EQ(box_->getBoxRecord(0, 1, 0), nullptr);
    EXPECT_FALSE(box_->isPictureBox(1));
    XTPictureRef picture = nullptr;
    EXPECT_EQ(box_->getBoxPicture(1, &picture), paramErr);
    SInt16 kind = 0;
    EXPECT_EQ(picture_->getPictureKind(1, 1, &kind), paramErr);
}

struct FormatCase {
    const char* name;
    SInt16 kind;
    Fixed value;
    const char* text;
};

class FormatValueTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatValueTest, WritesTheHostsText)
{
    xthost::Document document("units");
    document.layout().horizontalUnit = xthost::MeasureUnit::picas;
    document.layout().verticalUnit = xthost::MeasureUnit::centimetres;
    EXPECT_EQ(xthost::FormatValue(GetParam().kind, GetParam().value, &document), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FormatValueTest,
    ::testing::Values(
        FormatCase{"Inches", kXTValueInches, Long2Fix(396), "5.5\""},
        FormatCase{"InchesThreeDecimals", kXTValueInches, Long2Fix(100), "1.389\""},
        FormatCase{"Millimetres", kXTValueMillimetres, Long2Fix(396), "139.7 mm"},
        FormatCase{"Centimetres", kXTValueCentimetres, Long2Fix(396), "13.97 cm"},
        FormatCase{"Points", kXTValuePoints, X2Fix(7.2), "7.2 pt"},
        FormatCase{"PointsWhole", kXTValuePoints, Long2Fix(360), "360 pt"},
        FormatCase{"PicasWhole", kXTValuePicas, Long2Fix(396), "33p"},
        FormatCase{"PicasAndPoints", kXTValuePicas, Long2Fix(402), "33p6"},
        FormatCase{"PicasBelowOne", kXTValuePicas, X2Fix(7.2), "0p7.2"},
        FormatCase{"NegativeInches", kXTValueInches, Long2Fix(-36), "-0.5\""},
        FormatCase{"Zero", kXTValueMillimetres, 0, "0 mm"},
        FormatCase{"HundredPercent", kXTValuePercent, fixed1, "100%"},
        FormatCase{"TwoHundredPercent", kXTValuePercent, Long2Fix(2), "200%"},
        FormatCase{"ThirdPercent", kXTValuePercent, FixRatio(1, 3), "33.3%"},
        FormatCase{"DocumentHorizontal", kXTValueDocumentHorizontal, Long2Fix(402), "33p6"},
        FormatCase{"DocumentVertical", kXTValueDocumentVertical, Long2Fix(72), "2.54 cm"}),
    zptest::CaseName());

TEST(FormatValueWithoutDocumentTest, DocumentKindsAndUnknownKindsHaveNoText)
{
    EXPECT_EQ(xthost::FormatValue(kXTValueDocumentHorizontal, fixed1, nullptr), std::nullopt);
    EXPECT_EQ(xthost::FormatValue(2, fixed1, nullptr), std::nullopt);
    EXPECT_EQ(xthost::FormatValue(5, fixed1, nullptr), std::nullopt);
}

}  // namespace
