// The picture info of a box, as the picture window collects it: the
// plug-in's GetPictureInfo and CleanUpRowFields run against the stand-in
// host over layouts of real picture files, and the rows are read from
// G_INFO.
#include <DateTimeUtils.h>
#include <FixMath.h>
#include <platform/HFSPaths.h>
#include <platform/MacRoman.h>
#include <platform/PosixFiles.h>
#include <platform/RecordingBackend.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "apps/Launch.h"
#include "apps/Preferences.h"
#include "inspect/ColourMode.h"
#include "inspect/FieldFormatting.h"
#include "inspect/PictureInfo.h"
#include "support/CaseName.h"
#include "support/LinkedPlugin.h"
#include "support/desktop_sandbox.h"
#include "window/Display.h"

using namespace std::literals;

namespace {

// The en dash is spelled as its three UTF-8 bytes because Row converts what it reads from MacRoman
// to UTF-8 before any comparison. This text marks a row that has nothing to show, as opposed to
// one whose value could not be found out.
const std::string kEmpty = " \xE2\x80\x93 ";  // " – "
// CleanUpRowFields puts this text into the rows covered by a raised flag. Some rows get it without
// a flag, such as the modified row for a date out of range.
const std::string kUnknown = " ? ";

std::filesystem::path Fixture(const std::string& area, const std::string& name)
{
    return std::filesystem::path(ZP_FIXTURES_DIR) / area / name;
}

// A row of the record as UTF-8.
std::string Row(const unsigned char* row)
{
    // The rows are Pascal strings: byte 0 holds the length and the text starts at byte 1, with no
    // terminating NUL to rely on. For "\x05value" the view covers the five bytes after the length.
    // Bytes past the length, such as leftovers of the 0xA5 fill, are not looked at.
    return macsys::MacRomanToUTF8(std::string_view(reinterpret_cast<const char*>(row + 1), row[0]));
}

// A 2 x 2 little-endian grey TIFF whose YResolution is num/den in `unit`,
// with a PhotometricInterpretation entry unless `photometric` is -1.
std::string SmallTIFF(int photometric, UInt32 num, UInt32 den, UInt16 unit)
{
    // A directory entry in memory. It is written out field by field below, never copied as a
    // block, so the struct's padding and the machine's byte order do not reach the file.
    struct Entry {
        UInt16 tag, type;
        UInt32 count, value;
    };
    // Width 2, height 2 and 8 bits per sample. TIFF wants directory entries in ascending tag
    // order, so the optional tag 262 has to be added after 258 and before 273.
    std::vector<Entry> entries = {{256, 3, 1, 2}, {257, 3, 1, 2}, {258, 3, 1, 8}};
    if (photometric >= 0)
        entries.push_back({262, 3, 1, UInt32(photometric)});
    // The directory is a 2-byte count, 12 bytes per entry and a 4-byte offset of the next
    // directory. The 4 added to the entry count stands for the entries pushed below, which need
    // these offsets as their values; adding another entry there means changing this number too.
    // With a photometric entry there are 8 entries, so 2 + 96 + 4 = 102 bytes.
    std::size_t ifdSize = 2 + 12 * (entries.size() + 4) + 4;
    // The directory follows the 8-byte header, the rational follows the directory and the pixels
    // follow the rational's 8 bytes. With 8 entries that puts the rational at 110 and the pixels
    // at 118; without the photometric entry they are at 98 and 106.
    UInt32 rationalAt = UInt32(8 + ifdSize), pixelsAt = rationalAt + 8;
    entries.push_back({273, 4, 1, pixelsAt});    // StripOffsets
    entries.push_back({279, 4, 1, 4});           // StripByteCounts
    entries.push_back({283, 5, 1, rationalAt});  // YResolution, a RATIONAL
    entries.push_back({296, 3, 1, unit});        // ResolutionUnit
    // Little-endian mark, the number 42 as '*' and a zero byte, then the offset 8 of the first
    // directory. The s suffix is needed: a plain literal would end at the first NUL when turned
    // into a string.
    std::string bytes = "II*\0\x08\0\0\0"s;
    // Low byte first, as the "II" mark promises: 300 is 0x012C and goes out as 2C 01.
    auto put16 = [&](UInt32 v) { bytes += char(v & 0xFF), bytes += char((v >> 8) & 0xFF); };
    auto put32 = [&](UInt32 v) { put16(v & 0xFFFF), put16(v >> 16); };
    put16(UInt32(entries.size()));
    for (const Entry& e : entries) {
        put16(e.tag), put16(e.type), put32(e.count);
        // A LONG fills the four value bytes. A RATIONAL does not fit in them, so its entry holds
        // the offset where the numerator and denominator lie.
        if (e.type == 3)
            put16(e.value), put16(0);  // a SHORT sits in the first two bytes
        else
            put32(e.value);
    }
    put32(0);  // no next directory
    // This must come directly after the directory, since the YResolution entry already points
    // here. A denominator of 0 is written as given, which is how the zero-denominator case is
    // made.
    put32(num), put32(den);
    bytes += "\x10\x20\x30\x40"s;  // the pixels
    return bytes;
}

// The grey JPEG fixture with its JFIF density set to `dpi` in both
// directions (bytes 14 to 17, big-endian, after the units byte 1).
std::string JPEGAt(UInt16 dpi)
{
    std::string bytes =
        zptest::ReadFile(std::filesystem::path(ZP_FIXTURES_DIR) / "inspect" / "gray-200dpi.jpg");
    // Offset 14 holds the density across and 16 the density down. 40000 is 0x9C40, so each pair
    // becomes 9C 40; 65535 becomes FF FF, the largest value the field can hold.
    for (size_t at : {14u, 16u}) {
        bytes[at] = char(dpi >> 8);
        bytes[at + 1] = char(dpi & 0xFF);
    }
    return bytes;
}

// An EPS file as Photoshop writes its header: bounding box, `comments`,
// then the image-data comment.
std::string PhotoshopEPS(const std::string& boundingBox, const std::string& imageData,
                         const std::string& comments = "")
{
    // The numbers of `imageData` that the cases vary start with width and height in pixels, bits
    // per channel and colour mode. Width works together with the bounding box, which is in points:
    // 1500 pixels across 360 points is 1500 * 72 / 360 = 300 dpi. `comments` goes in ahead of
    // %%EndComments, so plate comments are part of the header, and each one has to bring its own
    // line end.
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: test\n%%BoundingBox: " + boundingBox + "\n" +
           comments + "%%EndComments\n%ImageData: " + imageData + " \"beginimage\"\n" +
           "%%EndProlog\nshowpage\n%%EOF\n";
}

class PictureInfoTest : public zptest::LinkedPluginTest {
protected:
    void SetUp() override
    {
        LinkedPluginTest::SetUp();
        std::memset(&G_INFO, 0xA5, sizeof G_INFO);  // every field must be set anew
        std::filesystem::create_directories(pictures());
        // The fixtures are copied rather than used in place because tests delete, overwrite and
        // enlarge the files here.
        for (const char* name :
             {"rgb-300dpi.tif", "rgb-300dpi-lzw.tif", "gray-118ppcm.tif", "bilevel-600dpi.tif",
              "rgb-72.9dpi.psd", "cmyk-300dpi.jpg", "gray-200dpi.jpg", "rgb-150dpi.png", "rgb.gif",
              "rgb.pict", "dosbinary-preview.eps"})
            std::filesystem::copy_file(Fixture("inspect", name), pictures() / name);
        std::filesystem::copy_file(Fixture("metadata", "tiff-le-v4.tif"),
                                   pictures() / "profiled.tif");
        // The desktop: TIFF files open in "Picture Viewer", nothing opens the rest.
        macsys::XdgSandbox& sandbox = backend_.Sandbox();
        // The name in the desktop entry, "Picture Viewer", is what the application row must show,
        // while the entry's file name is what the application's file spec must lead to. Both the
        // entry's MIME type and the default list below tie TIFF to it; GIF has no entry, which the
        // no-application test relies on.
        zptest::ArgvRecorder viewer = zptest::WriteArgvRecorder(sandbox, "viewer");
        sandbox.WriteDesktopEntry(
            macsys::XdgSandbox::Scope::userData, "viewer.desktop",
            zptest::ApplicationEntry("Picture Viewer", viewer.program + " %f", "image/tiff;"));
        sandbox.WriteMimeApps(macsys::XdgSandbox::Scope::userConfig,
                              "[Default Applications]\nimage/tiff=viewer.desktop\n");
    }

