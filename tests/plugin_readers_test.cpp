// The plug-in's picture-file readers: MyParseTIFF over TIFF directories and
// MyParsePhotoshopEPS over EPS headers, on inline byte fixtures, on files
// written by real encoders, and under File Manager and Memory Manager faults.
#include "inspect/tiff_header_reader.h"

#include <platform/FaultInjection.h>

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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
        return RefForFile(write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                       bytes.size())));
    }
    FSRef Write(const std::string& name, const std::string& text) const
    {
        return RefForFile(write(name, text));
    }
};

// Test names from the `name` field of a table row, which also stands for
// the row in messages.
template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& row)
{
    return row.param.name;
}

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
    return a.result == b.result && a.photometric == b.photometric &&
           a.numerator == b.numerator && a.denominator == b.denominator && a.unit == b.unit &&
           a.compression == b.compression;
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
    f.result = MyParseTIFF(file, &f.photometric, &f.numerator, &f.denominator, &f.unit,
                           &f.compression);
    return f;
}

constexpr TIFFFields kNoTIFF{noErr, -1, -1, -1, -1, -1};

// Little-endian TIFF: Compression 1, Photometric 2 (RGB), YResolution 300/1,
// ResolutionUnit 2 (inch), the four in one directory.
const Bytes kLittleEndian300{
    'I', 'I', 42, 0,                             // byte order, version
    8, 0, 0, 0,                                  // first directory at 8
    4, 0,                                        // 4 entries
    0x03, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,    // Compression SHORT 1: 1
    0x06, 0x01, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0,    // Photometric SHORT 1: 2
    0x1B, 0x01, 5, 0, 1, 0, 0, 0, 62, 0, 0, 0,   // YResolution RATIONAL 1 at 62
    0x28, 0x01, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0,    // ResolutionUnit SHORT 1: 2
    0, 0, 0, 0,                                  // no next directory
    44, 1, 0, 0, 1, 0, 0, 0,                     // 62: 300 / 1
};

// The same tags big-endian; the 16-bit values stand in the first two bytes
// of the value field.
const Bytes kBigEndian300{
    'M', 'M', 0, 42,                             // byte order, version
    0, 0, 0, 8,                                  // first directory at 8
    0, 4,                                        // 4 entries
    0x01, 0x03, 0, 3, 0, 0, 0, 1, 0, 1, 0, 0,    // Compression SHORT 1: 1
    0x01, 0x06, 0, 3, 0, 0, 0, 1, 0, 2, 0, 0,    // Photometric SHORT 1: 2
    0x01, 0x1B, 0, 5, 0, 0, 0, 1, 0, 0, 0, 62,   // YResolution RATIONAL 1 at 62
    0x01, 0x28, 0, 3, 0, 0, 0, 1, 0, 2, 0, 0,    // ResolutionUnit SHORT 1: 2
    0, 0, 0, 0,                                  // no next directory
    0, 0, 1, 44, 0, 0, 0, 1,                     // 62: 300 / 1
};

struct TIFFCase {
    std::string name;
    Bytes bytes;
    TIFFFields expected;
};

void PrintTo(const TIFFCase& row, std::ostream* out)
{
    *out << row.name;
}

