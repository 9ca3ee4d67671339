// The embedded ICC profile of picture files and its description, as the
// Metadata item's kMDItemProfileName reports it.
//
// Real files made by ImageMagick and libtiff sit in fixtures/metadata (see
// its README); the corner cases are short containers built here around a
// real lcms2 profile, one field at a time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <lcms2.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Metadata.h"
#include "platform/CFRuntime.h"
#include "platform/IccProfile.h"

#include "support/CaseName.h"
#include "support/FileEdits.h"
#include "support/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string kDir = std::string(ZP_FIXTURES_DIR) + "/metadata/";

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::string> DescriptionOf(const Bytes& file)
{
    return macsys::IccDescriptionFromBytes(file.data(), file.size());
}

// The v4 profile made by mkprofile.c, described "Zorvane Test sRGB v4".
const Bytes& V4Profile()
{
    static const Bytes bytes = ReadFile(kDir + "v4.icc");
    return bytes;
}
const char kV4Name[] = "Zorvane Test sRGB v4";

void Put16(Bytes& out, uint32_t v, bool big = true)
{
    if (big) {
        out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)});
    } else {
        out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
    }
}
void Put32(Bytes& out, uint32_t v, bool big = true)
{
    Put16(out, big ? v >> 16 : v & 0xFFFF, big);
    Put16(out, big ? v & 0xFFFF : v >> 16, big);
}
void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
void Append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
Bytes Slice(const Bytes& b, size_t from, size_t count)
{
    return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + count));
}

// ---------------------------------------------------------------------------
// Real files

struct FileCase {
    const char* file;
    std::optional<std::string> description;
    const char* profileFile;  // the .icc embedded, when committed beside it
};

class RealFile : public testing::TestWithParam<FileCase> {};

TEST_P(RealFile, GivesTheEmbeddedProfilesDescription)
{
    const FileCase& c = GetParam();
    const std::string path = kDir + c.file;
    EXPECT_EQ(macsys::IccDescriptionFromFile(path), c.description);
    EXPECT_EQ(DescriptionOf(ReadFile(path)), c.description) << "memory and file readers differ";
    if (c.profileFile != nullptr) {
        EXPECT_EQ(macsys::EmbeddedIccProfileOfFile(path), ReadFile(kDir + c.profileFile));
    }
    if (!c.description) {
        EXPECT_EQ(macsys::EmbeddedIccProfileOfFile(path), std::nullopt);
    }
}

// What exiftool -ICC_Profile:ProfileDescription reports for each, except
// that the v2 "Café" profile stores its é as the Latin-1 byte 0xE9, which
// exiftool prints raw and we decode.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RealFile,
    testing::Values(FileCase{"tiff-le-v4.tif", kV4Name, "v4.icc"},
                    FileCase{"tiff-be-v4.tif", kV4Name, "v4.icc"},
                    FileCase{"tiff-be-lzw-latin.tif", "Caf\u00e9 Noir RGB", nullptr},
                    FileCase{"tiff-none.tif", std::nullopt, nullptr},
                    FileCase{"jpeg-v4.jpg", kV4Name, "v4.icc"},
                    FileCase{"jpeg-2chunks.jpg", "Zorvane Large sRGB", nullptr},
                    FileCase{"jpeg-none.jpg", std::nullopt, nullptr},
                    FileCase{"png-v2.png", "Zorvane Test sRGB v2", "v2.icc"},
                    FileCase{"png-intl.png", "\u00c9preuve couleur \u2013 \u8a66\u9a13", nullptr},
                    FileCase{"png-none.png", std::nullopt, nullptr},
                    FileCase{"psd-v4.psd", kV4Name, "v4.icc"},
                    FileCase{"psd-latin.psd", "Caf\u00e9 Noir RGB", nullptr},
                    FileCase{"psd-none.psd", std::nullopt, nullptr},
                    FileCase{"eps-v4.eps", kV4Name, "v4.icc"},
                    FileCase{"eps-dos-v2.eps", "Zorvane Test sRGB v2", "v2.icc"},
                    FileCase{"v4.icc", std::nullopt, nullptr},  // a bare profile is no picture
                    // tests/fixtures/hostile: a BigTIFF written by tiffcp -8.
                    FileCase{"../hostile/bigtiff-rgb-300dpi.tif", kV4Name, "v4.icc"}),
    [](const testing::TestParamInfo<FileCase>& p) {
        std::string name;
        for (const char* s = p.param.file; *s; ++s)
            name += std::isalnum(*s) ? *s : '_';
        return name;
    });

// Cutting a file anywhere gives its description or none: never another
// text, never a read past the cut (the sanitizers watch the latter).
TEST_P(RealFile, TruncatedAnywhereGivesTheDescriptionOrNothing)
{
    const FileCase& c = GetParam();
    const Bytes file = ReadFile(kDir + c.file);
    const size_t step = file.size() > 20000 ? 97 : 1;
    for (size_t length = 0; length < file.size(); length += step) {
        Bytes cut(file.begin(), file.begin() + static_cast<long>(length));
        std::optional<std::string> got = DescriptionOf(cut);
        if (got) {
            EXPECT_EQ(got, c.description) << "cut at " << length;
        }
    }
}

// ---------------------------------------------------------------------------
// MDItem

CFStringRef MakeCFString(const std::string& utf8)
{
    return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(utf8.data()),
                                   static_cast<CFIndex>(utf8.size()), kCFStringEncodingUTF8, false);
}