    std::filesystem::path pictures() const { return temp().path() / "pictures"; }
    // Writes into the folder that pictures() names. `bytes` may contain NULs, as the TIFFs built
    // above do.
    void writePicture(const std::string& name, const std::string& bytes) const
    {
        temp().write("pictures/" + name, bytes);
    }

    // Opens a layout whose spread 1 holds box 7 with `picture` (a JSON
    // object, or empty for an empty box), starts the plug-in, and collects
    // box 7 into G_INFO (cleaned up when `clean`).
    void collect(const std::string& picture, bool clean = true)
    {
        // An empty `picture` leaves the key out altogether, which makes a picture box without a
        // picture rather than a picture with no properties.
        std::string box = R"({"id": 7, "type": "picture")" +
                          (picture.empty() ? std::string() : ", \"picture\": " + picture) + "}";
        // The two units differ on purpose of the dimension tests: with the document's units, width
        // must come out in millimetres and height in inches.
        std::string json = R"({"layout": 1, "units": {"horizontal": "mm", "vertical": "in"},)"
                           R"( "spreads": [{"boxes": [)" +
                           box + "]}]}";
        // A test that needs a special host, such as one that records its calls, makes it before
        // calling collect, and that host is kept.
        if (!hasHost())
            makeHost();
        xthost::LayoutError error;
        auto layout = xthost::ParseLayout(json, temp().path() / "layout.json", &error);
        // An ASSERT that fails returns from collect only, which is why collect returns void. The
        // calling test continues after it.
        ASSERT_TRUE(layout) << error.message();
        host().openLayout(std::move(*layout));
        ASSERT_TRUE(startLinked());
        gather(clean);
    }

    void gather(bool clean = true)
    {
        G_INFO.boxID = 7;
        G_INFO.spreadNumber = 1;
        EXPECT_EQ(GetPictureInfo(&G_INFO, FindApplicationFromDocument), noErr);
        if (clean)
            CleanUpRowFields(&G_INFO);
        EXPECT_EQ(G_INFO.boxID, 7u) << "the caller's fields are kept";
        EXPECT_EQ(G_INFO.spreadNumber, 1);
    }

    xthost::Picture& picture()
    {
        return *host().workspace().documents().current()->findBox(7)->picture;
    }

