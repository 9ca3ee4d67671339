// Previews made at import: every format with pixels gets one (red at the
// top, blue at the bottom for the red-blue gradients of the fixtures),
// formats without pixels get none, and large pictures are reduced to at
// most 512 pixels a side by averaging.
#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "host/PictureImport.h"
#include "support/CaseName.h"
#include "support/TempDir.h"

namespace {

std::filesystem::path Fixture(const std::string& name)
{
    return std::filesystem::path(ZP_FIXTURES_DIR) / name;
}

struct Colour {
    unsigned red, green, blue;
};

Colour PixelOf(const xthost::PreviewPixels& preview, std::uint32_t x, std::uint32_t y)
{
    std::uint32_t argb = preview.argb[std::size_t(y) * preview.width + x];
    EXPECT_EQ(argb >> 24, 0xFFu) << "previews are opaque";
    return {(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF};
}

std::shared_ptr<const xthost::PreviewPixels> PreviewOf(const std::filesystem::path& file)
{
    std::string error;
    auto picture = xthost::ImportPictureFile(file, &error);
    EXPECT_TRUE(picture) << error;
    return picture && picture->preview ? picture->preview->pixels() : nullptr;
}

enum class Look { redToBlue, whiteToBlack, blackAndWhite };

struct FormatCase {
    const char* name;
    const char* file;
    std::uint32_t width, height;
    Look look;
};

const FormatCase kFormatCases[] = {
    {"TIFF", "inspect/rgb-300dpi.tif", 30, 20, Look::redToBlue},
    {"TIFFWithLZW", "inspect/rgb-300dpi-lzw.tif", 30, 20, Look::redToBlue},
    {"TIFFGrey", "inspect/gray-118ppcm.tif", 24, 16, Look::whiteToBlack},
    {"TIFFGroup4", "readers/im-bilevel-g4-nores.tif", 0, 0, Look::blackAndWhite},
    {"TIFFPalette", "readers/tiffcp-palette-packbits.tif", 0, 0, Look::redToBlue},
    {"TIFFWithJPEG", "readers/tiffcp-jpeg-300dpi-be.tif", 0, 0, Look::redToBlue},
    {"TIFFCMYK", "readers/im-cmyk-zip-72dpi.tif", 0, 0, Look::redToBlue},
    {"JPEG", "inspect/gray-200dpi.jpg", 30, 20, Look::whiteToBlack},
    {"JPEGCMYK", "inspect/cmyk-300dpi.jpg", 30, 20, Look::redToBlue},
    {"PNGPalette", "inspect/rgb-150dpi.png", 30, 20, Look::redToBlue},
    {"PhotoshopComposite", "inspect/rgb-72.9dpi.psd", 30, 20, Look::redToBlue},
    {"EPSWithTIFFPreview", "inspect/dosbinary-preview.eps", 0, 0, Look::redToBlue},
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, HasAPreviewThatLooksLikeThePicture)
{
    const FormatCase& c = GetParam();
    auto preview = PreviewOf(Fixture(c.file));
    ASSERT_TRUE(preview);
    if (c.width != 0) {
        EXPECT_EQ(preview->width, c.width);
        EXPECT_EQ(preview->height, c.height);
    }
    ASSERT_EQ(preview->argb.size(), std::size_t(preview->width) * preview->height);
    Colour top = PixelOf(*preview, 0, 0);
    Colour bottom = PixelOf(*preview, 0, preview->height - 1);
    switch (c.look) {
    case Look::redToBlue:
        EXPECT_GT(top.red, 180u);
        EXPECT_LT(top.blue, 80u);
        EXPECT_GT(bottom.blue, 180u);
        EXPECT_LT(bottom.red, 80u);
        break;
    case Look::whiteToBlack:
        EXPECT_GT(top.red + top.green + top.blue, 3 * 200u);
        EXPECT_LT(bottom.red + bottom.green + bottom.blue, 3 * 60u);
        break;
    case Look::blackAndWhite: {
        bool black = false, white = false;
        for (std::uint32_t argb : preview->argb) {
            black |= (argb & 0xFFFFFF) == 0;
            white |= (argb & 0xFFFFFF) == 0xFFFFFF;
        }
        EXPECT_TRUE(black && white);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FormatTest, ::testing::ValuesIn(kFormatCases), zptest::CaseName());

TEST(PreviewTest, PicturesWithoutPixelsHaveNone)
{
    // PostScript without a TIFF preview; GIF and PICT, which the host does
    // not decode.
    for (const char* file : {"readers/pillow-rgb-30x20.eps", "inspect/rgb.gif", "inspect/rgb.pict"})
        EXPECT_EQ(PreviewOf(Fixture(file)), nullptr) << file;
}

// Writes a PNG of `width` x `height`: left half red, right half blue, and
// its top row white.
std::filesystem::path WritePNG(const zptest::TempDir& temp, const std::string& name, int width,
                               int height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, width / 2.0, height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, width / 2.0, 0, width / 2.0, height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, width, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::filesystem::path file = temp.path() / name;
    EXPECT_EQ(cairo_surface_write_to_png(surface, file.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    return file;
}

struct SizeCase {
    const char* name;
    int width, height;
    std::uint32_t previewWidth, previewHeight;
};

const SizeCase kSizeCases[] = {
    {"Landscape", 2048, 1536, 512, 384},
    {"Portrait", 1000, 2000, 256, 512},
    {"ExactlyTheLargestSide", 512, 100, 512, 100},
    {"OneAboveIt", 513, 2, 512, 2},
    // A side never shrinks to nothing.
    {"NarrowStrip", 2, 3000, 1, 512},
};

class SizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTest, LargePicturesAreReducedToTheLargestSide)
{
    const SizeCase& c = GetParam();
    zptest::TempDir temp;
    auto preview = PreviewOf(WritePNG(temp, "large.png", c.width, c.height));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->width, c.previewWidth);
    EXPECT_EQ(preview->height, c.previewHeight);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeTest, ::testing::ValuesIn(kSizeCases), zptest::CaseName());

TEST(PreviewTest, ReducingAveragesThePixelsItJoins)
{
    // 2048 x 8 becomes 512 x 2: each preview pixel is four columns of four
    // rows, the first row of which is white.
    zptest::TempDir temp;
    auto preview = PreviewOf(WritePNG(temp, "wide.png", 2048, 8));
    ASSERT_TRUE(preview);
    ASSERT_EQ(preview->height, 2u);
    Colour topLeft = PixelOf(*preview, 0, 0);
    EXPECT_EQ(topLeft.red, 255u);
    EXPECT_EQ(topLeft.green, 64u);  // (255 + 0 + 0 + 0) / 4, rounded
    EXPECT_EQ(topLeft.blue, 64u);
    Colour bottomRight = PixelOf(*preview, 511, 1);
    EXPECT_EQ(bottomRight.red, 0u);
    EXPECT_EQ(bottomRight.blue, 255u);
}

// A bilevel TIFF of `side` x `side` white pixels in Group 4, one row a strip:
// each strip is the one code of a white row (vertical mode 0, the bit 1),
// so the file stays small however many pixels it claims. With
// `stripsPastTheEnd` every strip offset lies beyond the end of the file: the
// header is sound, the pixels cannot be read.
std::string WhiteGroup4TIFF(std::uint32_t side, bool stripsPastTheEnd = false)
{
    std::string bytes;
    auto put16 = [&](std::uint16_t v) {
        bytes.push_back(char(v & 0xFF));
        bytes.push_back(char(v >> 8));
    };
    auto put32 = [&](std::uint32_t v) {
        put16(std::uint16_t(v & 0xFFFF));
        put16(std::uint16_t(v >> 16));
    };
    const std::uint32_t entries = 9, directory = 8;
    const std::uint32_t offsets = directory + 2 + entries * 12 + 4;
    const std::uint32_t counts = offsets + side * 4, data = counts + side * 4;
    bytes += "II";
    put16(42);
    put32(directory);
    put16(entries);
    auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                     std::uint32_t value) {
        put16(tag);
        put16(type);
        put32(count);
        put32(value);  // a SHORT sits in the low half, as little-endian files keep it
    };
    entry(256, 4, 1, side);        // ImageWidth
    entry(257, 4, 1, side);        // ImageLength
    entry(258, 3, 1, 1);           // BitsPerSample 1
    entry(259, 3, 1, 4);           // Compression: CCITT Group 4
    entry(262, 3, 1, 0);           // PhotometricInterpretation: white is zero
    entry(273, 4, side, offsets);  // StripOffsets
    entry(277, 3, 1, 1);           // SamplesPerPixel 1
    entry(278, 4, 1, 1);           // RowsPerStrip 1
    entry(279, 4, side, counts);   // StripByteCounts
    put32(0);                      // no further directory
    for (std::uint32_t i = 0; i < side; ++i)
        put32(data + i + (stripsPastTheEnd ? 2 * side : 0));
    for (std::uint32_t i = 0; i < side; ++i)
        put32(1);
    bytes.append(side, char(0x80));  // V0, then padding
    return bytes;
}

TEST(PreviewTest, APictureOfTooManyPixelsImportsWithoutAPreview)
{
    zptest::TempDir temp;
    auto small = PreviewOf(temp.write("small.tif", WhiteGroup4TIFF(2048)));
    ASSERT_TRUE(small) << "the file is sound";
    EXPECT_EQ(small->width, 512u);
    EXPECT_EQ(PixelOf(*small, 100, 100).red, 255u);
    // 16400 x 16400 is more than 2^28 pixels: 150 KB that would decode for
    // seconds are not decoded.
    std::string error;
    auto large = xthost::ImportPictureFile(temp.write("large.tif", WhiteGroup4TIFF(16400)), &error);
    ASSERT_TRUE(large) << error;
    EXPECT_EQ(large->pixelWidth, 16400u);
    EXPECT_EQ(large->preview, nullptr);
}

TEST(PreviewTest, ACutFileImportsWithoutAPreview)
{
    // The header is whole, the pixels are not: the picture imports (its
    // size is known) but has nothing to show.
    zptest::TempDir temp;
    std::string bytes = zptest::ReadFile(Fixture("inspect/rgb-72.9dpi.psd"));
    ASSERT_GT(bytes.size(), 200u);
    std::filesystem::path cut = temp.write("cut.psd", bytes.substr(0, bytes.size() - 100));
    std::string error;
    auto picture = xthost::ImportPictureFile(cut, &error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->pixelWidth, 30u);
    EXPECT_EQ(picture->preview, nullptr);
}

// What becomes of a small TIFF's file between its import and the first
// look at its preview's pixels, which are decoded only then.
enum class Afterwards { nothing, rewritten, removed, cut };

struct LaterCase {
    const char* name;
    Afterwards afterwards;
    bool stripsPastTheEnd;  // a picture whose pixels cannot be read
    std::uint32_t width;    // the preview's size, known from the import
    bool white;             // pixels decoded, white; else none
};

const LaterCase kLaterCases[] = {
    {"Unchanged", Afterwards::nothing, false, 64, true},
    // The pixels come from the bytes the import read: what happens to the
    // file afterwards does not reach them.
    {"Rewritten", Afterwards::rewritten, false, 64, true},
    {"Removed", Afterwards::removed, false, 64, true},
    {"Cut", Afterwards::cut, false, 64, true},
    // The header promised a preview; its strips turn out unreadable when it
    // is decoded: the preview keeps its size and has no pixels.
    {"StripsUnreadable", Afterwards::nothing, true, 64, false},
};

class LaterTest : public ::testing::TestWithParam<LaterCase> {};

TEST_P(LaterTest, APreviewDecodedLateShowsTheFileAsImported)
{
    const LaterCase& c = GetParam();
    zptest::TempDir temp;
    const std::string bytes = WhiteGroup4TIFF(64, c.stripsPastTheEnd);
    const std::filesystem::path file = temp.write("late.tif", bytes);
    std::string error;
    auto picture = xthost::ImportPictureFile(file, &error);
    ASSERT_TRUE(picture) << error;
    ASSERT_TRUE(picture->preview) << "the header passes every check made before decoding";
    const xthost::Preview& preview = *picture->preview;
    EXPECT_FALSE(preview.decoded()) << "a small file's pixels wait until they are asked for";
    switch (c.afterwards) {
    case Afterwards::nothing: break;
    case Afterwards::rewritten:
        temp.write("late.tif", zptest::ReadFile(Fixture("inspect/rgb-300dpi-lzw.tif")));
        break;
    case Afterwards::removed: std::filesystem::remove(file); break;
    case Afterwards::cut: std::filesystem::resize_file(file, 10); break;
    }
    EXPECT_EQ(preview.width(), c.width);
    EXPECT_EQ(preview.height(), c.width);
    auto pixels = preview.pixels();
    EXPECT_TRUE(preview.decoded());
    if (!c.white) {
        EXPECT_EQ(pixels, nullptr);
        EXPECT_EQ(preview.pixels(), nullptr) << "asked again, still none";
        return;
    }
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, c.width);
    EXPECT_EQ(pixels->height, c.width);
    for (std::uint32_t argb : pixels->argb)
        ASSERT_EQ(argb, 0xFFFFFFFFu) << "white, as the file was imported";
    EXPECT_EQ(preview.pixels(), pixels) << "decoded once, then kept";
}

INSTANTIATE_TEST_SUITE_P(Afterwards, LaterTest, ::testing::ValuesIn(kLaterCases),
                         zptest::CaseName());

}  // namespace

namespace {

// A picture file larger than the import holds whole: its preview is
// decoded from the file when first asked for, only while the file is the
// one imported.
enum class LargeAfterwards { nothing, touched, removed };

struct LargeLaterCase {
    const char* name;
    LargeAfterwards afterwards;
    bool pixels;
};

const LargeLaterCase kLargeLaterCases[] = {
    {"Unchanged", LargeAfterwards::nothing, true},
    // The same bytes at another time may be another picture by now.
    {"Touched", LargeAfterwards::touched, false},
    {"Removed", LargeAfterwards::removed, false},
};

class LargeLaterTest : public ::testing::TestWithParam<LargeLaterCase> {};

TEST_P(LargeLaterTest, APreviewIsDecodedFromTheFileAsImportedOnly)
{
    const LargeLaterCase& c = GetParam();
    zptest::TempDir temp;
    // libjpeg stops at the picture's end: what follows only makes the file
    // too large to be held whole.
    std::string bytes = zptest::ReadFile(Fixture("inspect/gray-200dpi.jpg"));
    bytes.append(100 * 1024, '\0');
    const std::filesystem::path file = temp.write("large.jpg", bytes);
    std::string error;
    auto picture = xthost::ImportPictureFile(file, &error);
    ASSERT_TRUE(picture) << error;
    ASSERT_TRUE(picture->preview);
    const xthost::Preview& preview = *picture->preview;
    EXPECT_FALSE(preview.decoded()) << "nothing is decoded at import";
    EXPECT_EQ(preview.width(), 30u);
    EXPECT_EQ(preview.height(), 20u);
    switch (c.afterwards) {
    case LargeAfterwards::nothing: break;
    case LargeAfterwards::touched: {
        const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        break;
    }
    case LargeAfterwards::removed: std::filesystem::remove(file); break;
    }
    auto pixels = preview.pixels();
    EXPECT_TRUE(preview.decoded());
    EXPECT_EQ(pixels != nullptr, c.pixels);
    if (pixels) {
        EXPECT_EQ(pixels->argb.size(), 30u * 20u);
    }
}

INSTANTIATE_TEST_SUITE_P(Afterwards, LargeLaterTest, ::testing::ValuesIn(kLargeLaterCases),
                         zptest::CaseName());

}  // namespace
