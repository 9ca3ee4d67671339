// Picture import: the host's file type from the first bytes, and what each
// format's reader learns (pixel size, resolution, colour space, EPS record).
// Files written by real encoders are checked against what exiftool reports
// of them (tests/fixtures/inspect/README.md); the format corners are short
// files written here.
#include <FixMath.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/PictureImport.h"
#include "support/CaseName.h"
#include "support/TempDir.h"

using namespace std::literals;
using xthost::ImportedPicture;
using xthost::ImportPictureFile;

namespace {

// A fixture of tests/fixtures/inspect, or of another fixtures folder when
// `name` names one ("hostile/x.jpg").
std::filesystem::path Fixture(const std::string& name)
{
    const std::filesystem::path root(ZP_FIXTURES_DIR);
    return name.find('/') != std::string::npos ? root / name : root / "inspect" / name;
}

std::string FourChars(OSType code)
{
    if (code == 0)
        return "0";
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

// ---- Sniffing --------------------------------------------------------------

struct SniffCase {
    const char* name;
    std::string head;
    OSType type;
};

std::string PICTHead(std::size_t start, std::string_view version)
{
    std::string bytes(start, '\0');
    bytes += "\x00\x20"sv;                          // picSize
    bytes += "\x00\x00\x00\x00\x00\x14\x00\x1E"sv;  // picFrame 0, 0, 20, 30
    bytes += version;
    return bytes;
}

class SniffTest : public ::testing::TestWithParam<SniffCase> {};

TEST_P(SniffTest, TellsTheTypeByTheFirstBytes)
{
    const SniffCase& c = GetParam();
    std::span<const unsigned char> head(reinterpret_cast<const unsigned char*>(c.head.data()),
                                        c.head.size());
    EXPECT_EQ(FourChars(xthost::SniffPictureType(head)), FourChars(c.type));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SniffTest,
    ::testing::Values(
        SniffCase{"TiffLittleEndian", "II*\0\x08\0\0\0"s, xthost::kTIFFType},
        SniffCase{"TiffBigEndian", "MM\0*\0\0\0\x08"s, xthost::kTIFFType},
        SniffCase{"BigTiffBigEndian", "MM\0+\0\x08\0\0"s, xthost::kTIFFType},
        SniffCase{"BigTiffLittleEndian", "II+\0\x08\0\0\0"s, xthost::kTIFFType},
        SniffCase{"TiffVersion44IsNoTiff", "MM\0,\0\0\0\x08"s, 0},
        SniffCase{"EpsText", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1 1\n", xthost::kEPSType},
        SniffCase{"EpsTextWithCR", "%!PS-Adobe-2.0 EPSF-1.2\r%%EndComments\r", xthost::kEPSType},
        // PostScript that does not say it is encapsulated is a document, no picture.
        SniffCase{"PlainPostScript", "%!PS-Adobe-3.0\n%%Pages: 3\n%%EPSF\n", 0},
        SniffCase{"EpsDosBinaryHeader", "\xC5\xD0\xD3\xC6\x1E\0\0\0"s, xthost::kEPSType},
        SniffCase{"Jpeg", "\xFF\xD8\xFF\xE0\0\x10JFIF"s, xthost::kJPEGType},
        SniffCase{"Photoshop", "8BPS\0\x01"s, xthost::kPhotoshopType},
        SniffCase{"Png", "\x89PNG\r\n\x1A\n"s, xthost::kPNGType},
        SniffCase{"PngWithLineEndsConverted", "\x89PNG\n\x1A\n"s, 0},
        SniffCase{"Gif87", "GIF87a\x1E\0\x14\0"s, xthost::kGIFType},
        SniffCase{"Gif89", "GIF89a\x1E\0\x14\0"s, xthost::kGIFType},
        SniffCase{"PictVersion2AfterFileHeader", PICTHead(512, "\x00\x11\x02\xFF"sv),
                  xthost::kPICTType},
        SniffCase{"PictVersion1AfterFileHeader", PICTHead(512, "\x11\x01"sv), xthost::kPICTType},
        SniffCase{"PictWithoutFileHeader", PICTHead(0, "\x00\x11\x02\xFF"sv), xthost::kPICTType},
        SniffCase{"Empty", "", 0}, SniffCase{"Text", "hello, world\n", 0}),
    zptest::CaseName());

// ---- Files written by real encoders -------------------------------------

struct EncodedCase {
    const char* file;
    OSType type;
    UInt32 width, height;
    double resolution;  // horizontal and vertical alike
    std::optional<UInt32> colourSpace;
    bool oneBit;
};

class EncodedFileTest : public ::testing::TestWithParam<EncodedCase> {};

TEST_P(EncodedFileTest, ReadsWhatExiftoolReports)
{
    const EncodedCase& c = GetParam();
    std::string error;
    std::optional<ImportedPicture> picture = ImportPictureFile(Fixture(c.file), &error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(FourChars(picture->fileType), FourChars(c.type));
    EXPECT_EQ(picture->pixelWidth, c.width);
    EXPECT_EQ(picture->pixelHeight, c.height);
    EXPECT_NEAR(picture->horizontalResolution, c.resolution, 1e-9);
    EXPECT_NEAR(picture->verticalResolution, c.resolution, 1e-9);
    EXPECT_EQ(picture->colourSpace, c.colourSpace);
    EXPECT_EQ(picture->oneBit, c.oneBit);
    EXPECT_FALSE(picture->eps);
    // Bounds follow from pixels and resolution: 0, 0, height, width in points.
    EXPECT_EQ(picture->bounds.top, 0);
    EXPECT_EQ(picture->bounds.left, 0);
    EXPECT_NEAR(Fix2X(picture->bounds.right), c.width * 72.0 / c.resolution, 1.0 / 65536);
    EXPECT_NEAR(Fix2X(picture->bounds.bottom), c.height * 72.0 / c.resolution, 1.0 / 65536);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, EncodedFileTest,
    ::testing::Values(EncodedCase{"rgb-300dpi.tif", xthost::kTIFFType, 30, 20, 300,
                                  xthost::kColourSpaceRGB, false},
                      EncodedCase{"rgb-300dpi-lzw.tif", xthost::kTIFFType, 30, 20, 300,
                                  xthost::kColourSpaceRGB, false},
                      // 118 pixels per centimetre are 299.72 per inch.
                      EncodedCase{"gray-118ppcm.tif", xthost::kTIFFType, 24, 16, 118 * 2.54,
                                  xthost::kColourSpaceGrey, false},
                      EncodedCase{"bilevel-600dpi.tif", xthost::kTIFFType, 32, 16, 600,
                                  xthost::kColourSpaceBitmap, true},
                      // Photoshop keeps 72.9 as the 16.16 value 0x0048E667.
                      EncodedCase{"rgb-72.9dpi.psd", xthost::kPhotoshopType, 30, 20,
                                  0x0048E667 / 65536.0, xthost::kColourSpaceRGB, false},
                      EncodedCase{"cmyk-300dpi.jpg", xthost::kJPEGType, 30, 20, 300,
                                  xthost::kColourSpaceCMYK, false},
                      EncodedCase{"gray-200dpi.jpg", xthost::kJPEGType, 30, 20, 200,
                                  xthost::kColourSpaceGrey, false},
                      // pHYs 5905 pixels per metre; ImageMagick chose a palette (ColorType
                      // Palette) for the few colours of the gradient.
                      EncodedCase{"rgb-150dpi.png", xthost::kPNGType, 30, 20, 5905 * 0.0254,
                                  xthost::kColourSpaceIndexed, false},
                      EncodedCase{"rgb.gif", xthost::kGIFType, 30, 20, 72,
                                  xthost::kColourSpaceIndexed, false},
                      // ImageMagick's extended version 2 header gives no resolution: the
                      // frame, 30 x 20 points, is the picture's size.
                      EncodedCase{"rgb.pict", xthost::kPICTType, 30, 20, 72, std::nullopt, false},
                      // tests/fixtures/hostile/README.md: files as cameras, editors and
                      // converters write them.
                      EncodedCase{"hostile/bigtiff-rgb-300dpi.tif", xthost::kTIFFType, 24, 16, 300,
                                  xthost::kColourSpaceRGB, false},
                      // JFIF density 1 x 1 without a unit (the aspect only); EXIF 240 dpi.
                      EncodedCase{"hostile/exif-240dpi-jfif-aspect.jpg", xthost::kJPEGType, 40, 30,
                                  240, xthost::kColourSpaceRGB, false},
                      // No JFIF segment; EXIF 118.11 pixels per centimetre.
                      EncodedCase{"hostile/exif-118ppcm-no-jfif.jpg", xthost::kJPEGType, 40, 30,
                                  118.11 * 2.54, xthost::kColourSpaceRGB, false},
                      // EXIF a third of a dot per inch: no resolution, so 72.
                      EncodedCase{"hostile/exif-third-dpi-no-jfif.jpg", xthost::kJPEGType, 40, 30,
                                  72, xthost::kColourSpaceRGB, false},
                      EncodedCase{"hostile/pillow-exif-180dpi.jpg", xthost::kJPEGType, 40, 30, 180,
                                  xthost::kColourSpaceRGB, false},
                      // ImageMagick writes a ResolutionInfo of 0 when it knows no resolution.
                      EncodedCase{"hostile/im-default-nores.psd", xthost::kPhotoshopType, 32, 20,
                                  72, xthost::kColourSpaceRGB, false}),
    [](const auto& test) {
        std::string name = test.param.file;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(EPSImportTest, ReadsTheDosBinaryHeaderOfAnImageMagickFile)
{
    std::string error;
    std::optional<ImportedPicture> picture =
        ImportPictureFile(Fixture("dosbinary-preview.eps"), &error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->fileType, xthost::kEPSType);
    ASSERT_TRUE(picture->eps);
    const xthost::EPSDetails& eps = *picture->eps;
    // The header: PostScript at 30 for 5871 bytes, TIFF preview at 5901 for
    // 2406 (exiftool: TIFFPreview, 2406 bytes).
    EXPECT_EQ(eps.postScriptOffset, 30u);
    EXPECT_EQ(eps.postScriptLength, 5871u);
    EXPECT_EQ(eps.previewOffset, 5901u);
    EXPECT_EQ(eps.previewLength, 2406u);
    EXPECT_EQ(eps.flags, 0);
    // %%HiResBoundingBox: 0 0 30 20 (exiftool: BoundingBox -0 -0 30 20).
    EXPECT_EQ(eps.llx, 0);
    EXPECT_EQ(eps.lly, 0);
    EXPECT_EQ(eps.urx, Long2Fix(30));
    EXPECT_EQ(eps.ury, Long2Fix(20));
    EXPECT_EQ(picture->bounds, (xthost::FixedRect{0, 0, Long2Fix(20), Long2Fix(30)}));
}

// ---- EPS comments ---------------------------------------------------------

struct EPSCase {
    const char* name;
    std::string text;
    double width, height;  // bounds in points
    UInt8 flags;
    std::vector<std::string> plates, secondPlates;
};

class EPSCommentTest : public ::testing::TestWithParam<EPSCase> {};

TEST_P(EPSCommentTest, ReadsBoundingBoxAndPlates)
{
    const EPSCase& c = GetParam();
    zptest::TempDir temp;
    std::string error;
    std::optional<ImportedPicture> picture = ImportPictureFile(temp.write("p.eps", c.text), &error);
    ASSERT_TRUE(picture) << error;
    ASSERT_TRUE(picture->eps);
    EXPECT_NEAR(Fix2X(picture->bounds.right), c.width, 1.0 / 65536);
    EXPECT_NEAR(Fix2X(picture->bounds.bottom), c.height, 1.0 / 65536);
    EXPECT_EQ(picture->eps->flags, c.flags);
    EXPECT_EQ(picture->eps->plateNames, c.plates);
    EXPECT_EQ(picture->eps->secondPlateNames, c.secondPlates);
    EXPECT_EQ(picture->eps->postScriptOffset, 0u);
    EXPECT_EQ(picture->pixelWidth, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Comments, EPSCommentTest,
    ::testing::Values(
        EPSCase{"BoundingBox",
                "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 20 370 308\n",
                360,
                288,
                0,
                {},
                {}},
        EPSCase{
            "HiResWins",
            "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 8 5\n%%HiResBoundingBox: 0 0 7.5 4.25\n",
            7.5,
            4.25,
            0,
            {},
            {}},
        EPSCase{"CarriageReturns",
                "%!PS-Adobe-3.0 EPSF-3.0\r%%BoundingBox: 0 0 100 50\r",
                100,
                50,
                0,
                {},
                {}},
        EPSCase{"AtEndInTheTrailer",
                "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n%%EndComments\n"
                "0 0 moveto\n%%Trailer\n%%BoundingBox: 0 0 144 72\n%%EOF\n",
                144,
                72,
                0,
                {},
                {}},
        // A bounding box after the header (an embedded document's) is not the file's.
        EPSCase{"OnlyTheHeaderCounts",
                "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%%EndComments\n"
                "%%BeginDocument: inner.eps\n%%BoundingBox: 0 0 500 500\n",
                10,
                10,
                0,
                {},
                {}},
        // The header ends at a line that begins %%EndComments, whatever follows it.
        EPSCase{"EndCommentsWithTrailingBlanks",
                "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%%EndComments \t\n"
                "%%BeginDocument: inner.eps\n%%HiResBoundingBox: 0 0 500 500\n",
                10,
                10,
                0,
                {},
                {}},
        EPSCase{"ZeroWidth",
                "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 50 0 50 100\n",
                0,
                100,
                0,
                {},
                {}},
        EPSCase{"Dcs1Plates",
                "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 72\n%%CyanPlate: pic.C\n"
                "%%MagentaPlate: pic.M\n%%YellowPlate: pic.Y\n%%BlackPlate: pic.K\n%%EndComments\n",
                72,
                72,
                xthost::kEPSFlagDCS1,
                {"pic.C", "pic.M", "pic.Y", "pic.K"},
                {}},
        EPSCase{"Dcs2PlateFiles",
                "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 72\n"
                "%%PlateFile: (Cyan) EPSBinary Plate 1000 2000\n"
                "%%PlateFile: (Black) EPSBinary Plate 3000 2000\n",
                72,
                72,
                xthost::kEPSFlagDCS2,
                {},
                {"(Cyan) EPSBinary Plate 1000 2000", "(Black) EPSBinary Plate 3000 2000"}},
        // A greyscale picture with an ink of its own is no colour separation.
        EPSCase{"GreyPlatesOfItsOwnInks",
                "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 72\n"
                "%%PlateFile: (Black) EPS Local pic.1\n"
                "%%PlateFile: (PANTONE 185 C) EPS Local pic.2\n",
                72,
                72,
                0,
                {},
                {"(Black) EPS Local pic.1", "(PANTONE 185 C) EPS Local pic.2"}}),
    zptest::CaseName());

// ---- Files the host refuses -------------------------------------------------

struct RefusedCase {
    const char* name;
    std::string bytes;
    const char* fault;
};

// A DOS binary EPS header: magic, PostScript offset and length, no metafile,
// no TIFF preview, checksum 0xFFFF.
std::string DosHeader(UInt32 offset, UInt32 length)
{
    std::string header = "\xC5\xD0\xD3\xC6"s;
    for (UInt32 v : {offset, length, 0u, 0u, 0u, 0u})
        for (int i = 0; i < 4; ++i)
            header += char((v >> (8 * i)) & 0xFF);
    return header + "\xFF\xFF"s;
}

class RefusedFileTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFileTest, NamesTheFileAndTheFault)
{
    const RefusedCase& c = GetParam();
    zptest::TempDir temp;
    std::filesystem::path path = temp.write("picture", c.bytes);
    std::string error;
    EXPECT_FALSE(ImportPictureFile(path, &error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedFileTest,
    ::testing::Values(
        RefusedCase{"NoPicture", "just some text\n", "no picture format"},
        RefusedCase{"TruncatedTiff", "II*\0\x08\0\0\0"s, "not a readable TIFF"},
        RefusedCase{"TruncatedJpeg", "\xFF\xD8\xFF\xE0\0\x10JFIF\0"s, "not a readable JPEG"},
        RefusedCase{"TruncatedPng", "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"s, "not a readable PNG"},
        RefusedCase{"TruncatedPhotoshop", "8BPS\0\x01\0\0"s, "shorter than its header"},
        RefusedCase{"PhotoshopVersion3", "8BPS\0\x03"s + std::string(24, '\0'),
                    "unknown version 3"},
        RefusedCase{"GifWithoutSize", "GIF89a\0\0\0\0"s, "without a size"},
        RefusedCase{"EpsWithoutBoundingBox", "%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n",
                    "without a readable %%BoundingBox"},
        RefusedCase{"EpsNegativeBox", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 100 0 0 100\n",
                    "negative size"},
        RefusedCase{"EpsAtEndNeverGiven", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n",
                    "without a readable %%BoundingBox"},
        RefusedCase{"DosHeaderPastTheEnd", DosHeader(30, 5000) + "%!PS-Adobe-3.0 EPSF-3.0\n",
                    "outside the file"},
        RefusedCase{"DosHeaderWithoutPostScript", DosHeader(30, 6) + "hello!", "does not start"}),
    zptest::CaseName());

TEST(ImportTest, AFileThatIsNotThereNamesItself)
{
    std::string error;
    EXPECT_FALSE(ImportPictureFile("/nonexistent/folder/picture.tif", &error));
    EXPECT_NE(error.find("/nonexistent/folder/picture.tif: cannot be read"), std::string::npos)
        << error;
}

TEST(ImportTest, ATiffWithoutResolutionIsTakenAt72)
{
    // A 2 x 3 grey TIFF without resolution tags: header, then one directory
    // of 6 entries (type SHORT = 3, count 1), then the 6 pixels.
    std::string tiff = "II*\0\x08\0\0\0"s  // little-endian, version 42, directory at 8
                       "\x06\0"s;          // 6 entries
    auto entry = [&](UInt16 tag, UInt16 value) {
        tiff += char(tag & 0xFF);
        tiff += char(tag >> 8);
        tiff += "\x03\0\x01\0\0\0"s;  // SHORT, count 1
        tiff += char(value & 0xFF);
        tiff += char(value >> 8);
        tiff += "\0\0"s;
    };
    entry(256, 2);        // ImageWidth
    entry(257, 3);        // ImageLength
    entry(258, 8);        // BitsPerSample
    entry(262, 1);        // PhotometricInterpretation: black is zero
    entry(273, 86);       // StripOffsets: after the directory (8 + 2 + 72 + 4)
    entry(279, 6);        // StripByteCounts
    tiff += "\0\0\0\0"s;  // no next directory
    tiff += std::string(6, '\x80');
    zptest::TempDir temp;
    std::string error;
    std::optional<ImportedPicture> picture = ImportPictureFile(temp.write("g.tif", tiff), &error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->horizontalResolution, 72.0);
    EXPECT_EQ(picture->bounds, (xthost::FixedRect{0, 0, Long2Fix(3), Long2Fix(2)}));
    EXPECT_EQ(picture->colourSpace, xthost::kColourSpaceGrey);
}

TEST(ImportTest, PointsFromPixelsIgnoresAResolutionThatIsNoNumber)
{
    EXPECT_EQ(xthost::PointsFromPixels(300, 300.0), Long2Fix(72));
    EXPECT_EQ(xthost::PointsFromPixels(300, 0.0), Long2Fix(300));
    EXPECT_EQ(xthost::PointsFromPixels(300, -5.0), Long2Fix(300));
    EXPECT_EQ(xthost::PointsFromPixels(300, std::nan("")), Long2Fix(300));
}

// ---- Photoshop resolution ---------------------------------------------------

// A 10 x 10 RGB Photoshop file whose ResolutionInfo holds `hRes` (16.16).
std::string PhotoshopWithResolution(UInt32 hRes)
{
    auto be32 = [](UInt32 v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    std::string psd = "8BPS\0\x01"s + std::string(6, '\0');  // signature, version 1, reserved
    psd += "\0\x03"s;                                        // 3 channels
    psd += be32(10) + be32(10);                              // height, width
    psd += "\0\x08\0\x03"s;                                  // depth 8, mode RGB
    psd += be32(0);                                          // no colour mode data
    std::string resource = "8BIM\x03\xED\0\0"s + be32(16);   // ResolutionInfo, empty name
    resource += be32(hRes) + "\0\x01\0\x01"s + be32(hRes) + "\0\x01\0\x01"s;
    return psd + be32(UInt32(resource.size())) + resource;
}

TEST(ImportTest, APhotoshopResolutionIsReadUnsigned)
{
    zptest::TempDir temp;
    std::string error;
    // 0x80000000 is 32768 dpi as unsigned 16.16, negative if read signed.
    std::optional<ImportedPicture> picture =
        ImportPictureFile(temp.write("high.psd", PhotoshopWithResolution(0x80000000u)), &error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->horizontalResolution, 32768.0);
    // Below 1 dpi (0, or ImageMagick's 1/65536) there is no resolution.
    for (UInt32 none : {0u, 1u, 0xFFFFu}) {
        picture = ImportPictureFile(temp.write("none.psd", PhotoshopWithResolution(none)), &error);
        ASSERT_TRUE(picture) << error;
        EXPECT_EQ(picture->horizontalResolution, 72.0) << none;
        EXPECT_EQ(picture->bounds, (xthost::FixedRect{0, 0, Long2Fix(10), Long2Fix(10)}));
    }
}

// ---- Files that are no regular files, and files that change ---------------

// Importing a FIFO must not wait for a writer. Should it hang, the test
// opens the FIFO for writing, so that the import ends and the test fails.
TEST(ImportTest, AFifoIsRefusedAtOnce)
{
    zptest::TempDir temp;
    const std::filesystem::path fifo = temp.path() / "picture.tif";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    std::string error;
    auto import = std::async(std::launch::async, [&] { return ImportPictureFile(fifo, &error); });
    if (import.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close(writer);
        import.wait();
        FAIL() << "the import waited on the FIFO";
    }
    EXPECT_FALSE(import.get());
    EXPECT_NE(error.find(fifo.string() + ": cannot be read: is not a regular file"),
              std::string::npos)
        << error;
}

TEST(ImportTest, ACharacterDeviceIsRefused)
{
    std::string error;
    EXPECT_FALSE(ImportPictureFile("/dev/zero", &error));
    EXPECT_NE(error.find("/dev/zero: cannot be read: is not a regular file"), std::string::npos)
        << error;
}

// Another program rewrites a TIFF in place (truncating it first, as most
// writers do) while the host imports it over and over: each import gives
// the picture or an error, never a crash (a memory-mapped read of a file
// cut short ends in SIGBUS).
TEST(ImportTest, ATiffCutShortWhileItIsReadIsAnErrorOrThePicture)
{
    const std::string bytes = zptest::ReadFile(Fixture("rgb-300dpi.tif"));
    zptest::TempDir temp;
    const std::filesystem::path path = temp.write("changing.tif", bytes);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        while (!done) {
            const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
            if (fd < 0)
                return;
            // The header and a part of the rest, then the whole file again.
            for (std::size_t size : {std::size_t(8), bytes.size() / 2, bytes.size()})
                if (pwrite(fd, bytes.data(), size, 0) < 0 || ftruncate(fd, off_t(size)) != 0)
                    break;
            close(fd);
        }
    });
    int read = 0, refused = 0;
    for (int i = 0; i < 400; ++i) {
        std::string error;
        if (std::optional<ImportedPicture> picture = ImportPictureFile(path, &error)) {
            ++read;
            EXPECT_EQ(picture->pixelWidth, 30u);
        } else {
            ++refused;
            EXPECT_FALSE(error.empty());
        }
    }
    done = true;
    writer.join();
    RecordProperty("imports",
                   std::to_string(read) + " read, " + std::to_string(refused) + " refused");
}

}  // namespace