    // The order of these two members matters. installed_ is built from backend_, so backend_ must
    // be constructed first, and it is destroyed last because members go in reverse order.
    macsys::RecordingBackend backend_;
    macsys::ScopedDesktopBackend installed_{backend_};
};

// ---- The format branches ----------------------------------------------------

struct FormatCase {
    // Becomes the last part of the test's name, so it may hold letters and digits only and must be
    // unique within the suite.
    const char* name;
    std::string file;     // a picture of the pictures folder
    std::string content;  // written there first, when not empty
    // Percent, pasted into the JSON as it stands: one number for both directions or an array of
    // across and down. With two different scales the expected effective resolution follows the
    // larger: 300 dpi at [200, 100] gives 150 dpi, and 200 dpi at [100, 400] gives 50 dpi.
    std::string scale;    // the layout's scale
    // These are the texts after clean-up, so an unknown value is expected as " ? ". Where the
    // resolution is cut, the effective one starts from the cut value: 72.9 dpi shows as 72, and at
    // 50% as 72 / 0.5 = 144, not 145.8.
    std::string format, colourMode, resolution, effective;
    // The flags as GetPictureInfo leaves them. A format that simply has no such value, like PNG
    // here, raises neither and keeps the empty rows.
    bool colourModeUnknown, resolutionUnknown;
};

// Joins the fixture with the table's parameter, so each format case runs with a fresh folder and a
// refilled record.
class FormatRowsTest : public PictureInfoTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatRowsTest, ShowFormatColourModeAndResolution)
{
    const FormatCase& c = GetParam();
    // The file has to be in place before the layout is opened, or the host would find the picture
    // missing.
    if (!c.content.empty())
        writePicture(c.file, c.content);
    // Collected without clean-up, so that the flags are checked as GetPictureInfo set them. The
    // colour and resolution rows are compared after CleanUpRowFields, since that is the step which
    // turns a raised flag into " ? ".
    collect(R"({"file": "pictures/)" + c.file + R"(", "scale": )" + c.scale + "}", false);
    EXPECT_EQ(Row(G_INFO.formatText), c.format);
    EXPECT_EQ(G_INFO.colourModeUnknown, c.colourModeUnknown);
    EXPECT_EQ(G_INFO.resolutionUnknown, c.resolutionUnknown);
    CleanUpRowFields(&G_INFO);
    EXPECT_EQ(Row(G_INFO.colourModeText), c.colourMode);
    EXPECT_EQ(Row(G_INFO.resolutionText), c.resolution);
    EXPECT_EQ(Row(G_INFO.effectiveResolutionText), c.effective);
    // An unknown colour mode or resolution must not be confused with a file that is missing or out
    // of reach.
    EXPECT_FALSE(G_INFO.fileInfoMissing);
    EXPECT_FALSE(G_INFO.fileUnreachable);
    EXPECT_EQ(Row(G_INFO.fileName), c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Branches, FormatRowsTest,
    ::testing::Values(
        // TIFF: from the file's own header.
        FormatCase{"Tiff300At100", "rgb-300dpi.tif", "", "100", "TIFF", "RGB", "300 dpi", "300 dpi",
                   false, false},
        FormatCase{"Tiff300At200x100", "rgb-300dpi.tif", "", "[200, 100]", "TIFF", "RGB", "300 dpi",
                   "150 dpi", false, false},
        FormatCase{"TiffAt50", "rgb-300dpi.tif", "", "50", "TIFF", "RGB", "300 dpi", "600 dpi",
                   false, false},
        FormatCase{"TiffLZW", "rgb-300dpi-lzw.tif", "", "100", "TIFF (LZW)", "RGB", "300 dpi",
                   "300 dpi", false, false},
        // 118 / 0.39369 = 299.7, rounded.
        FormatCase{"Tiff118PerCentimetre", "gray-118ppcm.tif", "", "100", "TIFF", "Grayscale",
                   "300 dpi", "300 dpi", false, false},
        FormatCase{"TiffOneBit", "bilevel-600dpi.tif", "", "100", "TIFF", "Bitmap", "600 dpi",
                   "600 dpi", false, false},
        FormatCase{"TiffWithoutPhotometric", "nophotometric.tif", SmallTIFF(-1, 300, 1, 2), "100",
                   "TIFF", kUnknown, "300 dpi", "300 dpi", true, false},
        FormatCase{"TiffPalette", "palette.tif", SmallTIFF(3, 72, 1, 2), "100", "TIFF",
                   "Indexed Color", "72 dpi", "72 dpi", false, false},
        FormatCase{"TiffCMYK", "separated.tif", SmallTIFF(5, 72, 1, 2), "100", "TIFF", "CMYK",
                   "72 dpi", "72 dpi", false, false},
        FormatCase{"TiffTransparencyMask", "mask.tif", SmallTIFF(4, 72, 1, 2), "100", "TIFF",
                   "Other", "72 dpi", "72 dpi", false, false},
        // A zero denominator gives no resolution: unknown, no division.
        FormatCase{"TiffZeroDenominator", "zero.tif", SmallTIFF(1, 300, 0, 2), "100", "TIFF",
                   "Grayscale", kUnknown, kUnknown, false, true},
        FormatCase{"TiffZeroNumerator", "zeronum.tif", SmallTIFF(1, 0, 1, 2), "100", "TIFF",
                   "Grayscale", "0 dpi", "0 dpi", false, false},
        // Photoshop and JPEG: from what the host knows; the resolution is cut.
        FormatCase{"Photoshop72Point9At50", "rgb-72.9dpi.psd", "", "50", "Photoshop", "RGB",
                   "72 dpi", "144 dpi", false, false},
        FormatCase{"JpegCMYK", "cmyk-300dpi.jpg", "", "100", "JPEG", "CMYK", "300 dpi", "300 dpi",
                   false, false},
        FormatCase{"JpegGrey", "gray-200dpi.jpg", "", "[100, 400]", "JPEG", "Grayscale", "200 dpi",
                   "50 dpi", false, false},
        // Other formats keep the empty rows.
        FormatCase{"Png", "rgb-150dpi.png", "", "100", "PNGf", kEmpty, kEmpty, kEmpty, false,
                   false},
        FormatCase{"Gif", "rgb.gif", "", "100", "GIF", kEmpty, kEmpty, kEmpty, false, false},
        FormatCase{"Pict", "rgb.pict", "", "100", "PICT", kEmpty, kEmpty, kEmpty, false, false},
        // EPS: the host's record and the image-data comment.
        FormatCase{"Eps1500PixelsAcross360Points", "photoshop.eps",
                   PhotoshopEPS("0 0 360 288", "1500 1200 8 3 0 1500 1"), "100", "EPS", "RGB",
                   "300 dpi", "300 dpi", false, false},
        FormatCase{"EpsAt200", "photoshop.eps",
                   PhotoshopEPS("0 0 360 288", "1500 1200 8 3 0 1500 1"), "[200, 150]", "EPS",
                   "RGB", "300 dpi", "150 dpi", false, false},
        FormatCase{"EpsPadZeroBlockOne", "block.eps",
                   PhotoshopEPS("0 0 72 72", "300 300 8 4 0 1 1"), "100", "Photoshop EPS", "CMYK",
                   "300 dpi", "300 dpi", false, false},
        FormatCase{"EpsOneBit", "bitmap.eps", PhotoshopEPS("0 0 72 72", "72 72 1 1 0 9 1"), "100",
                   "EPS", "Bitmap", "72 dpi", "72 dpi", false, false},
        FormatCase{"EpsGrey", "grey.eps", PhotoshopEPS("0 0 72 72", "144 144 8 1 0 144 1"), "100",
                   "EPS", "Grayscale", "144 dpi", "144 dpi", false, false},
        FormatCase{"EpsLab", "lab.eps", PhotoshopEPS("0 0 72 72", "72 72 8 2 0 216 1"), "100",
                   "EPS", "Lab", "72 dpi", "72 dpi", false, false},
        FormatCase{"EpsModeZero", "mode0.eps", PhotoshopEPS("0 0 72 72", "72 72 8 0 0 72 1"), "100",
                   "EPS", "Unknown", "72 dpi", "72 dpi", false, false},
        FormatCase{"EpsModeNine", "mode9.eps", PhotoshopEPS("0 0 72 72", "72 72 8 9 0 72 1"), "100",
                   "EPS", "Unknown", "72 dpi", "72 dpi", false, false},
        // Resolutions are computed at full range: 40,000 pixels across
        // 1000 points is 2880 dpi, and 40,000 dpi stays 40,000 dpi.
        FormatCase{"Eps40000PixelsAcross1000Points", "wide.eps",
                   PhotoshopEPS("0 0 1000 500", "40000 20000 8 3 0 40000 1"), "100", "EPS", "RGB",
                   "2880 dpi", "2880 dpi", false, false},
        FormatCase{"Eps40000PixelsAt25", "wide.eps",
                   PhotoshopEPS("0 0 1000 500", "40000 20000 8 3 0 40000 1"), "25", "EPS", "RGB",
                   "2880 dpi", "11520 dpi", false, false},
        FormatCase{"Tiff40000DpiAt100", "fine.tif", SmallTIFF(1, 40000, 1, 2), "100", "TIFF",
                   "Grayscale", "40000 dpi", "40000 dpi", false, false},
        FormatCase{"Tiff40000DpiAt50", "fine.tif", SmallTIFF(1, 40000, 1, 2), "50", "TIFF",
                   "Grayscale", "40000 dpi", "80000 dpi", false, false},
        FormatCase{"Jpeg40000DpiAt100", "fine.jpg", JPEGAt(40000), "100", "JPEG", "Grayscale",
                   "40000 dpi", "40000 dpi", false, false},
        FormatCase{"Jpeg65535DpiAt200", "fine.jpg", JPEGAt(65535), "200", "JPEG", "Grayscale",
                   "65535 dpi", "32768 dpi", false, false},
        // An image of no or negative width gives no resolution.
        FormatCase{"EpsZeroPixelsAcross", "empty.eps", PhotoshopEPS("0 0 72 72", "0 72 8 3 0 72 1"),
                   "100", "EPS", "RGB", kUnknown, kUnknown, false, true},
        FormatCase{"EpsNegativePixelsAcross", "negative.eps",
                   PhotoshopEPS("0 0 72 72", "-72 72 8 3 0 72 1"), "100", "EPS", "RGB", kUnknown,
                   kUnknown, false, true},
        // Numbers cut by the end of the 2000 bytes read give no values.
        FormatCase{"EpsWidthCutAtByte2000", "cut.eps",
                   "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 360 288\n" +
                       std::string(1985 - 52, '%') + "\n%ImageData: 1500 1200 8 3 0 1500 1\n" +
                       std::string(100, '0') + "\n",
                   "100", "EPS", kUnknown, kUnknown, kUnknown, true, true},
        // A bounding box without width gives no resolution: unknown, no division.
        FormatCase{"EpsZeroWidthBox", "flat.eps",
                   PhotoshopEPS("50 0 50 100", "1500 1200 8 3 0 1500 1"), "100", "EPS", "RGB",
                   kUnknown, kUnknown, false, true},
        // DCS: the plate flags replace the comment's mode.
        FormatCase{"Dcs1", "dcs1.eps",
                   PhotoshopEPS("0 0 360 288", "1500 1200 8 3 0 1500 1",
                                "%%CyanPlate: dcs1.C\n%%MagentaPlate: dcs1.M\n"
                                "%%YellowPlate: dcs1.Y\n%%BlackPlate: dcs1.K\n"),
                   "100", "DCS", "CMYK", "300 dpi", "300 dpi", false, false},
        FormatCase{"Dcs2", "dcs2.eps",
                   PhotoshopEPS("0 0 360 288", "1500 1200 8 1 0 1500 1",
                                "%%PlateFile: (Cyan) EPSBinary Plate 100 200\n"),
                   "100", "DCS", "Multichannel", "300 dpi", "300 dpi", false, false},
        // A DOS binary EPS with a TIFF preview, without an image-data comment.
        FormatCase{"EpsWithPreviewWithoutComment", "dosbinary-preview.eps", "", "100",
                   "EPS with preview", kEmpty, kEmpty, kEmpty, false, false}),
    zptest::CaseName());

// ---- The record's other rows ----------------------------------------------

TEST_F(PictureInfoTest, AReadablePictureFillsEveryRow)
{
    // No scale is given, so the row must fall back to 100%.
    collect(R"({"file": "pictures/rgb-300dpi.tif"})");
    EXPECT_FALSE(G_INFO.isNoDiskPicture);
    EXPECT_EQ(G_INFO.pictureKind, 0);
    std::string path = Row(G_INFO.filePath);
    // The path row is in the HFS form, with colons between folders. Only its tail can be compared,
    // because the folders before it belong to the temporary directory; 24 is the length of
    // ":pictures:rgb-300dpi.tif".
    EXPECT_EQ(path.find('/'), std::string::npos) << path;
    EXPECT_EQ(path.substr(path.size() - 24), ":pictures:rgb-300dpi.tif") << path;
    EXPECT_EQ(Row(G_INFO.fileName), "rgb-300dpi.tif");
    EXPECT_EQ(G_INFO.fileSize, std::filesystem::file_size(pictures() / "rgb-300dpi.tif"));
    // Whole kilobytes, with the remainder dropped.
    EXPECT_EQ(Row(G_INFO.fileSizeText), std::to_string(G_INFO.fileSize / 1024) + " KB");
    EXPECT_EQ(Row(G_INFO.scaleText), "100%");
    EXPECT_EQ(Row(G_INFO.colourProfileName), kEmpty) << "a file without a profile";
    EXPECT_EQ(Row(G_INFO.applicationName), "Picture Viewer");
    std::string viewer;
    // The spec names the desktop entry that describes the application, not the program the entry
    // runs.
    EXPECT_EQ(macsys::PosixPathFromFSSpec(G_INFO.applicationSpec, &viewer), noErr);
    EXPECT_EQ(std::filesystem::path(viewer).filename(), "viewer.desktop");

    // The file's modification date, long form, with the time and seconds.
    EXPECT_EQ(G_INFO.modifiedDate, picture().modificationDate);
    // The expected text is built from the same date with the system's own formatting calls, so the
    // test does not depend on the date format or time zone of the machine.
    Str255 date, time;
    DateString(long(G_INFO.modifiedDate), longDate, date, nullptr);
    TimeString(long(G_INFO.modifiedDate), true, time, nullptr);
    EXPECT_EQ(Row(G_INFO.modifiedText), Row(date) + ", " + Row(time));

    // 30 x 20 pixels at 300 dpi.
    EXPECT_EQ(G_INFO.pictureBounds.right, X2Fix(7.2));
    EXPECT_EQ(G_INFO.pictureBounds.bottom, X2Fix(4.8));
    // Asks whether both refs lead to the same file instead of comparing their bytes.
    EXPECT_TRUE(macsys::FSRefsNameSameObject(G_INFO.fileRef, *picture().fileRef));
    EXPECT_EQ(Row(G_INFO.plateCountText), kEmpty);
    EXPECT_EQ(Row(G_INFO.secondPlateCountText), kEmpty);
}

// The modified row for dates the 32-bit seconds since 1904 cannot hold,
// and for no date at all: never 1 January 1904.
struct DateCase {
    const char* name;
    // Signed 64 bits, since the table needs times before 1970 as well as ones past the 32-bit
    // range.
    std::int64_t unixTime;  // the file's modification time
    std::string row;        // empty: the date's own text, with its year
    // Looked at only when `row` is empty. The year is enough there, because the rest of the text
    // varies with the date format.
    const char* year;
};

class ModifiedRowTest : public PictureInfoTest, public ::testing::WithParamInterface<DateCase> {};

// The file gets its date before the layout is opened, so the date travels through the host's
// import into the record, as it would for a real picture.
TEST_P(ModifiedRowTest, ShowsTheDateOrThatItIsUnknown)
{
    std::filesystem::path file = pictures() / "dated.tif";
    std::filesystem::copy_file(pictures() / "rgb-300dpi.tif", file);
    // Access time first, then modification time, which is the one shown.
    struct timespec times[2] = {{GetParam().unixTime, 0}, {GetParam().unixTime, 0}};
    struct stat status;
    // The time is read back because setting it can succeed while the file system stores something
    // else. In that case the test is skipped, as it would be testing another date.
    if (::utimensat(AT_FDCWD, file.c_str(), times, 0) != 0 || ::stat(file.c_str(), &status) != 0 ||
        status.st_mtime != GetParam().unixTime)
        GTEST_SKIP() << "the temporary folder's file system cannot hold the date";
    collect(R"({"file": "pictures/dated.tif"})");
    std::string row = Row(G_INFO.modifiedText);
    if (GetParam().row.empty()) {
        EXPECT_NE(row.find(GetParam().year), std::string::npos) << row;
        EXPECT_NE(G_INFO.modifiedDate, 0u);
    } else {
        // A date that cannot be held is recorded as 0 but shown as " ? ". That differs from a
        // picture with no date, which also has 0 but keeps the empty row.
        EXPECT_EQ(row, GetParam().row);
        EXPECT_EQ(G_INFO.modifiedDate, 0u);
    }
    // Zero seconds formatted as a date would read 1 January 1904, so this year in the row means an
    // unusable date was formatted after all.
    EXPECT_EQ(row.find("1904"), std::string::npos) << row;
}

INSTANTIATE_TEST_SUITE_P(
    Dates, ModifiedRowTest,
    ::testing::Values(DateCase{"June2100", 4115404800, kUnknown, ""},   // 2100-06-01
                      DateCase{"Year1902", -2145916800, kUnknown, ""},  // 1902-01-01
                      DateCase{"January2040", 2209032000, "", "2040"},  // 2040-01-01 12:00
                      DateCase{"July1969", -14182940, "", "1969"}),     // 1969-07-20
    zptest::CaseName());

// A picture with no date (never imported) shows the empty-row text.
TEST_F(PictureInfoTest, ADateOfZeroShowsTheEmptyRow)
{
    // This first collection is needed to have a host with an open picture whose date can then be
    // taken away.
    collect(R"({"file": "pictures/rgb-300dpi.tif"})");
    picture().modificationDate = 0;
    // Without the refill the second collection could leave rows from the first one and still look
    // right.
    std::memset(&G_INFO, 0xA5, sizeof G_INFO);
    gather();
    EXPECT_EQ(Row(G_INFO.modifiedText), kEmpty);
    EXPECT_EQ(G_INFO.modifiedDate, 0u);
}

TEST_F(PictureInfoTest, AFileNoApplicationOpensSaysSo)
{
    collect(R"({"file": "pictures/rgb.gif"})");
    EXPECT_EQ(Row(G_INFO.applicationName), "No application found");
    // The spec must be cleared, not merely left alone: the record was full of 0xA5 before the
    // collection.
    EXPECT_EQ(G_INFO.applicationSpec.vRefNum, 0);
    EXPECT_EQ(G_INFO.applicationSpec.name[0], 0);
    EXPECT_FALSE(G_INFO.fileUnreachable) << "collection goes on";
    EXPECT_EQ(Row(G_INFO.formatText), "GIF");
}

TEST_F(PictureInfoTest, TheEmbeddedProfileNamesItself)
{
    collect(R"({"file": "pictures/profiled.tif"})");
    // The name comes out of the profile inside the file; neither the file's name nor the layout
    // mentions it.
    EXPECT_EQ(Row(G_INFO.colourProfileName), "Zorvane Test sRGB v4");
}

TEST_F(PictureInfoTest, APictureWithoutAFileOnDisk)
{
    collect(R"({"pasted": {"width": 144, "height": 72}, "scale": [50, 25]})");
    EXPECT_TRUE(G_INFO.isNoDiskPicture);
    EXPECT_EQ(Row(G_INFO.fileName), "Embedded picture");
    EXPECT_EQ(Row(G_INFO.formatText), "PICT");
    // Two different scales are both written, across first. Equal scales are shown once, as the
    // "100%" of other tests shows.
    EXPECT_EQ(Row(G_INFO.scaleText), "50% x 25%");
    EXPECT_EQ(G_INFO.pictureBounds.top, 0);
    EXPECT_EQ(G_INFO.pictureBounds.left, 0);
    // The bounds are those of the unscaled picture: 72 and 144 points although the scale is 50% by
    // 25%.
    EXPECT_EQ(G_INFO.pictureBounds.bottom, Long2Fix(72));
    EXPECT_EQ(G_INFO.pictureBounds.right, Long2Fix(144));
    // Having no file is a normal state for a pasted picture, so the rows that describe a file are
    // empty and not " ? ".
    for (const unsigned char* row :
         {G_INFO.filePath, G_INFO.fileSizeText, G_INFO.modifiedText, G_INFO.colourModeText,
          G_INFO.resolutionText, G_INFO.effectiveResolutionText, G_INFO.applicationName,
          G_INFO.colourProfileName})
        EXPECT_EQ(Row(row), kEmpty);
    EXPECT_FALSE(G_INFO.fileInfoMissing || G_INFO.fileUnreachable);
}

TEST_F(PictureInfoTest, AMissingPictureShowsUpToItsFormat)
{
    // Kind 1: the file is not there; the host still knew its type.
    collect(R"({"file": "pictures/gone.tif", "override": {"fileType": "TIFF"}})");
    // The same kind that a file deleted after the import gets, see kPictureKindMissing below.
    EXPECT_EQ(G_INFO.pictureKind, 1);
    EXPECT_TRUE(G_INFO.fileInfoMissing);
    EXPECT_EQ(Row(G_INFO.fileName), "gone.tif");
    EXPECT_NE(Row(G_INFO.filePath), kEmpty);
    EXPECT_EQ(Row(G_INFO.formatText), "TIFF");
    // The profile row differs from the others: no flag makes CleanUpRowFields cover it, as
    // EachFlagCoversItsRows shows, so GetPictureInfo has to write its " ? " itself.
    for (const unsigned char* row :
         {G_INFO.fileSizeText, G_INFO.colourProfileName, G_INFO.colourModeText,
          G_INFO.resolutionText, G_INFO.effectiveResolutionText, G_INFO.applicationName,
          G_INFO.plateCountText, G_INFO.secondPlateCountText})
        EXPECT_EQ(Row(row), kUnknown);
}

TEST_F(PictureInfoTest, AMissingPictureOfUnknownTypeKeepsTheFormatRowEmpty)
{
    // Type 0 and no Finder info to fall back on: no four NUL characters.
    collect(R"({"file": "pictures/gone.tif"})");
    EXPECT_EQ(G_INFO.pictureKind, 1);
    // A type of 0 turned into text would give four NUL characters, which look like an empty row
    // but have length 4.
    EXPECT_EQ(Row(G_INFO.formatText), kEmpty);
}

TEST_F(PictureInfoTest, HostFileTypeZeroShowsTheFinderTypesFourCharacters)
{
    // The Finder's type of a GIF file is 'GIFf'; no format name is looked up
    // for it, and no format branch applies.
    collect(R"({"file": "pictures/rgb.gif", "override": {"fileType": 0}})");
    // The name "GIF" would mean that the Finder's type had been taken through the host's format
    // names.
    EXPECT_EQ(Row(G_INFO.formatText), "GIFf");
    EXPECT_EQ(Row(G_INFO.colourModeText), kEmpty);
}

// The Finder type the file system keeps for the file, as FSpSetFInfo set it.
bool SetFinderType(const std::filesystem::path& file, OSType type)
{
    // Returns false when any step fails, which the callers take as a file system without Finder
    // info and skip the test.
    FSSpec spec;
    // The existing info is read first and written back with only the type changed, so the file's
    // other Finder fields are kept.
    FInfo info = {};
    if (macsys::FSSpecFromPosixPath(file.string(), &spec) != noErr ||
        FSpGetFInfo(&spec, &info) != noErr)
        return false;
    info.fdType = type;
    return FSpSetFInfo(&spec, &info) == noErr;
}

TEST_F(PictureInfoTest, HostFileTypeZeroTakesTheTypeTheFileSystemKeeps)
{
    if (!SetFinderType(pictures() / "rgb.gif", FOUR_CHAR_CODE("GIF ")))
        GTEST_SKIP() << "the temporary folder's file system keeps no Finder info";
    collect(R"({"file": "pictures/rgb.gif", "override": {"fileType": 0}})");
    // The trailing blank belongs to the four-character code. It tells this stored type apart from
    // both the format name "GIF" and the 'GIFf' shown when no type was set.
    EXPECT_EQ(Row(G_INFO.formatText), "GIF ");
}

TEST_F(PictureInfoTest, NoTypeFromHostOrFinderKeepsTheFormatRowEmpty)
{
    if (!SetFinderType(pictures() / "rgb.gif", 0))
        GTEST_SKIP() << "the temporary folder's file system keeps no Finder info";
    collect(R"({"file": "pictures/rgb.gif", "override": {"fileType": 0}})");
    EXPECT_EQ(Row(G_INFO.formatText), kEmpty) << "no four NUL characters";
    // An unknown type empties the format row only; the file itself is still there to be measured.
    EXPECT_NE(Row(G_INFO.fileSizeText), kEmpty);
}

// The host answers the picture's kind from the file as it is now: a file
// removed since the import makes the picture Missing, whose file details are
// not shown.
TEST_F(PictureInfoTest, AFileGoneSinceImportIsMissing)
{
    makeHost();
    collect(R"({"file": "pictures/rgb-300dpi.tif"})");
    EXPECT_EQ(G_INFO.pictureKind, 0);
    // Removed while the layout stays open, so what the host learned at import is still known and
    // only the file is gone.
    std::filesystem::remove(pictures() / "rgb-300dpi.tif");
    gather();
    EXPECT_EQ(G_INFO.pictureKind, kPictureKindMissing);
    EXPECT_TRUE(G_INFO.fileInfoMissing);
    // Name, format and date survive because they do not need the file any more. The rows checked
    // in the loop do need it and become unknown.
    EXPECT_EQ(Row(G_INFO.fileName), "rgb-300dpi.tif");
    EXPECT_EQ(Row(G_INFO.formatText), "TIFF");
    EXPECT_NE(Row(G_INFO.modifiedText), kEmpty);
    for (const unsigned char* row :
         {G_INFO.fileSizeText, G_INFO.colourModeText, G_INFO.resolutionText,
          G_INFO.effectiveResolutionText, G_INFO.applicationName, G_INFO.colourProfileName})
        EXPECT_EQ(Row(row), kUnknown);
}

// A file changed since the import makes the picture Modified.
TEST_F(PictureInfoTest, AFileChangedSinceImportIsModified)
{
    makeHost();
    collect(R"({"file": "pictures/rgb-300dpi.tif"})");
    // The replacement has different contents under the same name, so the path alone could not
    // reveal the change.
    std::filesystem::copy_file(Fixture("inspect", "gray-118ppcm.tif"),
                               pictures() / "rgb-300dpi.tif",
                               std::filesystem::copy_options::overwrite_existing);
    gather();
    EXPECT_EQ(G_INFO.pictureKind, xthost::kPictureKindModified);
}

TEST_F(PictureInfoTest, AFileTheHostCannotReachIsNotReachable)
{
    collect(R"({"file": "pictures/rgb-300dpi.tif", "override": {"available": false}})");
    // The file does exist in the pictures folder. The host's answer decides, and the plug-in does
    // not try the disk on its own.
    EXPECT_TRUE(G_INFO.fileUnreachable);
    EXPECT_EQ(Row(G_INFO.colourModeText), kUnknown);
}

TEST_F(PictureInfoTest, AnUnlinkedPictureShowsScaleAndBoundsOnly)
{
    collect(R"({"file": "pictures/rgb-300dpi.tif", "scale": 80, "override": {"linked": false}})");
    EXPECT_EQ(Row(G_INFO.scaleText), "80%");
    // Still 7.2 points at a scale of 80%: the bounds are not multiplied by the scale.
    EXPECT_EQ(G_INFO.pictureBounds.right, X2Fix(7.2));
    EXPECT_EQ(Row(G_INFO.filePath), kEmpty);
    EXPECT_EQ(Row(G_INFO.fileName), kEmpty);
    EXPECT_EQ(Row(G_INFO.formatText), kEmpty);
    // Not linked is a state of its own. It raises none of these flags, so clean-up leaves the rows
    // empty instead of turning them into " ? ".
    EXPECT_FALSE(G_INFO.fileInfoMissing || G_INFO.fileUnreachable || G_INFO.isNoDiskPicture);
}

TEST_F(PictureInfoTest, AnEmptyBoxShowsItsScaleOnly)
{
    collect("");
    EXPECT_EQ(Row(G_INFO.scaleText), "100%");
    EXPECT_EQ(Row(G_INFO.fileName), kEmpty);
    // Nothing of a picture shown before stays: no bounds, no file.
    EXPECT_EQ(G_INFO.pictureBounds.top | G_INFO.pictureBounds.left | G_INFO.pictureBounds.bottom |
                  G_INFO.pictureBounds.right,
              0);
    // A zeroed ref is the sign for no file. Any byte left from the 0xA5 fill would make the
    // comparison fail.
    FSRef none = {};
    EXPECT_EQ(std::memcmp(&G_INFO.fileRef, &none, sizeof none), 0);
    EXPECT_EQ(G_INFO.pictureKind, 0);
}

TEST_F(PictureInfoTest, AModifiedPictureKeepsItsKind)
{
    collect(R"({"file": "pictures/rgb-300dpi.tif", "override": {"kind": 2}})");
    EXPECT_EQ(G_INFO.pictureKind, 2);
    // Only a missing file stops the details from being read; for this kind the colour mode is
    // still taken from the file.
    EXPECT_EQ(Row(G_INFO.colourModeText), "RGB");
}

struct SizeCase {
    const char* name;
    std::uintmax_t bytes;
    const char* text;
};

// Each size case gets its own copy of the picture to enlarge, so no fixture changes its length.
class FileSizeTest : public PictureInfoTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(FileSizeTest, KilobytesUpTo10490880BytesMegabytesAbove)
{
    // A real TIFF, made larger: what follows its strips is never read.
    std::filesystem::copy_file(pictures() / "rgb-300dpi.tif", pictures() / "large.tif");
    // The added part reads as zero bytes. The header and strips stay where they were, so the file
    // remains a readable TIFF of the wanted length.
    std::filesystem::resize_file(pictures() / "large.tif", GetParam().bytes);
    collect(R"({"file": "pictures/large.tif"})");
    EXPECT_EQ(G_INFO.fileSize, GetParam().bytes);
    EXPECT_EQ(Row(G_INFO.fileSizeText), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Boundary, FileSizeTest,
                         ::testing::Values(SizeCase{"Exactly10490880", 10490880, "10245 KB"},
                                           SizeCase{"OneByteMore", 10490881, "10 MB"},
                                           SizeCase{"OneMegabyte", 1048576, "1024 KB"},
                                           SizeCase{"TwentyMegabytes", 20 * 1048576 + 5, "20 MB"}),
                         zptest::CaseName());

TEST_F(PictureInfoTest, NoDiskPictureNeedsAPictureBox)
{
    makeHost();
    xthost::LayoutError error;
    auto layout = xthost::ParseLayout(
        R"({"layout": 1, "spreads": [{"boxes": [{"id": 2, "type": "text"},
            {"id": 3, "type": "picture", "picture": {"pasted": {"width": 5, "height": 5}}},
            {"id": 4, "type": "picture", "picture": {"file": "pictures/rgb.gif"}},
            {"id": 5, "type": "picture"}]}]})",
        temp().path() / "layout.json", &error);
    ASSERT_TRUE(layout) << error.message();
    host().openLayout(std::move(*layout));
    ASSERT_TRUE(startLinked());
    // One box for each way the answer can come out: a text box, a pasted picture, a picture with a
    // file, an empty picture box and an ID that no box has. Only the pasted picture counts, and an
    // unknown ID must give false rather than fail.
    EXPECT_FALSE(IsNoDiskPicture(2));
    EXPECT_TRUE(IsNoDiskPicture(3));
    EXPECT_FALSE(IsNoDiskPicture(4));
    EXPECT_FALSE(IsNoDiskPicture(5));
    EXPECT_FALSE(IsNoDiskPicture(99));
}

