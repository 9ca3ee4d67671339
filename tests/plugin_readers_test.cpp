// The plug-in's picture-file readers: MyParseTIFF over TIFF directories and
// MyParsePhotoshopEPS over EPS headers, on inline byte fixtures, on files
// written by real encoders, and under File Manager and Memory Manager faults.
#include "inspect/photoshop_eps_reader.h"
#include "inspect/tiff_header_reader.h"

#include <platform/FaultInjection.h>

#include "support/CaseName.h"
#include "support/LinkedPlugin.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/LinkedHost.h"

// The EPS reader compares words through the host.
static ::testing::Environment* const kLinkedHost =
    ::testing::AddGlobalTestEnvironment(new zptest::LinkedHostEnvironment);

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<UInt8>;

// The FSRef of an existing file; a failure fails the test.
FSRef RefForFile(const fs::path& file)
{
    FSRef ref{};
    Boolean isDirectory = true;
    const OSStatus err =
        FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, &isDirectory);
    EXPECT_EQ(err, noErr) << file;
    EXPECT_FALSE(isDirectory) << file;
    return ref;
}

// A scratch folder whose files are handed out as FSRefs.
class ScratchFolder : public zptest::TempDir {
public:
    FSRef Write(const std::string& name, const Bytes& bytes) const
    {
        return RefForFile(write(
            name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
    FSRef Write(const std::string& name, const std::string& text) const
    {
        return RefForFile(write(name, text));
    }
};

// ---------------------------------------------------------------------------
// TIFF

// What MyParseTIFF gives for a file.
struct TIFFFields {
    OSErr result;
    short photometric;
    long numerator;
    long denominator;
    short unit;
    short compression;
};

bool operator==(const TIFFFields& a, const TIFFFields& b)
{
    return a.result == b.result && a.photometric == b.photometric && a.numerator == b.numerator &&
           a.denominator == b.denominator && a.unit == b.unit && a.compression == b.compression;
}

std::ostream& operator<<(std::ostream& out, const TIFFFields& f)
{
    return out << "{result " << f.result << ", photometric " << f.photometric << ", YResolution "
               << f.numerator << "/" << f.denominator << ", unit " << f.unit << ", compression "
               << f.compression << "}";
}

// Outputs are poisoned before the call, so a forgotten preset shows.
TIFFFields ParseTIFF(const FSRef& file)
{
    TIFFFields f{12345, 0x5A5A, 0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A, 0x5A5A};
    f.result =
        MyParseTIFF(file, &f.photometric, &f.numerator, &f.denominator, &f.unit, &f.compression);
    return f;
}

constexpr TIFFFields kNoTIFF{noErr, -1, -1, -1, -1, -1};

// Little-endian TIFF: Compression 1, Photometric 2 (RGB), YResolution 300/1,
// ResolutionUnit 2 (inch), the four in one directory.
const Bytes kLittleEndian300{
    'I',  'I',  42, 0,                           // byte order, version
    8,    0,    0,  0,                           // first directory at 8
    4,    0,                                     // 4 entries
    0x03, 0x01, 3,  0, 1, 0, 0, 0, 1,  0, 0, 0,  // Compression SHORT 1: 1
    0x06, 0x01, 3,  0, 1, 0, 0, 0, 2,  0, 0, 0,  // Photometric SHORT 1: 2
    0x1B, 0x01, 5,  0, 1, 0, 0, 0, 62, 0, 0, 0,  // YResolution RATIONAL 1 at 62
    0x28, 0x01, 3,  0, 1, 0, 0, 0, 2,  0, 0, 0,  // ResolutionUnit SHORT 1: 2
    0,    0,    0,  0,                           // no next directory
    44,   1,    0,  0, 1, 0, 0, 0,               // 62: 300 / 1
};

// The same tags big-endian; the 16-bit values stand in the first two bytes
// of the value field.
const Bytes kBigEndian300{
    'M',  'M',  0, 42,                           // byte order, version
    0,    0,    0, 8,                            // first directory at 8
    0,    4,                                     // 4 entries
    0x01, 0x03, 0, 3,  0, 0, 0, 1, 0, 1, 0, 0,   // Compression SHORT 1: 1
    0x01, 0x06, 0, 3,  0, 0, 0, 1, 0, 2, 0, 0,   // Photometric SHORT 1: 2
    0x01, 0x1B, 0, 5,  0, 0, 0, 1, 0, 0, 0, 62,  // YResolution RATIONAL 1 at 62
    0x01, 0x28, 0, 3,  0, 0, 0, 1, 0, 2, 0, 0,   // ResolutionUnit SHORT 1: 2
    0,    0,    0, 0,                            // no next directory
    0,    0,    1, 44, 0, 0, 0, 1,               // 62: 300 / 1
};

struct TIFFCase {
    std::string name;
    Bytes bytes;
    TIFFFields expected;
};

void PrintTo(const TIFFCase& row, std::ostream* out) { *out << row.name; }

const TIFFCase kTIFFCases[] = {
    {"LittleEndian300dpi", kLittleEndian300, {noErr, 2, 300, 1, 2, 1}},
    {"BigEndian300dpi", kBigEndian300, {noErr, 2, 300, 1, 2, 1}},
    {"UnitNone",
     {
         'I',  'I',  42, 0, 8, 0, 0, 0,               // header, directory at 8
         2,    0,                                     // 2 entries
         0x1B, 0x01, 5,  0, 1, 0, 0, 0, 38, 0, 0, 0,  // YResolution at 38
         0x28, 0x01, 3,  0, 1, 0, 0, 0, 1,  0, 0, 0,  // ResolutionUnit 1 (none)
         0,    0,    0,  0,                           // no next directory
         72,   0,    0,  0, 1, 0, 0, 0,               // 38: 72 / 1
     },
     {noErr, -1, 72, 1, 1, -1}},
    {"UnitCentimetre",
     {
         'M',  'M',  0, 42,  0, 0, 0, 8,               // header, directory at 8
         0,    2,                                      // 2 entries
         0x01, 0x28, 0, 3,   0, 0, 0, 1, 0, 3, 0, 0,   // ResolutionUnit 3 (cm)
         0x01, 0x1B, 0, 5,   0, 0, 0, 1, 0, 0, 0, 38,  // YResolution at 38
         0,    0,    0, 0,                             // no next directory
         0,    0,    0, 118, 0, 0, 0, 1,               // 38: 118 / 1
     },
     {noErr, -1, 118, 1, 3, -1}},
    {"XResolutionOnly",
     {
         'I',  'I',  42, 0, 8, 0, 0, 0,               // header, directory at 8
         2,    0,                                     // 2 entries
         0x1A, 0x01, 5,  0, 1, 0, 0, 0, 38, 0, 0, 0,  // XResolution at 38 (not read)
         0x28, 0x01, 3,  0, 1, 0, 0, 0, 2,  0, 0, 0,  // ResolutionUnit 2
         0,    0,    0,  0,                           // no next directory
         44,   1,    0,  0, 1, 0, 0, 0,               // 38: 300 / 1
     },
     {noErr, -1, -1, -1, 2, -1}},
    {"NoTags",
     {'I', 'I', 42, 0, 8, 0, 0, 0,  // header, directory at 8
      0, 0,                         // no entries
      0, 0, 0, 0},                  // no next directory
     kNoTIFF},
    {"RepeatedCompressionKeepsFirst",
     {
         'I',  'I',  42, 0, 8, 0, 0, 0,              // header, directory at 8
         4,    0,                                    // 4 entries
         0x03, 0x01, 3,  0, 1, 0, 0, 0, 5, 0, 0, 0,  // Compression 5 (LZW)
         0x03, 0x01, 3,  0, 1, 0, 0, 0, 1, 0, 0, 0,  // Compression again: 1, skipped
         0x06, 0x01, 3,  0, 1, 0, 0, 0, 1, 0, 0, 0,  // Photometric 1, after the repeat
         0x28, 0x01, 3,  0, 1, 0, 0, 0, 2, 0, 0, 0,  // ResolutionUnit 2
         0,    0,    0,  0,                          // no next directory
     },
     {noErr, 1, -1, -1, 2, 5}},
    {"RepeatedYResolutionKeepsFirst",
     {
         'I',  'I',  42, 0, 8, 0, 0, 0,               // header, directory at 8
         2,    0,                                     // 2 entries
         0x1B, 0x01, 5,  0, 1, 0, 0, 0, 38, 0, 0, 0,  // YResolution at 38
         0x1B, 0x01, 5,  0, 1, 0, 0, 0, 46, 0, 0, 0,  // YResolution again at 46
         0,    0,    0,  0,                           // no next directory
         200,  0,    0,  0, 1, 0, 0, 0,               // 38: 200 / 1
         100,  0,    0,  0, 1, 0, 0, 0,               // 46: 100 / 1
     },
     {noErr, -1, 200, 1, -1, -1}},
    {"Version43",
     {'M', 'M', 0,    43,   0, 0, 0, 8,                    // BigTIFF-like version 43
      0,   1,   0x01, 0x03, 0, 3, 0, 0, 0, 1, 0, 5, 0, 0,  // Compression 5, not read
      0,   0,   0,    0},
     kNoTIFF},
    {"WrongByteOrderMark",
     {'I', 'M', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // "IM": no TIFF
     kNoTIFF},
    {"NoTIFFAtAll", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, kNoTIFF},
    {"PrivateTagsSkipped",
     {
         'I',  'I',  42, 0, 8, 0, 0, 0,              // header, directory at 8
         4,    0,                                    // 4 entries
         0x03, 0x81, 3,  0, 1, 0, 0, 0, 7, 0, 0, 0,  // private tag 0x8103 (33027)
         0x06, 0x81, 3,  0, 1, 0, 0, 0, 7, 0, 0, 0,  // private tag 0x8106
         0xA6, 0x80, 4,  0, 1, 0, 0, 0, 0, 0, 0, 0,  // private tag 32934
         0x06, 0x01, 3,  0, 1, 0, 0, 0, 5, 0, 0, 0,  // Photometric 5 (CMYK)
         0,    0,    0,  0,                          // no next directory
     },
     {noErr, 5, -1, -1, -1, -1}},
    {"LongTypedValueReadAsItsFirstShort",
     {
         'M',  'M',  0, 42, 0, 0, 0, 8,              // header, directory at 8
         0,    1,                                    // 1 entry
         0x01, 0x03, 0, 4,  0, 0, 0, 1, 0, 0, 0, 5,  // Compression as LONG 5
         0,    0,    0, 0,                           // no next directory
     },
     {noErr, -1, -1, -1, -1, 0}},  // the type is not looked at: the high half
    {"StopsAtFourthWantedTag",
     {
         'I',  'I',  42, 0, 16, 0, 0, 0,              // header, directory at 16
         0x2C, 0x01, 0,  0, 1,  0, 0, 0,              // 8: 300 / 1
         9,    0,                                     // 9 entries, only 4 in the file
         0x03, 0x01, 3,  0, 1,  0, 0, 0, 1, 0, 0, 0,  // Compression 1
         0x06, 0x01, 3,  0, 1,  0, 0, 0, 3, 0, 0, 0,  // Photometric 3 (palette)
         0x1B, 0x01, 5,  0, 1,  0, 0, 0, 8, 0, 0, 0,  // YResolution at 8
         0x28, 0x01, 3,  0, 1,  0, 0, 0, 2, 0, 0, 0,  // ResolutionUnit 2; then the file ends
     },
     {noErr, 3, 300, 1, 2, 1}},
    {"ZeroDenominator",
     {
         'I',  'I',  42, 0, 8, 0, 0, 0,               // header, directory at 8
         1,    0,                                     // 1 entry
         0x1B, 0x01, 5,  0, 1, 0, 0, 0, 26, 0, 0, 0,  // YResolution at 26
         0,    0,    0,  0,                           // no next directory
         44,   1,    0,  0, 0, 0, 0, 0,               // 26: 300 / 0
     },
     {noErr, -1, 300, 0, -1, -1}},  // given as it stands; the reader divides nothing
    {"AllOnesRationalReadsAsMinusOne",
     {
         'I',  'I',  42,   0,    8,    0,    0,    0,                  // header, directory at 8
         1,    0,                                                      // 1 entry
         0x1B, 0x01, 5,    0,    1,    0,    0,    0,    26, 0, 0, 0,  // YResolution at 26
         0,    0,    0,    0,                                          // no next directory
         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 26: 0xFFFFFFFF / 0xFFFFFFFF
     },
     {noErr, -1, -1, -1, -1, -1}},
    {"EntryCount65535ReadsNothing",
     {
         'I',  'I',  42, 0, 8, 0, 0, 0,              // header, directory at 8
         0xFF, 0xFF,                                 // 65535 entries: negative, none read
         0x03, 0x01, 3,  0, 1, 0, 0, 0, 5, 0, 0, 0,  // Compression 5, not read
     },
     kNoTIFF},
    {"EntryCount32768ReadsNothing",
     {'I',  'I',  42, 0, 8, 0, 0, 0, 0x00, 0x80,  // 32768 entries: negative
      0x03, 0x01, 3,  0, 1, 0, 0, 0, 5,    0,    0, 0},
     kNoTIFF},
    {"EntryCount32767PastTheEnd",
     {
         'I',  'I',  42, 0, 8, 0, 0, 0,              // header, directory at 8
         0xFF, 0x7F,                                 // 32767 entries, one present
         0x03, 0x01, 3,  0, 1, 0, 0, 0, 5, 0, 0, 0,  // Compression 5; then the file ends
     },
     {eofErr, -1, -1, -1, -1, 5}},  // what was read before the end is kept
    {"DirectoryOffsetPastTheEnd",
     {'I', 'I', 42, 0, 0x00, 0x10, 0, 0},  // directory at 4096 of an 8-byte file
     {eofErr, -1, -1, -1, -1, -1}},
    {"DirectoryOffsetAllOnes",
     {'M', 'M', 0, 42, 0xFF, 0xFF, 0xFF, 0xFF},  // directory at 0xFFFFFFFF
     {eofErr, -1, -1, -1, -1, -1}},
    {"DirectoryOffsetAtTheEnd",
     {'I', 'I', 42, 0, 8, 0, 0, 0},  // directory at 8 of an 8-byte file
     {eofErr, -1, -1, -1, -1, -1}},
    {"RationalOffsetAllOnes",
     {
         'I',  'I',  42, 0, 8, 0, 0, 0,                          // header, directory at 8
         2,    0,                                                // 2 entries
         0x06, 0x01, 3,  0, 1, 0, 0, 0, 1,    0,    0,    0,     // Photometric 1
         0x1B, 0x01, 5,  0, 1, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF,  // YResolution at 0xFFFFFFFC
         0,    0,    0,  0,                                      // no next directory
     },
     {eofErr, 1, -1, -1, -1, -1}},
    {"RationalOffsetPastTheEnd",
     {
         'M',  'M',  0, 42, 0, 0, 0, 8,                 // header, directory at 8
         0,    2,                                       // 2 entries
         0x01, 0x03, 0, 3,  0, 0, 0, 1, 0, 5, 0,    0,  // Compression 5
         0x01, 0x1B, 0, 5,  0, 0, 0, 1, 0, 0, 0x10, 0,  // YResolution at 4096
         0,    0,    0, 0,                              // no next directory
     },
     {eofErr, -1, -1, -1, -1, 5}},
    {"RationalCutByTheEnd",
     {
         'I',  'I',  42, 0, 8, 0, 0, 0,               // header, directory at 8
         1,    0,                                     // 1 entry
         0x1B, 0x01, 5,  0, 1, 0, 0, 0, 26, 0, 0, 0,  // YResolution at 26
         0,    0,    0,  0,                           // no next directory
         44,   1,    0,  0,                           // 26: numerator, then the file ends
     },
     {eofErr, -1, -1, -1, -1, -1}},
    {"TruncatedInsideAnEntry",
     {
         'I',  'I',  42, 0, 8, 0, 0, 0,              // header, directory at 8
         3,    0,                                    // 3 entries
         0x06, 0x01, 3,  0, 1, 0, 0, 0, 2, 0, 0, 0,  // Photometric 2
         0x03, 0x01, 3,  0, 1, 0,                    // Compression, cut in its count
     },
     {eofErr, 2, -1, -1, -1, -1}},
    {"TruncatedInTheHeader", {'I', 'I', 42}, {eofErr, -1, -1, -1, -1, -1}},
    {"TruncatedInTheDirectoryOffset", {'M', 'M', 0, 42, 0, 0}, {eofErr, -1, -1, -1, -1, -1}},
    {"OneByte", {'I'}, {eofErr, -1, -1, -1, -1, -1}},
    {"Empty", {}, {eofErr, -1, -1, -1, -1, -1}},
};

class TIFFFixtures : public ::testing::TestWithParam<TIFFCase> {};

TEST_P(TIFFFixtures, GiveTheirFields)
{
    const TIFFCase& c = GetParam();
    ScratchFolder folder;
    const long forksBefore = macsys::OpenForkCount();
    EXPECT_EQ(ParseTIFF(folder.Write("case.tif", c.bytes)), c.expected);
    EXPECT_EQ(macsys::OpenForkCount(), forksBefore);
}

INSTANTIATE_TEST_SUITE_P(Readers, TIFFFixtures, ::testing::ValuesIn(kTIFFCases),
                         zptest::CaseName());

TEST(TIFFReader, MissingFileGivesTheOpenError)
{
    ScratchFolder folder;
    const FSRef file = folder.Write("gone.tif", kLittleEndian300);
    std::error_code ignored;
    fs::path path;
    {
        // Remove the file behind the FSRef: the open fails with fnfErr.
        UInt8 buffer[1024];
        ASSERT_EQ(FSRefMakePath(&file, buffer, sizeof buffer), noErr);
        path = reinterpret_cast<const char*>(buffer);
    }
    fs::remove(path, ignored);
    EXPECT_EQ(ParseTIFF(file), (TIFFFields{fnfErr, -1, -1, -1, -1, -1}));
}

// Files written by other TIFF writers, with the values that an independent
// reader reports for them: `exiftool -n` for the tags and `exiftool -v3`
// for the two halves of YResolution (exiftool 12.57, libimage-exiftool-perl).
struct RealTIFF {
    std::string name;
    std::string path;
    TIFFFields expected;
};

void PrintTo(const RealTIFF& row, std::ostream* out) { *out << row.name; }

const RealTIFF kRealTIFFs[] = {
    // libtiff's own test images (shared public pictures).
    {"OJPEGZackTheCat",
     "public:ojpeg_zackthecat_subsamp22_single_strip.tiff",
     {noErr, 6, 750000, 10000, 2, 6}},  // MM, YResolution 75 (750000/10000)
    {"OJPEGChewey",
     "public:ojpeg_chewey_subsamp21_multi_strip.tiff",
     {noErr, 6, 300, 1, 2, 6}},  // II, YResolution 300 (300/1)
    {"LogLuv",
     "public:logluv-3c-16b.tiff",
     {noErr, short(32845), -1, -1, -1, short(34676)}},  // II, no resolution tags
    // Our own fixtures, written by ImageMagick 6.9.11 and libtiff 4.5 tiffcp.
    {"ImageMagickRGBLZW", "fixtures:im-rgb-lzw-300dpi-le.tif", {noErr, 2, 300, 1, 2, 5}},
    {"ImageMagickGrayCentimetre", "fixtures:im-gray-118ppcm-be.tif", {noErr, 1, 118, 1, 3, 1}},
    {"ImageMagickCMYKZip", "fixtures:im-cmyk-zip-72dpi.tif", {noErr, 5, 72, 1, 2, 8}},
    {"ImageMagickBilevelG4", "fixtures:im-bilevel-g4-nores.tif", {noErr, 0, -1, -1, -1, 4}},
    {"TiffcpJPEGBigEndian", "fixtures:tiffcp-jpeg-300dpi-be.tif", {noErr, 6, 300, 1, 2, 7}},
    {"TiffcpPalettePackBits",
     "fixtures:tiffcp-palette-packbits.tif",
     {noErr, 3, -1, -1, -1, short(32773)}},
};

fs::path FixturePath(const std::string& where)
{
    const std::string kPublic = "public:", kFixtures = "fixtures:";
    if (where.rfind(kPublic, 0) == 0) {
        return fs::path(ZP_SOURCE_DIR) / ".." / "shared" / "public-pictures" /
               where.substr(kPublic.size());
    }
    return fs::path(ZP_FIXTURES_DIR) / "readers" / where.substr(kFixtures.size());
}

class RealTIFFFiles : public ::testing::TestWithParam<RealTIFF> {};

TEST_P(RealTIFFFiles, AgreeWithExiftool)
{
    const fs::path path = FixturePath(GetParam().path);
    if (!fs::exists(path)) {
        GTEST_SKIP() << "no such picture here: " << path;
    }
    EXPECT_EQ(ParseTIFF(RefForFile(path)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Readers, RealTIFFFiles, ::testing::ValuesIn(kRealTIFFs),
                         zptest::CaseName());

// ---------------------------------------------------------------------------
// EPS

const unsigned char kImageDataKeyword[] = "\x0b%ImageData:";

struct EPSFields {
    OSErr result;
    long width, depth, mode, padChannels, blockSize;
    std::string cyanPlateName;
};

bool operator==(const EPSFields& a, const EPSFields& b)
{
    return a.result == b.result && a.width == b.width && a.depth == b.depth && a.mode == b.mode &&
           a.padChannels == b.padChannels && a.blockSize == b.blockSize &&
           a.cyanPlateName == b.cyanPlateName;
}

std::ostream& operator<<(std::ostream& out, const EPSFields& f)
{
    return out << "{result " << f.result << ", width " << f.width << ", depth " << f.depth
               << ", mode " << f.mode << ", pad " << f.padChannels << ", block " << f.blockSize
               << ", cyan \"" << f.cyanPlateName << "\" (" << f.cyanPlateName.size() << ")}";
}

// Poison for the numeric outputs: a "not found" leaves them so.
constexpr long kUntouched = 0x5A5A5A5A;

EPSFields ParseEPS(const FSRef& file, long postScriptOffset,
                   const unsigned char* keyword = kImageDataKeyword)
{
    EPSFields f{12345, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, {}};
    unsigned char cyan[256];
    std::memset(cyan, 'Z', sizeof cyan);  // a length byte of 'Z' if never written
    f.result = MyParsePhotoshopEPSForKeyword(keyword, postScriptOffset, file, &f.width, &f.depth,
                                             &f.mode, &f.padChannels, &f.blockSize, cyan);
    f.cyanPlateName.assign(reinterpret_cast<const char*>(cyan + 1), cyan[0]);
    return f;
}

EPSFields NotFound(std::string cyan = {})
{
    return {-1, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, std::move(cyan)};
}

// The comment was found, but its numbers run past the bytes read.
EPSFields Cut(std::string cyan = {})
{
    return {eofErr, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, std::move(cyan)};
}

EPSFields Found(long width, long depth, long mode, long pad, long block, std::string cyan = {})
{
    return {noErr, width, depth, mode, pad, block, std::move(cyan)};
}

const std::string kPSHeader =
    "%!PS-Adobe-3.0 EPSF-3.0\r%%Creator: test\r%%BoundingBox: 0 0 360 240\r";

// Bytes of PostScript comment lines (each ending in CR) that fill `size`.
std::string Filler(size_t size)
{
    std::string text;
    while (text.size() < size) {
        text += "%%Filler: abcdefghijklmnopqrstuvwxyz0123456789\r";
    }
    text.resize(size - 1);
    return text + '\r';  // so that what follows starts a word
}

// A DOS-binary EPS header: magic, PostScript offset 32 and length, no
// Windows metafile or TIFF preview, checksum 0xFFFF, then 2 bytes of padding.
std::string DOSBinaryHeader(UInt32 postScriptLength)
{
    std::string header = "\xC5\xD0\xD3\xC6";
    auto put32 = [&header](UInt32 v) {
        for (int i = 0; i < 4; ++i) {
            header += char((v >> (8 * i)) & 0xFF);
        }
    };
    put32(32);                // PostScript offset
    put32(postScriptLength);  // PostScript length
    put32(0);                 // metafile offset
    put32(0);                 // metafile length
    put32(0);                 // TIFF offset
    put32(0);                 // TIFF length
    header += "\xFF\xFF";     // checksum
    header.append(2, '\0');   // padding up to 32
    return header;
}

struct EPSCase {
    std::string name;
    std::string text;
    long postScriptOffset;
    EPSFields expected;
};

void PrintTo(const EPSCase& row, std::ostream* out) { *out << row.name; }

const std::string kImageData = "%ImageData: 1500 1200 8 3 0 1500 1 \"beginimage\"\r";
const std::string kCyan300(300, 'c');
const std::string kName254(254, 'n');

const EPSCase kEPSCases[] = {
    {"KeywordFound", kPSHeader + kImageData, 0, Found(1500, 8, 3, 0, 1500)},
    {"KeywordFollowedByLineFeed", "%ImageData:\n1500 1200 8 3 0 1500 1\n", 0,
     Found(1500, 8, 3, 0, 1500)},
    {"KeywordFollowedByCarriageReturn", "%ImageData:\r1500\r1200\r8\r3\r0\r1500\r", 0,
     Found(1500, 8, 3, 0, 1500)},
    {"TwoBlanksShiftTheNumbers", "%ImageData: 1500  1200 8 3 0 1500 1\r", 0,
     Found(1500, 1200, 8, 3, 0)},
    {"CRLFGivesEmptyWords", "%ImageData: 1500 1200 8 3\r\n0 1500 1\r\n", 0,
     Found(1500, 8, 3, 0, 0)},
    {"KeywordMustStandAlone", "%ImageData:1500 1200 8 3 0 1500 1\r", 0, NotFound()},
    {"KeywordInsideAWord", "x%ImageData: 1500 1200 8 3 0 1500 1\r", 0, NotFound()},
    {"KeywordWithTwoPercentSigns", "%%ImageData: 1500 1200 8 3 0 1500 1\r", 0, NotFound()},
    {"KeywordAfterByte2000", Filler(2000) + kImageData, 0, NotFound()},
    {"KeywordCutAtByte2000", Filler(1995) + kImageData, 0, NotFound()},
    // A keyword followed by the end of the bytes read is recognised; numbers
    // that do not all end inside those bytes, while the file goes on, give
    // no values (eofErr, outputs untouched). Where the file ends, the words
    // are what they are.
    {"KeywordEndingAtByte2000", Filler(2000 - 11) + kImageData, 0, Cut()},
    {"KeywordAsTheLastBytesOfTheFile", kPSHeader + "%ImageData:", 0, Found(0, 0, 0, 0, 0)},
    {"NumbersCutByTheEndOfTheBuffer", Filler(2000 - 20) + "%ImageData: 1500 12008 3 0", 0, Cut()},
    {"WidthCutAtByte2000", Filler(1985) + kImageData, 0, Cut()},
    {"KeywordAndBlankAtByte2000", Filler(1988) + kImageData, 0, Cut()},
    {"LastNumberEndingAtByte2000", Filler(2000 - 32) + "%ImageData: 1500 1200 8 3 0 1500 1\r", 0,
     Cut()},
    {"SeparatorAfterTheLastNumberAtByte2000",
     Filler(2000 - 33) + "%ImageData: 1500 1200 8 3 0 1500 1\r", 0, Found(1500, 8, 3, 0, 1500)},
    {"LastNumberEndingTheFile", Filler(100) + "%ImageData: 1500 1200 8 3 0 1500", 0,
     Found(1500, 8, 3, 0, 1500)},
    {"SignedAndEmptyNumbers", "%ImageData: -7 1 +8 \r\r\r", 0, Found(-7, 8, 0, 0, 0)},
    {"LongWordBeforeTheKeyword", std::string(300, 'w') + " " + kImageData, 0,
     Found(1500, 8, 3, 0, 1500)},
    {"NoKeyword", kPSHeader + "%%EndComments\r", 0, NotFound()},
    {"EmptyFile", "", 0, NotFound()},
    {"CyanPlateEndedByCR", "%%CyanPlate: picture.C\r%%MagentaPlate: picture.M\r" + kImageData, 0,
     Found(1500, 8, 3, 0, 1500, "picture.C")},
    {"CyanPlateEndedByLFRunsOn", "%%CyanPlate: picture.C\n%%MagentaPlate: picture.M\r", 0,
     NotFound("picture.C\n%%MagentaPlate: picture.M")},
    // The name starts one character after the keyword whatever that is.
    {"CyanPlateEmptyTakesTheNextLine", "%%CyanPlate:\rpicture.C\r", 0, NotFound("picture.C")},
    {"CyanPlate300CharactersCutAt254", "%%CyanPlate: " + kCyan300 + "\r", 0,
     NotFound(std::string(254, 'c'))},
    {"CyanPlate254CharactersKept", "%%CyanPlate: " + kName254 + "\r", 0, NotFound(kName254)},
    {"CyanPlate255CharactersCut", "%%CyanPlate: " + kName254 + "x\r", 0, NotFound(kName254)},
    {"CyanPlateUpToTheEndOfTheBuffer", kPSHeader + "%%CyanPlate: picture.C", 0,
     NotFound("picture.C")},
    {"CyanPlateAsTheLastBytes", kPSHeader + "%%CyanPlate:", 0, NotFound()},
    {"LastCyanPlateCounts", "%%CyanPlate: a.C\r%%CyanPlate: b.C\r", 0, NotFound("b.C")},
    {"CyanPlateAfterTheKeywordNotRead", kImageData + "%%CyanPlate: picture.C\r", 0,
     Found(1500, 8, 3, 0, 1500)},
    {"PostScriptOffsetSkipsLeadingBytes", Filler(3000) + kImageData, 3000,
     Found(1500, 8, 3, 0, 1500)},
    {"PostScriptOffsetAtTheEnd", kImageData, long(kImageData.size()), NotFound()},
    {"PostScriptOffsetPastTheEnd",
     kImageData,
     long(kImageData.size()) + 1,
     {memFullErr, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, {}}},
    {"PostScriptOffsetNegative",
     kImageData,
     -1,
     {posErr, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, {}}},
    {"DOSBinaryHeader",
     DOSBinaryHeader(UInt32(kPSHeader.size() + kImageData.size())) + kPSHeader + kImageData, 32,
     Found(1500, 8, 3, 0, 1500)},
    {"DOSBinaryHeaderReadFromItsStart",
     DOSBinaryHeader(UInt32(kPSHeader.size() + kImageData.size())) + kPSHeader + kImageData, 0,
     Found(1500, 8, 3, 0, 1500)},
};

class EPSFixtures : public ::testing::TestWithParam<EPSCase> {};

TEST_P(EPSFixtures, GiveTheirFields)
{
    const EPSCase& c = GetParam();
    ScratchFolder folder;
    const long forksBefore = macsys::OpenForkCount();
    const long handlesBefore = macsys::LiveHandleCount();
    EXPECT_EQ(ParseEPS(folder.Write("case.eps", c.text), c.postScriptOffset), c.expected);
    EXPECT_EQ(macsys::OpenForkCount(), forksBefore);
    EXPECT_EQ(macsys::LiveHandleCount(), handlesBefore);
}

INSTANTIATE_TEST_SUITE_P(Readers, EPSFixtures, ::testing::ValuesIn(kEPSCases), zptest::CaseName());

TEST(EPSReader, EmptyKeywordIsNeverFound)
{
    ScratchFolder folder;
    // Two blanks make an empty word, which an empty keyword would match.
    const FSRef file = folder.Write("empty-keyword.eps", "%%Title:  x 1 2 3 4 5 6\r");
    EXPECT_EQ(ParseEPS(file, 0, reinterpret_cast<const unsigned char*>("")), NotFound());
}

// Files written by real encoders, with what exiftool 12.57 reports for them.
struct RealEPS {
    std::string name;
    std::string file;
    long postScriptOffset;
    EPSFields expected;
};

void PrintTo(const RealEPS& row, std::ostream* out) { *out << row.name; }

const RealEPS kRealEPSs[] = {
    // exiftool: ImageData "30 20 8 3 0 1 1 "false 3 colorimage"", BoundingBox 0 0 30 20.
    {"PillowRGB", "pillow-rgb-30x20.eps", 0, Found(30, 8, 3, 0, 1)},
    // exiftool: ImageData "30 20 8 1 0 1 1 "image"".
    {"PillowGray", "pillow-gray-30x20.eps", 0, Found(30, 8, 1, 0, 1)},
    // DOS-binary EPS with a TIFF preview, PostScript at 30 (bytes 4 to 7 of
    // the header); exiftool reports no ImageData for it.
    {"ImageMagickDOSBinary", "im-dosbinary-preview.eps", 30, NotFound()},
};

class RealEPSFiles : public ::testing::TestWithParam<RealEPS> {};

TEST_P(RealEPSFiles, AgreeWithExiftool)
{
    const fs::path path = fs::path(ZP_FIXTURES_DIR) / "readers" / GetParam().file;
    EXPECT_EQ(ParseEPS(RefForFile(path), GetParam().postScriptOffset), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Readers, RealEPSFiles, ::testing::ValuesIn(kRealEPSs), zptest::CaseName());

// MyParsePhotoshopEPS itself takes its keyword from entry 1 of the string
// list, so it runs in the plug-in as the host has set it up.
class EPSReaderInPlugin : public zptest::LinkedPluginTest {
protected:
    void SetUp() override
    {
        LinkedPluginTest::SetUp();
        ASSERT_TRUE(startLinked());
    }

    EPSFields Parse(const FSRef& file, long postScriptOffset)
    {
        EPSFields f{12345, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, {}};
        unsigned char cyan[256];
        std::memset(cyan, 'Z', sizeof cyan);
        f.result = MyParsePhotoshopEPS(postScriptOffset, file, &f.width, &f.depth, &f.mode,
                                       &f.padChannels, &f.blockSize, cyan);
        f.cyanPlateName.assign(reinterpret_cast<const char*>(cyan + 1), cyan[0]);
        return f;
    }
};

TEST_F(EPSReaderInPlugin, FindsTheKeywordOfTheStringList)
{
    ScratchFolder folder;
    const std::string text = kPSHeader + "%%CyanPlate: picture.C\r" + kImageData;
    EXPECT_EQ(Parse(folder.Write("found.eps", text), 0), Found(1500, 8, 3, 0, 1500, "picture.C"));
    EXPECT_EQ(Parse(RefForFile(fs::path(ZP_FIXTURES_DIR) / "readers" / "pillow-gray-30x20.eps"), 0),
              Found(30, 8, 1, 0, 1));
    EXPECT_EQ(Parse(folder.Write("none.eps", kPSHeader), 0), NotFound());
}

// MyRead1PSWord reads only inside [start of the handle's text, end).
TEST(EPSWordSplitter, StopsAtSeparatorsAndBounds)
{
    std::string text = "abc def\r\nxyz";
    char* start = text.data();
    char** handle = &start;
    const long base = reinterpret_cast<long>(start);
    const long end = base + long(text.size());
    Str255 word;
    auto read = [&](long position, long stop) {
        std::memset(word, 'Q', sizeof word);
        EXPECT_EQ(MyRead1PSWord(handle, position, stop, word), noErr);
        return std::string(reinterpret_cast<const char*>(word + 1), word[0]);
    };
    EXPECT_EQ(read(base, end), "abc");
    EXPECT_EQ(read(base + 4, end), "def");
    EXPECT_EQ(read(base + 8, end), "");     // LF right after CR
    EXPECT_EQ(read(base + 9, end), "xyz");  // up to the end
    EXPECT_EQ(read(base + 9, base + 11), "xy");
    EXPECT_EQ(read(end, end), "");       // at the end
    EXPECT_EQ(read(end + 5, end), "");   // past the end
    EXPECT_EQ(read(base - 1, end), "");  // before the start of the text
    EXPECT_EQ(MyRead1PSWord(nullptr, base, end, word), noErr);
    EXPECT_EQ(word[0], 0);

    std::string longWord(300, 'w');
    char* longStart = longWord.data();
    const long longBase = reinterpret_cast<long>(longStart);
    EXPECT_EQ(MyRead1PSWord(&longStart, longBase, longBase + 300, word), noErr);
    EXPECT_EQ(word[0], 255);
}

// ---------------------------------------------------------------------------
// Faults: every File Manager and Memory Manager call the readers make is
// failed in turn, once and from then on. Each run must give the correct
// result or the failure specified for that call, and close and release
// everything it opened.

constexpr OSErr kInjected = ioErr;

// The result a reader must give when `call` fails with kInjected.
OSErr SpecifiedFailure(macsys::Call call, OSErr correct)
{
    switch (call) {
    case macsys::Call::FSGetDataForkName:  // the data fork's name is empty anyway
    case macsys::Call::HLock:              // the text is readable unlocked
        return correct;
    case macsys::Call::NewHandle: return memFullErr;
    default: return kInjected;
    }
}

template <typename Run>
void SweepFaults(const char* reader, OSErr correct, Run run)
{
    using macsys::Call;
    long runsWithAFault = 0;
    for (int c = 0; c < static_cast<int>(Call::kCount); ++c) {
        const Call call = static_cast<Call>(c);
        for (const bool persistent : {false, true}) {
            for (long nth = 1;; ++nth) {
                const long forksBefore = macsys::OpenForkCount();
                const long handlesBefore = macsys::LiveHandleCount();
                macsys::ArmFault(call, nth, kInjected, persistent);
                const OSErr result = run();
                const long injected = macsys::FaultsInjected();
                macsys::DisarmFault();
                SCOPED_TRACE(testing::Message()
                             << reader << ": " << macsys::CallName(call) << " call " << nth
                             << (persistent ? " on" : " once"));
                EXPECT_EQ(macsys::OpenForkCount(), forksBefore);
                EXPECT_EQ(macsys::LiveHandleCount(), handlesBefore);
                if (injected == 0) {
                    EXPECT_EQ(result, correct);
                    break;
                }
                ++runsWithAFault;
                EXPECT_EQ(result, SpecifiedFailure(call, correct));
                if (testing::Test::HasFailure()) {
                    return;  // one failing sweep step says it all
                }
            }
        }
    }
    std::printf("[   SWEEP  ] %s: %ld runs with a fault\n", reader, runsWithAFault);
    EXPECT_GT(runsWithAFault, 0) << reader << ": no call was ever failed";
}

TEST(ReaderFaults, TIFFGivesItsResultOrTheFailure)
{
    ScratchFolder folder;
    const FSRef file = folder.Write("faults.tif", kBigEndian300);
    SweepFaults("MyParseTIFF", noErr, [&] {
        const TIFFFields f = ParseTIFF(file);
        if (f.result == noErr) {
            EXPECT_EQ(f, (TIFFFields{noErr, 2, 300, 1, 2, 1}));
        }
        return f.result;
    });
}

TEST(ReaderFaults, EPSGivesItsResultOrTheFailure)
{
    ScratchFolder folder;
    const std::string text = "%%CyanPlate: picture.C\r" + kImageData;
    const FSRef file = folder.Write("faults.eps", DOSBinaryHeader(UInt32(text.size())) + text);
    SweepFaults("MyParsePhotoshopEPS", noErr, [&] {
        const EPSFields f = ParseEPS(file, 32);
        if (f.result == noErr) {
            EXPECT_EQ(f, Found(1500, 8, 3, 0, 1500, "picture.C"));
        } else {
            EXPECT_EQ(f.cyanPlateName, "");
        }
        return f.result;
    });
}

// The sweep over files of real writers, several of each reader: every one
// gives the values of its fault-free run or the failure.
class RealTIFFFaults : public ::testing::TestWithParam<RealTIFF> {};

TEST_P(RealTIFFFaults, GiveTheirValuesOrTheFailure)
{
    const fs::path path = FixturePath(GetParam().path);
    if (!fs::exists(path)) {
        GTEST_SKIP() << "no such picture here: " << path;
    }
    const FSRef file = RefForFile(path);
    SweepFaults(GetParam().name.c_str(), GetParam().expected.result, [&] {
        const TIFFFields f = ParseTIFF(file);
        if (f.result == noErr) {
            EXPECT_EQ(f, GetParam().expected);
        }
        return f.result;
    });
}

INSTANTIATE_TEST_SUITE_P(Readers, RealTIFFFaults, ::testing::ValuesIn(kRealTIFFs),
                         zptest::CaseName());

class RealEPSFaults : public ::testing::TestWithParam<RealEPS> {};

TEST_P(RealEPSFaults, GiveTheirValuesOrTheFailure)
{
    const FSRef file = RefForFile(fs::path(ZP_FIXTURES_DIR) / "readers" / GetParam().file);
    SweepFaults(GetParam().name.c_str(), GetParam().expected.result, [&] {
        const EPSFields f = ParseEPS(file, GetParam().postScriptOffset);
        if (f.result == GetParam().expected.result) {
            EXPECT_EQ(f, GetParam().expected);
        }
        return f.result;
    });
}

INSTANTIATE_TEST_SUITE_P(Readers, RealEPSFaults, ::testing::ValuesIn(kRealEPSs),
                         zptest::CaseName());

}  // namespace