// The UTF-8 text of a CFString value; nullopt for NULL or another type.
std::optional<std::string> TextOf(CFTypeRef value)
{
    if (value == nullptr || CFGetTypeID(value) != CFStringGetTypeID())
        return std::nullopt;
    auto s = static_cast<CFStringRef>(value);
    CFIndex size =
        CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
    std::string out(static_cast<size_t>(size), '\0');
    if (!CFStringGetCString(s, out.data(), size, kCFStringEncodingUTF8))
        return std::nullopt;
    out.resize(std::strlen(out.c_str()));
    return out;
}

// The kMDItemProfileName of the item for `path`, releasing all it made.
// `exists` tells whether MDItemCreate gave an item.
std::optional<std::string> ProfileNameAttribute(const std::string& path, bool* exists = nullptr)
{
    CFStringRef cfPath = MakeCFString(path);
    MDItemRef item = MDItemCreate(kCFAllocatorDefault, cfPath);
    CFRelease(cfPath);
    if (exists)
        *exists = item != nullptr;
    if (item == nullptr)
        return std::nullopt;
    CFTypeRef value = MDItemCopyAttribute(item, kMDItemProfileName);
    std::optional<std::string> text = TextOf(value);
    EXPECT_EQ(value == nullptr, !text) << "the value is a CFString";
    if (value)
        CFRelease(value);
    CFRelease(item);
    return text;
}

class MDItemTest : public testing::Test {
protected:
    void SetUp() override
    {
        liveBefore_ = macsys::LiveCFObjectCount();
        misuseBefore_ = macsys::CFMisuseCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(macsys::LiveCFObjectCount(), liveBefore_) << "every item and value released";
        EXPECT_EQ(macsys::CFMisuseCount(), misuseBefore_ + expectedMisuse_);
    }
    size_t expectedMisuse_ = 0;

private:
    size_t liveBefore_ = 0;
    size_t misuseBefore_ = 0;
};

TEST_P(RealFile, MetadataItemHasTheProfileName)
{
    const size_t live = macsys::LiveCFObjectCount();
    bool exists = false;
    EXPECT_EQ(ProfileNameAttribute(kDir + GetParam().file, &exists), GetParam().description);
    EXPECT_TRUE(exists);
    EXPECT_EQ(macsys::LiveCFObjectCount(), live);
}

TEST_F(MDItemTest, NoItemForAPathWithNothingThere)
{
    bool exists = true;
    EXPECT_EQ(ProfileNameAttribute(kDir + "no-such-file.tif", &exists), std::nullopt);
    EXPECT_FALSE(exists);
    EXPECT_EQ(ProfileNameAttribute("", &exists), std::nullopt);
    EXPECT_FALSE(exists);
    EXPECT_EQ(MDItemCreate(kCFAllocatorDefault, nullptr), nullptr);
}

TEST_F(MDItemTest, FolderIsAnItemWithoutAProfile)
{
    bool exists = false;
    EXPECT_EQ(ProfileNameAttribute(kDir, &exists), std::nullopt);
    EXPECT_TRUE(exists);
}

TEST_F(MDItemTest, OtherAttributesAreAbsent)
{
    CFStringRef path = MakeCFString(kDir + "jpeg-v4.jpg");
    MDItemRef item = MDItemCreate(kCFAllocatorDefault, path);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(CFGetTypeID(item), MDItemGetTypeID());
    EXPECT_EQ(MDItemCopyAttribute(item, CFSTR("kMDItemPixelWidth")), nullptr);
    EXPECT_EQ(MDItemCopyAttribute(item, nullptr), nullptr);
    // The name by value, not only the constant object itself.
    CFStringRef sameName = MakeCFString("kMDItemProfileName");
    CFTypeRef value = MDItemCopyAttribute(item, sameName);
    EXPECT_EQ(TextOf(value), kV4Name);
    if (value)
        CFRelease(value);
    CFRelease(sameName);
    CFRelease(item);
    CFRelease(path);
}

TEST_F(MDItemTest, AttributeIsReadWhenCopied)
{
    const zptest::TempDir temp;
    const std::string path = temp / "replaced.jpg";
    const Bytes withProfile = ReadFile(kDir + "jpeg-v4.jpg");
    const Bytes without = ReadFile(kDir + "jpeg-none.jpg");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(without.data()),
               static_cast<std::streamsize>(without.size()));
    CFStringRef cfPath = MakeCFString(path);
    MDItemRef item = MDItemCreate(kCFAllocatorDefault, cfPath);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(MDItemCopyAttribute(item, kMDItemProfileName), nullptr);

    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(withProfile.data()),
               static_cast<std::streamsize>(withProfile.size()));
    CFTypeRef value = MDItemCopyAttribute(item, kMDItemProfileName);
    EXPECT_EQ(TextOf(value), kV4Name);
    if (value)
        CFRelease(value);

    unlink(path.c_str());
    EXPECT_EQ(MDItemCopyAttribute(item, kMDItemProfileName), nullptr) << "file gone";
    CFRelease(item);
    CFRelease(cfPath);
}

TEST_F(MDItemTest, WrongObjectsAreMisuseAndGiveNull)
{
    CFStringRef notAnItem = MakeCFString("x");
    EXPECT_EQ(MDItemCopyAttribute(nullptr, kMDItemProfileName), nullptr);
    EXPECT_EQ(MDItemCopyAttribute(reinterpret_cast<MDItemRef>(const_cast<__CFString*>(notAnItem)),
                                  kMDItemProfileName),
              nullptr);
    CFRelease(notAnItem);
    expectedMisuse_ = 2;
}

TEST(MetadataFiles, PathsThatAreNoReadableFileGiveNothing)
{
    EXPECT_EQ(macsys::IccDescriptionFromFile(kDir + "no-such-file.tif"), std::nullopt);
    EXPECT_EQ(macsys::IccDescriptionFromFile(kDir), std::nullopt);  // a directory
    EXPECT_EQ(macsys::IccDescriptionFromFile(""), std::nullopt);

    // A FIFO must neither block the open nor be read.
    const zptest::TempDir temp;
    const std::string fifo = temp / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(macsys::IccDescriptionFromFile(fifo), std::nullopt);
    unlink(fifo.c_str());
}