TEST_F(PictureInfoTest, TheHostIsAskedInTheOrderOfTheSteps)
{
    // The recording host has to exist before collect, which would otherwise make an ordinary one.
    makeHost(zptest::WithCallRecord());
    collect(R"({"file": "pictures/rgb-300dpi.tif"})");
    std::vector<std::string> order;
    // Opening the layout and starting the plug-in also call the host. Everything before the first
    // XTGetBoxRecord is passed over, since the collection begins with that call.
    bool started = false;
    for (const auto& call : host().log().calls()) {
        started = started || call.operation == "XTGetBoxRecord";
        // The three excluded calls fetch or release text and say nothing about the order of the
        // steps. Operations whose names do not start with XT are left out too.
        if (started && call.operation.rfind("XT", 0) == 0 &&
            call.operation != "XTGetResourceString" && call.operation != "XTDisposeString" &&
            call.operation != "XTCopyCFString")
            order.push_back(call.operation);
    }
    // The whole list is compared, repeats included, so XTFileIsLinked has to appear twice. Two
    // pairs must stay balanced when steps are moved: XTNewMutableStringCopy with
    // XTDisposeMutableString, and XTGetPictureFile with the XTReleaseFile that ends the list.
    std::vector<std::string> expected = {"XTGetBoxRecord",          "XTGetPictureKind",
                                         "XTIsPictureBox",          "XTGetPictureLinkInfo",
                                         "XTGetBoxPicture",         "XTIsPictureEmpty",
                                         "XTGetPictureBounds",      "XTGetPictureFile",
                                         "XTFileIsLinked",          "XTGetFilePath",
                                         "XTNewMutableStringCopy",  "XTReduceToFileName",
                                         "XTMutableStringAsString", "XTDisposeMutableString",
                                         "XTGetPictureModDate",     "XTGetPictureFileType",
                                         "XTGetFileInfo",           "XTFileIsLinked",
                                         "XTFileIsAvailable",       "XTGetFileFSRef",
                                         "XTFSRefIsValid",          "XTReleaseFile"};
    EXPECT_EQ(order, expected);
}