const TIFFCase kTIFFCases[] = {
    {"LittleEndian300dpi", kLittleEndian300, {noErr, 2, 300, 1, 2, 1}},
    {"BigEndian300dpi", kBigEndian300, {noErr, 2, 300, 1, 2, 1}},
    {"UnitNone",
     {
         'I', 'I', 42, 0, 8, 0, 0, 0,                 // header, directory at 8
         2, 0,                                        // 2 entries
         0x1B, 0x01, 5, 0, 1, 0, 0, 0, 38, 0, 0, 0,   // YResolution at 38
         0x28, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,    // ResolutionUnit 1 (none)
         0, 0, 0, 0,                                  // no next directory
         72, 0, 0, 0, 1, 0, 0, 0,                     // 38: 72 / 1
     },
     {noErr, -1, 72, 1, 1, -1}},
    {"UnitCentimetre",
     {
         'M', 'M', 0, 42, 0, 0, 0, 8,                 // header, directory at 8
         0, 2,                                        // 2 entries
         0x01, 0x28, 0, 3, 0, 0, 0, 1, 0, 3, 0, 0,    // ResolutionUnit 3 (cm)
         0x01, 0x1B, 0, 5, 0, 0, 0, 1, 0, 0, 0, 38,   // YResolution at 38
         0, 0, 0, 0,                                  // no next directory
         0, 0, 0, 118, 0, 0, 0, 1,                    // 38: 118 / 1
     },
     {noErr, -1, 118, 1, 3, -1}},
    {"XResolutionOnly",
     {
         'I', 'I', 42, 0, 8, 0, 0, 0,                 // header, directory at 8
         2, 0,                                        // 2 entries
         0x1A, 0x01, 5, 0, 1, 0, 0, 0, 38, 0, 0, 0,   // XResolution at 38 (not read)
         0x28, 0x01, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0,    // ResolutionUnit 2
         0, 0, 0, 0,                                  // no next directory
         44, 1, 0, 0, 1, 0, 0, 0,                     // 38: 300 / 1
     },
     {noErr, -1, -1, -1, 2, -1}},
    {"NoTags",
     {'I', 'I', 42, 0, 8, 0, 0, 0,  // header, directory at 8
      0, 0,                         // no entries
      0, 0, 0, 0},                  // no next directory
     kNoTIFF},
    {"RepeatedCompressionKeepsFirst",
     {
         'I', 'I', 42, 0, 8, 0, 0, 0,                 // header, directory at 8
         4, 0,                                        // 4 entries
         0x03, 0x01, 3, 0, 1, 0, 0, 0, 5, 0, 0, 0,    // Compression 5 (LZW)
         0x03, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,    // Compression again: 1, skipped
         0x06, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,    // Photometric 1, after the repeat
         0x28, 0x01, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0,    // ResolutionUnit 2
         0, 0, 0, 0,                                  // no next directory
     },
     {noErr, 1, -1, -1, 2, 5}},
    {"RepeatedYResolutionKeepsFirst",
     {
         'I', 'I', 42, 0, 8, 0, 0, 0,                 // header, directory at 8
         2, 0,                                        // 2 entries
         0x1B, 0x01, 5, 0, 1, 0, 0, 0, 38, 0, 0, 0,   // YResolution at 38
         0x1B, 0x01, 5, 0, 1, 0, 0, 0, 46, 0, 0, 0,   // YResolution again at 46
         0, 0, 0, 0,                                  // no next directory
         200, 0, 0, 0, 1, 0, 0, 0,                    // 38: 200 / 1
         100, 0, 0, 0, 1, 0, 0, 0,                    // 46: 100 / 1
     },
     {noErr, -1, 200, 1, -1, -1}},
    {"Version43",
     {'M', 'M', 0, 43, 0, 0, 0, 8,                     // BigTIFF-like version 43
      0, 1, 0x01, 0x03, 0, 3, 0, 0, 0, 1, 0, 5, 0, 0,  // Compression 5, not read
      0, 0, 0, 0},
     kNoTIFF},
    {"WrongByteOrderMark",
     {'I', 'M', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // "IM": no TIFF
     kNoTIFF},
    {"NoTIFFAtAll", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, kNoTIFF},
    {"PrivateTagsSkipped",
     {
         'I', 'I', 42, 0, 8, 0, 0, 0,                 // header, directory at 8
         4, 0,                                        // 4 entries
         0x03, 0x81, 3, 0, 1, 0, 0, 0, 7, 0, 0, 0,    // private tag 0x8103 (33027)
         0x06, 0x81, 3, 0, 1, 0, 0, 0, 7, 0, 0, 0,    // private tag 0x8106
         0xA6, 0x80, 4, 0, 1, 0, 0, 0, 0, 0, 0, 0,    // private tag 32934
         0x06, 0x01, 3, 0, 1, 0, 0, 0, 5, 0, 0, 0,    // Photometric 5 (CMYK)
         0, 0, 0, 0,                                  // no next directory
     },
     {noErr, 5, -1, -1, -1, -1}},
    {"LongTypedValueReadAsItsFirstShort",
     {
         'M', 'M', 0, 42, 0, 0, 0, 8,                 // header, directory at 8
         0, 1,                                        // 1 entry
         0x01, 0x03, 0, 4, 0, 0, 0, 1, 0, 0, 0, 5,    // Compression as LONG 5
         0, 0, 0, 0,                                  // no next directory
     },
     {noErr, -1, -1, -1, -1, 0}},  // the type is not looked at: the high half
    {"StopsAtFourthWantedTag",
     {
         'I', 'I', 42, 0, 16, 0, 0, 0,                // header, directory at 16
         0x2C, 0x01, 0, 0, 1, 0, 0, 0,                // 8: 300 / 1
         9, 0,                                        // 9 entries, only 4 in the file
         0x03, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,    // Compression 1
         0x06, 0x01, 3, 0, 1, 0, 0, 0, 3, 0, 0, 0,    // Photometric 3 (palette)
         0x1B, 0x01, 5, 0, 1, 0, 0, 0, 8, 0, 0, 0,    // YResolution at 8
         0x28, 0x01, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0,    // ResolutionUnit 2; then the file ends
     },
     {noErr, 3, 300, 1, 2, 1}},
    {"ZeroDenominator",
     {
         'I', 'I', 42, 0, 8, 0, 0, 0,                 // header, directory at 8
         1, 0,                                        // 1 entry
         0x1B, 0x01, 5, 0, 1, 0, 0, 0, 26, 0, 0, 0,   // YResolution at 26
         0, 0, 0, 0,                                  // no next directory
         44, 1, 0, 0, 0, 0, 0, 0,                     // 26: 300 / 0
     },
     {noErr, -1, 300, 0, -1, -1}},  // given as it stands; the reader divides nothing
    {"AllOnesRationalReadsAsMinusOne",
     {
         'I', 'I', 42, 0, 8, 0, 0, 0,                 // header, directory at 8
         1, 0,                                        // 1 entry
         0x1B, 0x01, 5, 0, 1, 0, 0, 0, 26, 0, 0, 0,   // YResolution at 26
         0, 0, 0, 0,                                  // no next directory
         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 26: 0xFFFFFFFF / 0xFFFFFFFF
     },
     {noErr, -1, -1, -1, -1, -1}},
    {"EntryCount65535ReadsNothing",
     {
         'I', 'I', 42, 0, 8, 0, 0, 0,                 // header, directory at 8
         0xFF, 0xFF,                                  // 65535 entries: negative, none read
         0x03, 0x01, 3, 0, 1, 0, 0, 0, 5, 0, 0, 0,    // Compression 5, not read
     },
     kNoTIFF},
    {"EntryCount32768ReadsNothing",
     {'I', 'I', 42, 0, 8, 0, 0, 0, 0x00, 0x80,        // 32768 entries: negative
      0x03, 0x01, 3, 0, 1, 0, 0, 0, 5, 0, 0, 0},
     kNoTIFF},
    {"EntryCount32767PastTheEnd",
     {
         'I', 'I', 42, 0, 8, 0, 0, 0,                 // header, directory at 8
         0xFF, 0x7F,                                  // 32767 entries, one present
         0x03, 0x01, 3, 0, 1, 0, 0, 0, 5, 0, 0, 0,    // Compression 5; then the file ends
     },
     {eofErr, -1, -1, -1, -1, 5}},  // what was read before the end is kept
    {"DirectoryOffsetPastTheEnd",
     {'I', 'I', 42, 0, 0x00, 0x10, 0, 0},             // directory at 4096 of an 8-byte file
     {eofErr, -1, -1, -1, -1, -1}},
    {"DirectoryOffsetAllOnes",
     {'M', 'M', 0, 42, 0xFF, 0xFF, 0xFF, 0xFF},       // directory at 0xFFFFFFFF
     {eofErr, -1, -1, -1, -1, -1}},
    {"DirectoryOffsetAtTheEnd",
     {'I', 'I', 42, 0, 8, 0, 0, 0},                   // directory at 8 of an 8-byte file
     {eofErr, -1, -1, -1, -1, -1}},
    {"RationalOffsetAllOnes",
     {
         'I', 'I', 42, 0, 8, 0, 0, 0,                 // header, directory at 8
         2, 0,                                        // 2 entries
         0x06, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,    // Photometric 1
         0x1B, 0x01, 5, 0, 1, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF,  // YResolution at 0xFFFFFFFC
         0, 0, 0, 0,                                  // no next directory
     },
     {eofErr, 1, -1, -1, -1, -1}},
    {"RationalOffsetPastTheEnd",
     {
         'M', 'M', 0, 42, 0, 0, 0, 8,                 // header, directory at 8
         0, 2,                                        // 2 entries
         0x01, 0x03, 0, 3, 0, 0, 0, 1, 0, 5, 0, 0,    // Compression 5
         0x01, 0x1B, 0, 5, 0, 0, 0, 1, 0, 0, 0x10, 0, // YResolution at 4096
         0, 0, 0, 0,                                  // no next directory
     },
     {eofErr, -1, -1, -1, -1, 5}},
    {"RationalCutByTheEnd",
     {
         'I', 'I', 42, 0, 8, 0, 0, 0,                 // header, directory at 8
         1, 0,                                        // 1 entry
         0x1B, 0x01, 5, 0, 1, 0, 0, 0, 26, 0, 0, 0,   // YResolution at 26
         0, 0, 0, 0,                                  // no next directory
         44, 1, 0, 0,                                 // 26: numerator, then the file ends
     },
     {eofErr, -1, -1, -1, -1, -1}},
    {"TruncatedInsideAnEntry",
     {
         'I', 'I', 42, 0, 8, 0, 0, 0,                 // header, directory at 8
         3, 0,                                        // 3 entries
         0x06, 0x01, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0,    // Photometric 2
         0x03, 0x01, 3, 0, 1, 0,                      // Compression, cut in its count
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
                         RowName<TIFFFixtures::ParamType>);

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

void PrintTo(const RealTIFF& row, std::ostream* out)
{
    *out << row.name;
}

const RealTIFF kRealTIFFs[] = {
    // libtiff's own test images (shared public pictures).
    {"OJPEGZackTheCat", "public:ojpeg_zackthecat_subsamp22_single_strip.tiff",
     {noErr, 6, 750000, 10000, 2, 6}},  // MM, YResolution 75 (750000/10000)
    {"OJPEGChewey", "public:ojpeg_chewey_subsamp21_multi_strip.tiff",
     {noErr, 6, 300, 1, 2, 6}},  // II, YResolution 300 (300/1)
    {"LogLuv", "public:logluv-3c-16b.tiff",
     {noErr, short(32845), -1, -1, -1, short(34676)}},  // II, no resolution tags
    // Our own fixtures, written by ImageMagick 6.9.11 and libtiff 4.5 tiffcp.
    {"ImageMagickRGBLZW", "fixtures:im-rgb-lzw-300dpi-le.tif", {noErr, 2, 300, 1, 2, 5}},
    {"ImageMagickGrayCentimetre", "fixtures:im-gray-118ppcm-be.tif", {noErr, 1, 118, 1, 3, 1}},
    {"ImageMagickCMYKZip", "fixtures:im-cmyk-zip-72dpi.tif", {noErr, 5, 72, 1, 2, 8}},
    {"ImageMagickBilevelG4", "fixtures:im-bilevel-g4-nores.tif", {noErr, 0, -1, -1, -1, 4}},
    {"TiffcpJPEGBigEndian", "fixtures:tiffcp-jpeg-300dpi-be.tif", {noErr, 6, 300, 1, 2, 7}},
    {"TiffcpPalettePackBits", "fixtures:tiffcp-palette-packbits.tif",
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
                         RowName<RealTIFFFiles::ParamType>);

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
    case macsys::Call::NewHandle:
        return memFullErr;
    default:
        return kInjected;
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
                SCOPED_TRACE(testing::Message() << reader << ": " << macsys::CallName(call)
                                                << " call " << nth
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

}  // namespace