// A file's description is kept while the file is unchanged, and read again
// after each change of it, at the next lookup.
struct KeptChange {
    const char* name;
    const char* before;  // the fixture the file starts as; nullptr: no file
    void (*change)(const std::string& path);
    std::optional<std::string> after;
};

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}
const Bytes& LatinTiff()
{
    static const Bytes bytes = ReadFile(kDir + "tiff-be-lzw-latin.tif");
    return bytes;
}
const char kLatinName[] = "Caf\xc3\xa9 Noir RGB";

const KeptChange kKeptChanges[] = {
    {"EditedInPlace", "tiff-le-v4.tif", [](const std::string& p) { WriteBytes(p, LatinTiff()); },
     kLatinName},
    {"ReplacedByRename", "tiff-le-v4.tif",
     [](const std::string& p) {
         WriteBytes(p + ".new", LatinTiff());
         ASSERT_EQ(std::rename((p + ".new").c_str(), p.c_str()), 0);
     },
     kLatinName},
    {"Removed", "tiff-le-v4.tif", [](const std::string& p) { ASSERT_EQ(unlink(p.c_str()), 0); },
     std::nullopt},
    {"MadeWhereNoneWas", nullptr, [](const std::string& p) { WriteBytes(p, LatinTiff()); },
     kLatinName},
};

class KeptDescription : public testing::TestWithParam<KeptChange> {};