// ---- Field formatting --------------------------------------------------------

TEST(CleanUpRowFieldsTest, EachFlagCoversItsRows)
{
    // Pointers to members let one loop raise a flag and check its rows without a block of code per
    // flag. `rows` lists what the flag covers; isNoDiskPicture is in the table to show that it
    // covers nothing.
    struct Case {
        const char* name;
        Boolean picinfo::*flag;
        std::vector<PictureInfoRow picinfo::*> rows;
    } cases[] = {
        {"fileInfoMissing",
         &picinfo::fileInfoMissing,
         {&picinfo::fileSizeText, &picinfo::colourModeText, &picinfo::resolutionText,
          &picinfo::effectiveResolutionText, &picinfo::applicationName, &picinfo::plateCountText,
          &picinfo::secondPlateCountText}},
        {"fileUnreachable",
         &picinfo::fileUnreachable,
         {&picinfo::colourModeText, &picinfo::resolutionText, &picinfo::effectiveResolutionText,
          &picinfo::applicationName, &picinfo::plateCountText, &picinfo::secondPlateCountText}},
        {"colourModeUnknown", &picinfo::colourModeUnknown, {&picinfo::colourModeText}},
        {"resolutionUnknown",
         &picinfo::resolutionUnknown,
         {&picinfo::resolutionText, &picinfo::effectiveResolutionText}},
        {"isNoDiskPicture", &picinfo::isNoDiskPicture, {}},
    };
    // Every row checked for each flag, covered or not, so a flag that reaches too far is caught as
    // well. The modified, format, scale and profile rows are not covered by any flag. A new row
    // must be added here to be checked at all.
    std::vector<PictureInfoRow picinfo::*> all = {
        &picinfo::fileSizeText,    &picinfo::modifiedText,     &picinfo::formatText,
        &picinfo::colourModeText,  &picinfo::resolutionText,   &picinfo::effectiveResolutionText,
        &picinfo::applicationName, &picinfo::plateCountText,   &picinfo::secondPlateCountText,
        &picinfo::scaleText,       &picinfo::colourProfileName};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zeroed for each case, so the flag under test is the only one raised.
        picinfo info = {};
        // The first byte is the Pascal length. The hex escape ends by itself because 'v' is not a
        // hex digit; a text starting with a to f would be swallowed into the escape.
        for (auto row : all)
            SetRow(info.*row, reinterpret_cast<const unsigned char*>("\x05value"));
        SetRow(info.filePath, reinterpret_cast<const unsigned char*>("\x04path"));
        info.*(c.flag) = true;
        CleanUpRowFields(&info);
        for (auto row : all) {
            bool covered = std::find(c.rows.begin(), c.rows.end(), row) != c.rows.end();
            EXPECT_EQ(Row(info.*row), covered ? kUnknown : "value");
        }
        // The path is known even for a file that cannot be found or reached, so no flag may
        // replace it.
        EXPECT_EQ(Row(info.filePath), "path");
    }
}

TEST(FieldFormattingTest, FourCharacterCodesAndFixedValues)
{
    Str255 text;
    MyOSTypeToString(FOUR_CHAR_CODE("TIFF"), text);
    EXPECT_EQ(Row(text), "TIFF");
    MyOSTypeToString(FOUR_CHAR_CODE("8BPS"), text);
    EXPECT_EQ(Row(text), "8BPS");
    // The length is checked apart from the text: a code is always four characters, whatever they
    // are.
    EXPECT_EQ(text[0], 4);
    // The upper 16 bits are the whole part and the lower 16 the fraction: 0x18000 is 98304, and
    // 98304 / 65536 = 1.5. The smallest step, 1 / 65536, is exact in a double, so plain equality
    // is right for all three values.
    EXPECT_EQ(FixedToFloat64(0x00018000), 1.5);
    EXPECT_EQ(FixedToFloat64(-0x00010000), -1.0);
    EXPECT_EQ(FixedToFloat64(1), 1.52587890625e-5);
}

TEST_F(PictureInfoTest, RowsAreCutToFit)
{
    ASSERT_TRUE(startLinked());  // rows are joined by the host's string operations
    PictureInfoRow row;
    Str255 longText;
    // The longest text a Pascal string can hold, one character more than a row has room for.
    longText[0] = 255;
    std::memset(longText + 1, 'a', 255);
    SetRow(row, longText);
    // A row holds 254 characters after its length byte, so the last 'a' is dropped and the length
    // says 254, not 255.
    EXPECT_EQ(row[0], 254);
    // Appending to a full row must change neither the length nor the last character. Writing past
    // index 254 would run into whatever follows the row.
    AppendToRow(row, reinterpret_cast<const unsigned char*>("\x03xyz"));
    EXPECT_EQ(row[0], 254);
    EXPECT_EQ(row[254], 'a');
    Str255 path;
    // The limit comes from the size of the target: a Str255 takes the 255 characters that the
    // shorter row had to cut.
    SetRow(path, longText);
    EXPECT_EQ(path[0], 255);
}