TEST_P(KeptDescription, IsReadAgainOnlyAfterAChange)
{
    const KeptChange& c = GetParam();
    const zptest::TempDir temp;
    const std::string path = temp / "kept.tif";
    const std::optional<std::string> before =
        c.before ? std::optional<std::string>(kV4Name) : std::nullopt;
    if (c.before)
        WriteBytes(path, ReadFile(kDir + c.before));
    // A file read just after a change is read again at the next lookup.
    zptest::WaitPastTimeGranularity();
    ASSERT_EQ(macsys::IccDescriptionFromFile(path), before);
    const size_t reads = macsys::IccProfileFileReadCount();
    EXPECT_EQ(macsys::IccDescriptionFromFile(path), before);
    EXPECT_EQ(macsys::IccProfileFileReadCount(), reads) << "read again unchanged";

    c.change(path);
    EXPECT_EQ(macsys::IccDescriptionFromFile(path), c.after);
    EXPECT_EQ(macsys::IccProfileFileReadCount(), reads + 1);
    unlink(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Changes, KeptDescription, testing::ValuesIn(kKeptChanges),
                         zptest::CaseName());

// ---------------------------------------------------------------------------
// The description itself

// A profile made by lcms2 with the given description.
Bytes MakeProfile(double version, const wchar_t* description)
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsSetProfileVersion(profile, version);
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetWide(mlu, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// A profile whose 'desc' tag is the raw bytes given (tag type and all).
Bytes ProfileWithRawDescription(const Bytes& tag)
{
    // Reopened from memory, so that lcms2 holds the old description as raw
    // bytes too (2.14 mistakes a raw tag written over a parsed one).
    const Bytes base = MakeProfile(2.1, L"placeholder");
    cmsHPROFILE profile =
        cmsOpenProfileFromMem(base.data(), static_cast<cmsUInt32Number>(base.size()));
    cmsWriteRawTag(profile, cmsSigProfileDescriptionTag, tag.data(),
                   static_cast<cmsUInt32Number>(tag.size()));
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// A v2 textDescriptionType holding `ascii` (NUL added), `unicode` (NUL
// added when not empty) and no ScriptCode text.
Bytes TextDescription(std::string_view ascii, std::u16string_view unicode = u"")
{
    Bytes tag;
    Append(tag, "desc");
    Put32(tag, 0);                                        // reserved
    Put32(tag, static_cast<uint32_t>(ascii.size() + 1));  // ASCII count, NUL included
    Append(tag, ascii);
    tag.push_back(0);
    Put32(tag, 0);  // Unicode language code
    Put32(tag, unicode.empty() ? 0 : static_cast<uint32_t>(unicode.size() + 1));  // Unicode count
    for (char16_t unit : unicode)
        Put16(tag, unit);
    if (!unicode.empty())
        Put16(tag, 0);
    Put16(tag, 0);                // ScriptCode code
    tag.push_back(0);             // ScriptCode count
    tag.resize(tag.size() + 67);  // ScriptCode text
    return tag;
}

// A multiLocalizedUnicodeType: records of language and country code
// ("enUS") with UTF-16BE text.
Bytes Mluc(const std::vector<std::pair<std::string_view, std::u16string_view>>& records)
{
    Bytes tag;
    Append(tag, "mluc");
    Put32(tag, 0);  // reserved
    Put32(tag, static_cast<uint32_t>(records.size()));
    Put32(tag, 12);  // record size
    uint32_t textAt = static_cast<uint32_t>(16 + 12 * records.size());
    Bytes texts;
    for (const auto& [locale, text] : records) {
        Append(tag, locale);
        Put32(tag, static_cast<uint32_t>(text.size() * 2));        // text length in bytes
        Put32(tag, textAt + static_cast<uint32_t>(texts.size()));  // offset from the tag's start
        for (char16_t unit : text)
            Put16(texts, unit);
    }
    Append(tag, texts);
    return tag;
}
Bytes Mluc(std::u16string_view text) { return Mluc({{"enUS", text}}); }

// A textType: 8-bit text and its NUL.
Bytes TextType(std::string_view text)
{
    Bytes tag;
    Append(tag, "text");
    Put32(tag, 0);
    Append(tag, text);
    tag.push_back(0);
    return tag;
}

struct DescriptionCase {
    const char* name;
    Bytes profile;
    std::optional<std::string> description;
};

class Description : public testing::TestWithParam<DescriptionCase> {};

TEST_P(Description, IsUtf8)
{
    const DescriptionCase& c = GetParam();
    EXPECT_EQ(macsys::IccProfileDescription(c.profile.data(), c.profile.size()), c.description);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Description,
    testing::Values(
        DescriptionCase{"V4Ascii", MakeProfile(4.3, L"Plain sRGB"), "Plain sRGB"},
        DescriptionCase{"V2Ascii", MakeProfile(2.1, L"Plain sRGB"), "Plain sRGB"},
        // Outside the Basic Multilingual Plane 'mluc' holds a surrogate
        // pair; a lone surrogate becomes U+FFFD.
        DescriptionCase{"V4SurrogatePair", ProfileWithRawDescription(Mluc(u"Proof \U0001F3A8 RGB")),
                        "Proof \U0001F3A8 RGB"},
        DescriptionCase{"V4LoneSurrogate", ProfileWithRawDescription(Mluc(u"A\xD83C B")),
                        "A\uFFFD B"},
        DescriptionCase{"V4Empty", MakeProfile(4.3, L""), std::nullopt},
        // The ASCII part of a v2 'desc' written as UTF-8 is kept as such...
        DescriptionCase{"V2AsciiPartInUtf8",
                        ProfileWithRawDescription(TextDescription("Caf\xC3\xA9")), "Caf\u00e9"},
        // ... and bytes that are not UTF-8 are read as Latin-1.
        DescriptionCase{"V2AsciiPartInLatin1",
                        ProfileWithRawDescription(TextDescription("Caf\xE9")), "Caf\u00e9"},
        DescriptionCase{"V2Empty", ProfileWithRawDescription(TextDescription("")), std::nullopt},
        DescriptionCase{"V2UnicodeWhenAsciiIsEmpty",
                        ProfileWithRawDescription(TextDescription("", u"\u00c9t\u00e9")),
                        "\u00c9t\u00e9"},
        DescriptionCase{"V2AsciiBeforeUnicode",
                        ProfileWithRawDescription(TextDescription("Summer", u"\u00c9t\u00e9")),
                        "Summer"},
        DescriptionCase{"TextType", ProfileWithRawDescription(TextType("Old RGB")), "Old RGB"},
        // The record chosen: en/US, else the first English, else the first.
        DescriptionCase{"MlucEnUs",
                        ProfileWithRawDescription(
                            Mluc({{"deDE", u"Rot"}, {"enGB", u"Red GB"}, {"enUS", u"Red US"}})),
                        "Red US"},
        DescriptionCase{"MlucFirstEnglish",
                        ProfileWithRawDescription(
                            Mluc({{"deDE", u"Rot"}, {"enGB", u"Red GB"}, {"enAU", u"Red AU"}})),
                        "Red GB"},
        DescriptionCase{"MlucFirst",
                        ProfileWithRawDescription(Mluc({{"deDE", u"Rot"}, {"frFR", u"Rouge"}})),
                        "Rot"},
        DescriptionCase{"MlucTextEndsAtNul",
                        ProfileWithRawDescription(Mluc(std::u16string_view(u"Red\0junk", 8))),
                        "Red"},
        DescriptionCase{"MlucNoRecords",
                        ProfileWithRawDescription(
                            Mluc(std::vector<std::pair<std::string_view, std::u16string_view>>{})),
                        std::nullopt},
        DescriptionCase{"MlucTextPastTag", ProfileWithRawDescription([] {
                            Bytes tag = Mluc(u"Red");
                            tag[27] = 0xF0;  // text offset
                            return tag;
                        }()),
                        std::nullopt},
        DescriptionCase{"UnknownType",
                        ProfileWithRawDescription(Bytes{'X', 'Y', 'Z', ' ', 0, 0, 0, 0, 'a', 0}),
                        std::nullopt},
        DescriptionCase{"NotAProfile", Bytes(600, 0x41), std::nullopt},
        DescriptionCase{"Empty", Bytes{}, std::nullopt}),
    zptest::CaseName());

// lcms2 reports damage through a log handler that anyone in the process
// may set; the reader must not call it.
int gLcmsReports = 0;
void CountLcmsReport(cmsContext, cmsUInt32Number, const char*) { ++gLcmsReports; }

TEST(Description, DamagedProfilesGiveNothingOrTheirNameAndReportNothing)
{
    const Bytes& good = V4Profile();
    cmsSetLogErrorHandler(CountLcmsReport);
    gLcmsReports = 0;
    // Cut anywhere: lcms2 reads the tags that still fit and drops the rest.
    for (size_t length = 0; length < good.size(); ++length) {
        auto got = macsys::IccProfileDescription(good.data(), length);
        if (got) {
            EXPECT_EQ(*got, kV4Name) << "cut at " << length;
        }
    }
    // Every byte of the header and tag table flipped in turn.
    for (size_t at = 0; at < 128 + 4 + 12 * 10; ++at) {
        Bytes bad = good;
        bad[at] ^= 0xFF;
        auto got = macsys::IccProfileDescription(bad.data(), bad.size());
        if (got) {
            EXPECT_FALSE(got->empty());
        }
    }
    EXPECT_EQ(gLcmsReports, 0);

    // The handler is live: lcms2 called directly does report.
    cmsCloseProfile(cmsOpenProfileFromMem(good.data(), 100));
    EXPECT_GT(gLcmsReports, 0);
    cmsSetLogErrorHandler(nullptr);
}

// ---------------------------------------------------------------------------
// TIFF corner cases: one directory of two entries, ImageWidth and the
// profile, followed by the profile.

struct TiffShape {
    uint16_t entryCount = 2;
    uint16_t profileType = 7;  // UNDEFINED
    std::optional<uint32_t> profileCount;
    std::optional<uint32_t> profileOffset;
    std::optional<uint32_t> directoryOffset;
};

Bytes Tiff(bool big, const TiffShape& shape)
{
    const Bytes& profile = V4Profile();
    const uint32_t profileAt = 8 + 2 + 2 * 12 + 4;
    Bytes t;
    Append(t, big ? "MM" : "II");
    Put16(t, 42, big);
    Put32(t, shape.directoryOffset.value_or(8), big);  // first directory
    Put16(t, shape.entryCount, big);
    Put16(t, 256, big), Put16(t, 3, big), Put32(t, 1, big), Put16(t, 4, big),
        Put16(t, 0, big);  // ImageWidth SHORT 1 = 4
    Put16(t, 34675, big), Put16(t, shape.profileType, big);
    Put32(t, shape.profileCount.value_or(static_cast<uint32_t>(profile.size())), big);
    Put32(t, shape.profileOffset.value_or(profileAt), big);
    Put32(t, 0, big);  // no next directory
    Append(t, profile);
    return t;
}

struct TiffCase {
    const char* name;
    TiffShape shape;
    bool found;
};

class TiffCorner : public testing::TestWithParam<std::tuple<TiffCase, bool>> {};

TEST_P(TiffCorner, Profile)
{
    const auto& [c, big] = GetParam();
    std::optional<std::string> expected;
    if (c.found)
        expected = kV4Name;
    EXPECT_EQ(DescriptionOf(Tiff(big, c.shape)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tiff, TiffCorner,
    testing::Combine(
        testing::Values(TiffCase{"Whole", {}, true},
                        TiffCase{"OnlyFirstEntryCounted", {.entryCount = 1}, false},
                        TiffCase{"ByteType", {.profileType = 1}, true},
                        TiffCase{"ShortType", {.profileType = 3}, false},
                        TiffCase{"ProfileOffsetPastEnd", {.profileOffset = 0xFFFFFF00}, false},
                        TiffCase{"ProfileCountPastEnd", {.profileCount = 601}, false},
                        TiffCase{"ProfileCountWraps", {.profileCount = 0xFFFFFFFF}, false},
                        TiffCase{"DirectoryOffsetZero", {.directoryOffset = 0}, false},
                        TiffCase{"DirectoryOffsetPastEnd", {.directoryOffset = 0xFFFFFFFE}, false},
                        // 65535 entries do not fit in the file: the directory is damaged.
                        TiffCase{"EntryCount65535", {.entryCount = 65535}, false}),
        testing::Bool()),
    [](const auto& p) {
        return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "_MM" : "_II");
    });

TEST(TiffCorner, ClassicOnly)
{
    Bytes t = Tiff(false, {});
    t[2] = 43;  // BigTIFF version
    EXPECT_EQ(DescriptionOf(t), std::nullopt);
}

// ---------------------------------------------------------------------------
// JPEG corner cases

Bytes Segment(uint8_t marker, const Bytes& payload)
{
    Bytes s{0xFF, marker};
    Put16(s, static_cast<uint32_t>(payload.size() + 2));
    Append(s, payload);
    return s;
}

// An APP2 chunk: "ICC_PROFILE\0", sequence number, chunk count, bytes.
Bytes IccChunk(uint8_t seq, uint8_t count, const Bytes& part)
{
    Bytes payload;
    Append(payload, std::string_view("ICC_PROFILE\0", 12));
    payload.push_back(seq);
    payload.push_back(count);
    Append(payload, part);
    return Segment(0xE2, payload);
}

Bytes Jpeg(const std::vector<Bytes>& segments)
{
    Bytes j{0xFF, 0xD8};  // SOI
    for (const Bytes& s : segments)
        Append(j, s);
    Append(j, Segment(0xDA, Bytes(10, 0)));                // SOS header, then entropy-coded data
    Append(j, Bytes{0x12, 0x34, 0xFF, 0x00, 0xFF, 0xD9});  // EOI
    return j;
}

struct JpegCase {
    const char* name;
    std::vector<Bytes> segments;
    bool found;
};

class JpegCorner : public testing::TestWithParam<JpegCase> {};

TEST_P(JpegCorner, Profile)
{
    std::optional<std::string> expected;
    if (GetParam().found)
        expected = kV4Name;
    EXPECT_EQ(DescriptionOf(Jpeg(GetParam().segments)), expected);
}

const Bytes kHead = Slice(V4Profile(), 0, 200);
const Bytes kMiddle = Slice(V4Profile(), 200, 200);
const Bytes kTail = Slice(V4Profile(), 400, V4Profile().size() - 400);
const Bytes kApp0 = Segment(0xE0, Bytes{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});

INSTANTIATE_TEST_SUITE_P(
    Jpeg, JpegCorner,
    testing::Values(
        JpegCase{"InOrder",
                 {kApp0, IccChunk(1, 3, kHead), IccChunk(2, 3, kMiddle), IccChunk(3, 3, kTail)},
                 true},
        JpegCase{"OutOfOrder",
                 {IccChunk(3, 3, kTail), IccChunk(1, 3, kHead), IccChunk(2, 3, kMiddle)},
                 true},
        JpegCase{"OneChunk", {IccChunk(1, 1, V4Profile())}, true},
        JpegCase{"OtherSegmentsBetween",
                 {IccChunk(1, 3, kHead), kApp0, Segment(0xE2, Bytes{'F', 'P', 'X', 'R', 0}),
                  IccChunk(2, 3, kMiddle), Segment(0xFE, Bytes{'h', 'i'}), IccChunk(3, 3, kTail)},
                 true},
        JpegCase{"FillBytesBeforeAMarker", {Bytes{0xFF, 0xFF}, IccChunk(1, 1, V4Profile())}, true},
        JpegCase{"ChunkMissing", {IccChunk(1, 3, kHead), IccChunk(3, 3, kTail)}, false},
        JpegCase{"ChunkTwice",
                 {IccChunk(1, 3, kHead), IccChunk(2, 3, kMiddle), IccChunk(2, 3, kMiddle),
                  IccChunk(3, 3, kTail)},
                 false},
        JpegCase{"CountsDisagree",
                 {IccChunk(1, 3, kHead), IccChunk(2, 2, kMiddle), IccChunk(3, 3, kTail)},
                 false},
        JpegCase{"SequenceZero", {IccChunk(0, 1, V4Profile())}, false},
        JpegCase{"SequencePastCount", {IccChunk(1, 1, V4Profile()), IccChunk(2, 1, kTail)}, false},
        JpegCase{"CountZero", {IccChunk(1, 0, V4Profile())}, false},
        JpegCase{"IdentifierWithoutNul",
                 {Segment(0xE2,
                          [] {
                              Bytes p;
                              Append(p, "ICC_PROFILEX");
                              p.push_back(1), p.push_back(1);
                              Append(p, V4Profile());
                              return p;
                          }())},
                 false},
        JpegCase{"ChunkHeaderOnly", {Segment(0xE2, Bytes{'I', 'C', 'C', '_'})}, false},
        // A segment length that runs past the end stops the walk.
        JpegCase{
            "LengthPastEnd", {IccChunk(1, 1, V4Profile()), Bytes{0xFF, 0xE1, 0xFF, 0xFF}}, true},
        JpegCase{"NoMarkerWhereOneShouldBe", {Bytes{0x00}, IccChunk(1, 1, V4Profile())}, false}),
    zptest::CaseName());

TEST(JpegCorner, ChunksAfterTheFirstScanAreNotHeaders)
{
    Bytes j = Jpeg({IccChunk(1, 2, kHead)});
    j.resize(j.size() - 2);  // before EOI
    Append(j, IccChunk(2, 2, Slice(V4Profile(), 200, V4Profile().size() - 200)));
    Append(j, Bytes{0xFF, 0xD9});
    EXPECT_EQ(DescriptionOf(j), std::nullopt);
}

// ---------------------------------------------------------------------------
// PNG corner cases

Bytes Chunk(std::string_view type, const Bytes& data, bool goodCrc = true)
{
    Bytes c;
    Put32(c, static_cast<uint32_t>(data.size()));
    Bytes typed(type.begin(), type.end());
    Append(typed, data);
    Append(c, typed);
    uint32_t crc = static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size())));
    Put32(c, goodCrc ? crc : ~crc);
    return c;
}

Bytes Deflate(const Bytes& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    EXPECT_EQ(compress(out.data(), &size, data.data(), static_cast<uLong>(data.size())), Z_OK);
    out.resize(size);
    return out;
}

// iCCP data: profile name, NUL, compression method, compressed profile.
Bytes Iccp(std::string_view name, uint8_t method, const Bytes& compressed)
{
    Bytes d(name.begin(), name.end());
    d.push_back(0);
    d.push_back(method);
    Append(d, compressed);
    return d;
}

Bytes Png(const std::vector<Bytes>& chunks)
{
    Bytes p{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    Put32(ihdr, 1), Put32(ihdr, 1);            // 1 x 1
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter, no interlace
    Append(p, Chunk("IHDR", ihdr));
    for (const Bytes& c : chunks)
        Append(p, c);
    Append(p, Chunk("IDAT", Deflate(Bytes{0, 1, 2, 3})));
    Append(p, Chunk("IEND", {}));
    return p;
}

struct PngCase {
    const char* name;
    std::vector<Bytes> chunks;
    bool found;
};

class PngCorner : public testing::TestWithParam<PngCase> {};

TEST_P(PngCorner, Profile)
{
    std::optional<std::string> expected;
    if (GetParam().found)
        expected = kV4Name;
    EXPECT_EQ(DescriptionOf(Png(GetParam().chunks)), expected);
}

const Bytes kCompressed = Deflate(V4Profile());

INSTANTIATE_TEST_SUITE_P(
    Png, PngCorner,
    testing::Values(
        PngCase{"Iccp", {Chunk("iCCP", Iccp("ICC profile", 0, kCompressed))}, true},
        PngCase{"AfterOtherChunks",
                {Chunk("gAMA", Bytes{0, 0, 0xB1, 0x8F}), Chunk("iCCP", Iccp("x", 0, kCompressed))},
                true},
        PngCase{"Name79", {Chunk("iCCP", Iccp(std::string(79, 'n'), 0, kCompressed))}, true},
        PngCase{"Name80", {Chunk("iCCP", Iccp(std::string(80, 'n'), 0, kCompressed))}, false},
        PngCase{"NameEmpty", {Chunk("iCCP", Iccp("", 0, kCompressed))}, false},
        PngCase{"CompressionMethod1", {Chunk("iCCP", Iccp("p", 1, kCompressed))}, false},
        PngCase{"StreamCut",
                {Chunk("iCCP", Iccp("p", 0, Slice(kCompressed, 0, kCompressed.size() / 2)))},
                false},
        PngCase{"NotZlib", {Chunk("iCCP", Iccp("p", 0, V4Profile()))}, false},
        PngCase{"NoCompressionMethod", {Chunk("iCCP", Bytes{'p', 0})}, false},
        // A chunk whose CRC fails is discarded, and the next one counts.
        PngCase{"BadCrc", {Chunk("iCCP", Iccp("p", 0, kCompressed), false)}, false},
        PngCase{"BadCrcThenGood",
                {Chunk("iCCP", Iccp("p", 0, kCompressed), false),
                 Chunk("iCCP", Iccp("p", 0, kCompressed))},
                true},
        PngCase{"AfterPalette",
                {Chunk("PLTE", Bytes(3, 0)), Chunk("iCCP", Iccp("p", 0, kCompressed))},
                false}),
    zptest::CaseName());

TEST(PngCorner, IccpAfterImageDataIsIgnored)
{
    Bytes p = Png({});
    p.resize(p.size() - 12);  // drop IEND
    Append(p, Chunk("iCCP", Iccp("p", 0, kCompressed)));
    Append(p, Chunk("IEND", {}));
    EXPECT_EQ(DescriptionOf(p), std::nullopt);
}

TEST(PngCorner, ChunkLengthPastEnd)
{
    Bytes p = Png({Chunk("iCCP", Iccp("p", 0, kCompressed))});
    p[8 + 25 + 0] = 0x7F;  // iCCP length high byte
    EXPECT_EQ(DescriptionOf(p), std::nullopt);
}

// ---------------------------------------------------------------------------
// Photoshop corner cases

// An image resource: "8BIM", id, Pascal name padded to even (length byte
// included), data size, data padded to even.
Bytes Resource(uint16_t id, std::string_view name, const Bytes& data,
               std::string_view signature = "8BIM")
{
    Bytes r(signature.begin(), signature.end());
    Put16(r, id);
    r.push_back(static_cast<uint8_t>(name.size()));
    Append(r, name);
    if (name.size() % 2 == 0)
        r.push_back(0);
    Put32(r, static_cast<uint32_t>(data.size()));
    Append(r, data);
    if (data.size() % 2 == 1)
        r.push_back(0);
    return r;
}

Bytes Psd(const std::vector<Bytes>& resources, std::optional<uint32_t> sectionLength = {})
{
    Bytes p;
    Append(p, "8BPS");
    Put16(p, 1);               // version
    p.resize(p.size() + 6);    // reserved
    Put16(p, 3);               // channels
    Put32(p, 1), Put32(p, 1);  // height, width
    Put16(p, 8), Put16(p, 3);  // depth, RGB
    Put32(p, 0);               // colour mode data length
    Bytes section;
    for (const Bytes& r : resources)
        Append(section, r);
    Put32(p, sectionLength.value_or(static_cast<uint32_t>(section.size())));
    Append(p, section);
    Put32(p, 0);  // layer and mask information
    Put16(p, 0);  // raw image data
    Append(p, Bytes{1, 2, 3});
    return p;
}

struct PsdCase {
    const char* name;
    std::vector<Bytes> resources;
    bool found;
};

class PsdCorner : public testing::TestWithParam<PsdCase> {};

TEST_P(PsdCorner, Profile)
{
    std::optional<std::string> expected;
    if (GetParam().found)
        expected = kV4Name;
    EXPECT_EQ(DescriptionOf(Psd(GetParam().resources)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Psd, PsdCorner,
    testing::Values(PsdCase{"Alone", {Resource(1039, "", V4Profile())}, true},
                    // Names of odd length need no pad byte, even ones (0 included) do.
                    PsdCase{"AfterOddLengthName",
                            {Resource(1005, "odd", Bytes(16, 1)), Resource(1039, "", V4Profile())},
                            true},
                    PsdCase{"AfterEvenLengthName",
                            {Resource(1005, "even", Bytes(16, 1)), Resource(1039, "", V4Profile())},
                            true},
                    PsdCase{"AfterOddDataSize",
                            {Resource(1028, "", Bytes(7, 1)), Resource(1039, "", V4Profile())},
                            true},
                    PsdCase{"NamedItself", {Resource(1039, "ICC", V4Profile())}, true},
                    PsdCase{"OtherIdsOnly",
                            {Resource(1005, "", Bytes(16, 1)), Resource(1036, "", Bytes(3, 1))},
                            false},
                    PsdCase{"WrongSignature", {Resource(1039, "", V4Profile(), "8BIX")}, false}),
    zptest::CaseName());

TEST(PsdCorner, ResourceReachingPastItsSectionIsDamaged)
{
    // The section length stops inside the profile's data.
    EXPECT_EQ(DescriptionOf(Psd({Resource(1039, "", V4Profile())}, 300)), std::nullopt);
    // A section longer than the file.
    EXPECT_EQ(DescriptionOf(Psd({Resource(1039, "", V4Profile())}, 0xFFFFFFF0)), std::nullopt);
}

TEST(PsdCorner, LargeDocumentFormat)
{
    Bytes p = Psd({Resource(1039, "", V4Profile())});
    p[5] = 2;  // PSB
    EXPECT_EQ(DescriptionOf(p), kV4Name);
    p[5] = 3;
    EXPECT_EQ(DescriptionOf(p), std::nullopt);
}

// ---------------------------------------------------------------------------
// EPS corner cases

std::string Hex(const Bytes& b)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (uint8_t v : b)
        s += {digits[v >> 4], digits[v & 15]};
    return s;
}

// The profile as "% "-led hex lines of `width` digits, ended by `nl`.
std::string HexLines(const std::string& hex, size_t width, std::string_view nl)
{
    std::string s;
    for (size_t i = 0; i < hex.size(); i += width)
        s += "% " + hex.substr(i, width) + std::string(nl);
    return s;
}

std::string Eps(const std::string& body, std::string_view nl = "\n")
{
    std::string n(nl);
    return "%!PS-Adobe-3.0 EPSF-3.0" + n + "%%BoundingBox: 0 0 1 1" + n + "%%EndComments" + n +
           body + "showpage" + n + "%%EOF" + n;
}

std::string ProfileSection(const std::string& hexLines, std::string_view nl = "\n")
{
    std::string n(nl);
    return "%%BeginICCProfile: (Test) -1 Hex" + n + hexLines + "%%EndICCProfile" + n;
}

std::optional<std::string> EpsDescription(const std::string& text)
{
    return DescriptionOf(Bytes(text.begin(), text.end()));
}

const std::string kHex = Hex(V4Profile());

struct EpsCase {
    const char* name;
    std::string file;
    bool found;
};

class EpsCorner : public testing::TestWithParam<EpsCase> {};

TEST_P(EpsCorner, Profile)
{
    std::optional<std::string> expected;
    if (GetParam().found)
        expected = kV4Name;
    EXPECT_EQ(EpsDescription(GetParam().file), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Eps, EpsCorner,
    testing::Values(
        EpsCase{"LfLines", Eps(ProfileSection(HexLines(kHex, 64, "\n"))), true},
        EpsCase{"CrLines", Eps(ProfileSection(HexLines(kHex, 64, "\r"), "\r"), "\r"), true},
        EpsCase{"CrLfLines", Eps(ProfileSection(HexLines(kHex, 64, "\r\n"), "\r\n"), "\r\n"), true},
        // CR lines before the profile, LF lines in it, CR LF after it.
        EpsCase{"MixedLineEnds",
                Eps(HexLines(kHex, 64, "\r") + ProfileSection(HexLines(kHex, 64, "\n")) +
                        HexLines(kHex, 64, "\r\n"),
                    "\r\n"),
                true},
        // Lines split in the middle of a byte, and a line longer than the
        // reader's pieces.
        EpsCase{"OddWidthLines", Eps(ProfileSection(HexLines(kHex, 63, "\n"))), true},
        // The digits start 65003 bytes into the line: they cross the
        // boundary between the reader's second and third pieces mid-byte.
        EpsCase{"OneLongLine", Eps(ProfileSection("% " + std::string(65001, ' ') + kHex + "\n")),
                true},
        EpsCase{"LowerCaseAndBlanks", Eps(ProfileSection([] {
                    std::string s;
                    for (char c : kHex)
                        s += static_cast<char>(std::tolower(c)) + std::string(" \t");
                    return "%" + s + "\n";
                }())),
                true},
        EpsCase{"OddDigitCount", Eps(ProfileSection(HexLines(kHex + "A", 64, "\n"))), false},
        EpsCase{
            "NotHex",
            Eps(ProfileSection(HexLines(kHex.substr(0, 100) + "G" + kHex.substr(100), 64, "\n"))),
            false},
        EpsCase{"NoEnd", Eps("%%BeginICCProfile: (Test) -1 Hex\n" + HexLines(kHex, 64, "\n")),
                false},
        // A line longer than the reader's 32 KiB pieces, with a begin
        // comment where its second piece starts: that is no line start.
        EpsCase{"BeginInTheMiddleOfALongLine",
                Eps(std::string(32 * 1024, 'x') +
                    "%%BeginICCProfile: (x) -1 Hex\n% ZZ\n%%EndICCProfile\n" +
                    ProfileSection(HexLines(kHex, 64, "\n"))),
                true},
        EpsCase{"BeginNotAtLineStart", Eps(" " + ProfileSection(HexLines(kHex, 64, "\n"))), false},
        // A fake section inside binary data is passed over.
        EpsCase{"InsideBinaryData",
                Eps("%%BeginBinary: 40\n\n%%BeginICCProfile: (x) -1 Hex\n% ZZ\n\n%%EndBinary\n" +
                    ProfileSection(HexLines(kHex, 64, "\n"))),
                true},
        EpsCase{"BinaryCountPastEnd",
                Eps("%%BeginBinary: 99999999\n" + ProfileSection(HexLines(kHex, 64, "\n"))), false},
        EpsCase{"BeginAsTheLastBytes", "%!PS-Adobe-3.0 EPSF-3.0\n%%BeginICCProfile:", false}),
    zptest::CaseName());

// DOS-binary header: magic, PostScript offset and length, WMF and TIFF
// offset and length, checksum.
Bytes DosEps(const std::string& ps, uint32_t psOffset, uint32_t psLength)
{
    Bytes d{0xC5, 0xD0, 0xD3, 0xC6};
    Put32(d, psOffset, false), Put32(d, psLength, false);
    Put32(d, 0, false), Put32(d, 0, false), Put32(d, 0, false), Put32(d, 0, false);
    Put16(d, 0xFFFF, false);
    Append(d, ps);
    return d;
}

TEST(EpsCorner, DosBinaryHeader)
{
    std::string ps = Eps(ProfileSection(HexLines(kHex, 64, "\r\n"), "\r\n"), "\r\n");
    auto length = static_cast<uint32_t>(ps.size());
    EXPECT_EQ(DescriptionOf(DosEps(ps, 30, length)), kV4Name);
    EXPECT_EQ(DescriptionOf(DosEps(ps, 0xFFFFFFF0, length)), std::nullopt) << "offset past the end";
    EXPECT_EQ(DescriptionOf(DosEps(ps, 30, length + 1)), std::nullopt) << "length past the end";
    // The section ends before the profile's end line.
    EXPECT_EQ(DescriptionOf(DosEps(ps, 30, length - 40)), std::nullopt);
}

}  // namespace