// ---- Dimensions ----------------------------------------------------------------

struct DimensionsCase {
    const char* name;
    // The value stored in the preferences for the unit menu. 0 means the document's own units.
    SInt32 units;
    const char* text;
};

// The fixture is needed because the text is made from the collected record and the preferences,
// not from arguments.
class DimensionsTest : public PictureInfoTest,
                       public ::testing::WithParamInterface<DimensionsCase> {};

TEST_P(DimensionsTest, WritesWidthAndHeightInTheChosenUnit)
{
    // 396 x 288 points: 5.5 x 4 inches. The document's units are
    // millimetres across and inches down.
    collect(R"({"pasted": {"width": 396, "height": 288}})");
    Str255 text;
    MakeDimensionsText(GetParam().units, text);
    EXPECT_EQ(Row(text), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Units, DimensionsTest,
                         ::testing::Values(DimensionsCase{"DocumentUnits", 0, "139.7 mm x 4\""},
                                           DimensionsCase{"Inches", 2, "5.5\" x 4\""},
                                           DimensionsCase{"MillimetresOnce", 3, "139.7 x 101.6 mm"},
                                           DimensionsCase{"CentimetresOnce", 4, "13.97 x 10.16 cm"},
                                           DimensionsCase{"PointsOnce", 5, "396 x 288 pt"},
                                           DimensionsCase{"Picas", 6, "33p x 24p"},
                                           // No row gives these: the document's units are shown.
                                           DimensionsCase{"TheSeparatorRow", 1, "139.7 mm x 4\""},
                                           DimensionsCase{"PastTheLastRow", 7, "139.7 mm x 4\""},
                                           DimensionsCase{"Negative", -3, "139.7 mm x 4\""}),
                         zptest::CaseName());

TEST_F(PictureInfoTest, TheDimensionsGoIntoItem24OfThePictureWindow)
{
    collect(R"({"file": "pictures/rgb-300dpi.tif"})");
    G_USERPREFS.dimensionUnits = 5;

    // A window procedure that shows the picture window's description and
    // writes the dimensions when it opens.
    static constexpr UInt32 kCode = 0x7FFF0001;
    xthost::Registration registration{kCode,
                                      [](void* record) -> XTResult {
                                          auto* message = static_cast<xdwapparamrec*>(record);
                                          if (message->message == kXDMsgDescribeWindow) {
                                              auto* request = reinterpret_cast<xdwindowrequest*>(
                                                  message->param);
                                              request->windowID = 23334;
                                              request->resSpec = G_ResSpecRef;
                                              message->result = 1;  // described
                                          } else if (message->message == kXDMsgOpened) {
                                              HandleDimensionsUnitsChange();
                                              G_USERPREFS.dimensionUnits = 3;
                                              HandleDimensionsUnitsChange();
                                          }
                                          return kXTSuccess;
                                      },
                                      7, 200};
    host().lifecycle().addRegistration(registration);
    std::string shown;
    SInt32 flags = 0;
    xthost::FunctionDriver driver;
    driver.on(23334, [&](xthost::DialogSession& window) {
        shown = window.text(24);
        flags = window.item(24)->shownTextFlags();
        window.close();
    });
    host().workspace().dialogs().setDriver(&driver);
    EXPECT_EQ(host().workspace().dialogs().run(kCode), 0);
    host().workspace().dialogs().setDriver(nullptr);
    // 7.2 x 4.8 points in millimetres, written the second time over the first.
    EXPECT_EQ(shown, "2.54 x 1.693 mm");
    EXPECT_EQ(flags, 128);
}

}  // namespace
