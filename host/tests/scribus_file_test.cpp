// Scribus documents: what the reader makes of the current and the 1.2
// format (pages, spreads, masters, items, pictures, layers), every document
// Debian ships, and how bad and hostile documents are refused.
#include <FixMath.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/LayoutFile.h"
#include "host/ScribusFile.h"
#include "support/TempDir.h"

using xthost::Box;
using xthost::BoxType;
using xthost::LayoutError;
using xthost::LoadedLayout;

namespace {

const std::filesystem::path kTemplates = "/usr/share/scribus/templates";

std::filesystem::path Fixture(const std::string& name)
{
    return std::filesystem::path(ZP_FIXTURES_DIR) / "inspect" / name;
}

// gzip (or, with `zlibOnly`, a bare zlib stream) of `bytes`.
std::string Compress(std::string_view bytes, bool zlibOnly = false)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, zlibOnly ? MAX_WBITS : 16 + MAX_WBITS, 9,
                 Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string Base64(std::string_view bytes)
{
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned int n = unsigned(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            n |= unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            n |= unsigned(static_cast<unsigned char>(bytes[i + 2]));
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

// An embedded picture as Scribus writes it: the size, then a zlib stream.
std::string Embedded(const std::string& bytes)
{
    const auto n = static_cast<std::uint32_t>(bytes.size());
    std::string packed = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return Base64(packed + Compress(bytes, true));
}

// A file's text, through zlib's own gzip reader (which passes plain files).
bool Inflated(const std::filesystem::path& path, std::string* text)
{
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char chunk[65536];
    int n = 0;
    while ((n = gzread(file, chunk, sizeof chunk)) > 0)
        text->append(chunk, std::size_t(n));
    gzclose(file);
    return n == 0;
}

double Points(Fixed value) { return Fix2X(value); }

// The boxes of a layout, masters first, in host order.
std::vector<const Box*> AllBoxes(const xthost::Document& document)
{
    std::vector<const Box*> boxes;
    for (const auto& master : document.layout().masters)
        for (const Box& box : master.boxes)
            boxes.push_back(&box);
    for (const auto& spread : document.layout().spreads)
        for (const Box& box : spread.boxes)
            boxes.push_back(&box);
    return boxes;
}

const Box* Named(const xthost::Document& document, const std::string& name)
{
    for (const Box* box : AllBoxes(document))
        if (box->name == name)
            return box;
    return nullptr;
}

class ScribusFileTest : public ::testing::Test {
protected:
    std::optional<LoadedLayout> load(const std::string& name, std::string_view bytes,
                                     LayoutError* error)
    {
        return xthost::LoadLayoutFile(temp_.write(name, bytes), error);
    }
    const zptest::TempDir& temp() const { return temp_; }

private:
    zptest::TempDir temp_;
};

// A document of the current format: facing pages whose first page is a
// right page, so page 1 is spread 1 alone and pages 2 and 3 are spread 2;
// a master page; two layers, the second hidden and locked. Every page is
// 600 x 800 points; the canvas has the pages where Scribus puts them.
std::string CurrentDocument(const std::string& items, const std::string& version = "1.4.7")
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<SCRIBUSUTF8NEW Version=")" +
           version + R"(">
 <DOCUMENT ANZPAGES="3" PAGEWIDTH="600" PAGEHEIGHT="800" BOOK="1" UNITS="1"
   ScratchLeft="100" ScratchRight="100" ScratchTop="20" ScratchBottom="20" TITLE="Spring">
  <LAYERS NUMMER="0" LEVEL="0" NAME="Background" SICHTBAR="1" DRUCKEN="1" EDIT="1"/>
  <LAYERS NUMMER="1" LEVEL="1" NAME="Notes" SICHTBAR="0" DRUCKEN="0" EDIT="0"/>
  <PageSets>
   <Set Name="Single Page" FirstPage="0" Rows="1" Columns="1"/>
   <Set Name="Double Sided" FirstPage="1" Rows="1" Columns="2"/>
  </PageSets>
  <MASTERPAGE PAGEXPOS="100" PAGEYPOS="20" PAGEWIDTH="600" PAGEHEIGHT="800" NUM="0" NAM="Folio" MNAM=""/>
  <PAGE PAGEXPOS="700" PAGEYPOS="20" PAGEWIDTH="600" PAGEHEIGHT="800" NUM="0" NAM="" MNAM="Folio"/>
  <PAGE PAGEXPOS="100" PAGEYPOS="860" PAGEWIDTH="600" PAGEHEIGHT="800" NUM="1" NAM="" MNAM=""/>
  <PAGE PAGEXPOS="700" PAGEYPOS="860" PAGEWIDTH="600" PAGEHEIGHT="800" NUM="2" NAM="" MNAM="Folio"/>
)" + items +
           R"(
 </DOCUMENT>
</SCRIBUSUTF8NEW>
)";
}

// One item; `more` adds or overrides attributes.
std::string Item(const std::string& element, int type, int page, double x, double y,
                 const std::string& more = {})
{
    return "  <" + element + " PTYPE=\"" + std::to_string(type) + "\" OwnPage=\"" +
           std::to_string(page) + "\" XPOS=\"" + std::to_string(x) + "\" YPOS=\"" +
           std::to_string(y) + "\" WIDTH=\"200\" HEIGHT=\"100\" " +
           (more.find("LAYER=") == std::string::npos ? "LAYER=\"0\" " : "") + more + "/>\n";
}

TEST_F(ScribusFileTest, CurrentFormatGivesSpreadsMastersItemsAndLayers)
{
    const std::string items =
        Item("MASTEROBJECT", 4, 0, 150, 770, R"(OnMasterPage="Folio" ANNAME="Folio text")") +
        // Page 1 (spread 1), page 3 (the right page of spread 2), and an
        // item wholly on the pasteboard left of page 2.
        Item("PAGEOBJECT", 4, 0, 736, 56, R"(ANNAME="Headline" ROT="90")") +
        Item(
            "PAGEOBJECT", 2, 2, 736, 896,
            R"(ANNAME="Photo" PFILE="pictures/gray 200dpi.jpg" LOCALSCX="0.5" LOCALSCY="0.25" LOCALX="4" LOCALY="8" LOCALROT="30")") +
        Item("PAGEOBJECT", 6, -1, -90, 900, R"(ANNAME="Aside" LAYER="1")") +
        Item("PAGEOBJECT", 5, 1, 136, 896, R"(ANNAME="Rule" LOCK="1")") +
        // Far out on the canvas: its frame is pinned to what the host holds.
        Item("PAGEOBJECT", 6, -1, 90000, 20, R"(ANNAME="Far")");
    std::filesystem::create_directories(temp().path() / "pictures");
    std::filesystem::copy_file(Fixture("gray-200dpi.jpg"),
                               temp().path() / "pictures" / "gray 200dpi.jpg");
    LayoutError error;
    auto loaded = load("spring.sla", CurrentDocument(items), &error);
    ASSERT_TRUE(loaded) << error.message();
    const xthost::Document& document = *loaded->document;
    const xthost::Layout& layout = document.layout();
    EXPECT_EQ(document.name(), "spring");
    EXPECT_EQ(layout.horizontalUnit, xthost::MeasureUnit::millimetres);
    EXPECT_EQ(layout.pasteboard.left, 100);
    ASSERT_EQ(layout.spreads.size(), 2u);
    ASSERT_EQ(layout.spreads[0].pages.size(), 1u);
    ASSERT_EQ(layout.spreads[1].pages.size(), 2u);
    EXPECT_EQ(layout.spreads[0].pages[0].master, "Folio");
    EXPECT_EQ(layout.spreads[1].pages[0].master, "");
    EXPECT_EQ(layout.spreads[1].pages[1].width, 600);
    ASSERT_EQ(layout.masters.size(), 1u);
    ASSERT_EQ(layout.masters[0].boxes.size(), 1u);
    ASSERT_EQ(layout.layers.size(), 2u);
    EXPECT_TRUE(layout.layers[0].visible && layout.layers[0].printable && !layout.layers[0].locked);
    EXPECT_TRUE(!layout.layers[1].visible && !layout.layers[1].printable &&
                layout.layers[1].locked);

    // Box order: the master's box first, then the document's item order,
    // spread by spread; an item on the pasteboard goes with the page
    // nearest to it.
    std::vector<const Box*> boxes = AllBoxes(document);
    ASSERT_EQ(boxes.size(), 6u);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i]->id, i + 1);

    const Box* folio = Named(document, "Folio text");
    EXPECT_EQ(Points(folio->frame.left), 50);  // from the master page's corner
    EXPECT_EQ(Points(folio->frame.top), 750);

    const Box* headline = Named(document, "Headline");
    EXPECT_EQ(headline->type, BoxType::text);
    EXPECT_EQ(Points(headline->frame.left), 36);
    EXPECT_EQ(Points(headline->frame.right), 236);
    EXPECT_EQ(headline->rotation, 90);
    EXPECT_EQ(headline->page, 0);

    // On the right page of spread 2: its frame is on the spread, the left
    // page's width to the left of the page's own corner.
    const Box* photo = Named(document, "Photo");
    ASSERT_EQ(photo->type, BoxType::picture);
    EXPECT_EQ(photo->page, 1);
    EXPECT_EQ(Points(photo->frame.left), 600 + 36);
    EXPECT_EQ(Points(photo->frame.top), 36);
    EXPECT_EQ(Points(photo->frame.bottom), 136);
    ASSERT_TRUE(photo->picture);
    const xthost::Picture& picture = *photo->picture;
    EXPECT_EQ(picture.file, temp().path() / "pictures" / "gray 200dpi.jpg");
    EXPECT_EQ(picture.currentKind(), xthost::kPictureKindOK);
    // 0.5 points a pixel of a 200 dpi picture: 0.5 x 200 / 72 of its size
    // at 200 dpi, so the effective resolution is 72 / 0.5 = 144.
    EXPECT_NEAR(Fix2X(picture.horizontalScale), 0.5 * 200 / 72, 1e-4);
    EXPECT_NEAR(Fix2X(picture.verticalScale), 0.25 * 200 / 72, 1e-4);
    EXPECT_NEAR(200 / Fix2X(picture.horizontalScale), 144, 0.01);
    EXPECT_EQ(picture.offsetH, 2);  // LOCALX in picture pixels, times the scale
    EXPECT_EQ(picture.offsetV, 2);
    EXPECT_EQ(picture.rotation, 30);

    const Box* aside = Named(document, "Aside");
    EXPECT_EQ(aside->type, BoxType::none);
    EXPECT_EQ(aside->page, -1);  // on the pasteboard, by the nearest page's spread
    EXPECT_EQ(Points(aside->frame.left), -190);
    EXPECT_EQ(aside->layer, 1);
    EXPECT_TRUE(aside->locked);  // its layer is locked
    EXPECT_TRUE(Named(document, "Rule")->locked);
    EXPECT_EQ(Named(document, "Rule")->layer, 0);
    const Box* far = Named(document, "Far");
    EXPECT_EQ(far->page, -1);
    EXPECT_EQ(Points(far->frame.left), 32767);
    EXPECT_EQ(Points(far->frame.right), 32767);
}

TEST_F(ScribusFileTest, GroupsAreWalkedIntoOldAndNew)
{
    // Scribus 1.4: a control item ahead of its members. 1.5 and later: the
    // members inside the group, placed by gXpos and gYpos.
    const std::string old =
        Item("PAGEOBJECT", 6, 0, 700, 20, R"(isGroupControl="1" ANNAME="Group1")") +
        Item("PAGEOBJECT", 2, 0, 710, 30, R"(ANNAME="In old group")") +
        Item("PAGEOBJECT", 4, 0, 720, 40, R"(ANNAME="Also in old group")");
    const std::string nested =
        R"(  <PAGEOBJECT PTYPE="12" OwnPage="0" XPOS="700" YPOS="20" WIDTH="300" HEIGHT="300" ANNAME="Outer">
   <PAGEOBJECT PTYPE="12" XPOS="0" YPOS="0" gXpos="10" gYpos="20" WIDTH="100" HEIGHT="100" ANNAME="Inner">
    <PAGEOBJECT PTYPE="2" XPOS="0" YPOS="0" gXpos="5" gYpos="6" WIDTH="50" HEIGHT="50" ANNAME="Deep"/>
   </PAGEOBJECT>
   <PAGEOBJECT PTYPE="7" XPOS="0" YPOS="0" gXpos="1" gYpos="2" WIDTH="50" HEIGHT="50" ANNAME="Line"/>
  </PAGEOBJECT>
)";
    for (const auto& [items, version] : {std::pair{old, "1.4.5"}, std::pair{nested, "1.6.1"}}) {
        LayoutError error;
        auto loaded = load("groups.sla", CurrentDocument(items, version), &error);
        ASSERT_TRUE(loaded) << error.message();
        std::vector<const Box*> boxes = AllBoxes(*loaded->document);
        ASSERT_EQ(boxes.size(), 2u) << version;
        EXPECT_EQ(boxes[0]->type, BoxType::picture);
        if (std::string(version) == "1.6.1") {
            EXPECT_EQ(boxes[0]->name, "Deep");
            EXPECT_EQ(Points(boxes[0]->frame.left), 15);  // 10 + 5 in from page 1's corner
            EXPECT_EQ(Points(boxes[0]->frame.top), 26);
            EXPECT_EQ(boxes[1]->type, BoxType::none);
        } else {
            EXPECT_EQ(boxes[0]->name, "In old group");
            EXPECT_EQ(boxes[1]->type, BoxType::text);
        }
    }
}

TEST_F(ScribusFileTest, PicturesMissingOddlyNamedEmbeddedOrNewerThanTheDocument)
{
    std::filesystem::create_directories(temp().path() / "art");
    // A name with a percent sign and UTF-8, read as written.
    std::filesystem::copy_file(Fixture("rgb-300dpi.tif"), temp().path() / "art" / "Été 50%20.tif");
    std::filesystem::copy_file(Fixture("gray-200dpi.jpg"), temp().path() / "art" / "new.jpg");
    const std::string png = zptest::ReadFile(Fixture("rgb-150dpi.png"));
    const std::string items =
        Item("PAGEOBJECT", 2, 0, 700, 20, R"(ANNAME="Odd" PFILE="art/Été 50%20.tif")") +
        Item("PAGEOBJECT", 2, 0, 700, 20,
             "ANNAME=\"Absolute\" PFILE=\"" + (temp().path() / "art" / "new.jpg").string() + "\"") +
        Item("PAGEOBJECT", 2, 0, 700, 20, R"(ANNAME="Gone" PFILE="art/gone.png")") +
        Item("PAGEOBJECT", 2, 0, 700, 20, R"(ANNAME="Empty" PFILE="")") +
        Item(
            "PAGEOBJECT", 2, 0, 700, 20,
            R"(ANNAME="Inline" isInlineImage="1" inlineImageExt="png" LOCALSCX="0.48" LOCALSCY="0.48" ImageData=")" +
                Embedded(png) + "\"") +
        Item("PAGEOBJECT", 2, 0, 700, 20,
             R"(ANNAME="Broken inline" isInlineImage="1" ImageData="AAAA!!")");
    const std::filesystem::path file = temp().write("pictures.sla", CurrentDocument(items));
    // The document was saved before new.jpg changed.
    const struct timeval saved[2] = {{1000000000, 0}, {1000000000, 0}};
    const struct timeval older[2] = {{900000000, 0}, {900000000, 0}};
    ASSERT_EQ(::utimes(file.c_str(), saved), 0);
    ASSERT_EQ(::utimes((temp().path() / "art" / "Été 50%20.tif").c_str(), older), 0);
    LayoutError error;
    auto loaded = xthost::LoadLayoutFile(file, &error);
    ASSERT_TRUE(loaded) << error.message();
    const xthost::Document& document = *loaded->document;

    const xthost::Picture& odd = *Named(document, "Odd")->picture;
    EXPECT_EQ(odd.file.filename(), "Été 50%20.tif");
    EXPECT_EQ(odd.currentKind(), xthost::kPictureKindOK);
    EXPECT_EQ(odd.imported.pixelWidth, 30u);
    EXPECT_EQ(Named(document, "Absolute")->picture->currentKind(), xthost::kPictureKindModified);
    const xthost::Picture& gone = *Named(document, "Gone")->picture;
    EXPECT_EQ(gone.currentKind(), xthost::kPictureKindMissing);
    EXPECT_EQ(gone.file, temp().path() / "art" / "gone.png");
    EXPECT_FALSE(Named(document, "Empty")->picture);

    const xthost::Picture& inline_ = *Named(document, "Inline")->picture;
    EXPECT_FALSE(inline_.hasFileOnDisk());
    EXPECT_EQ(inline_.linkStatus(), xthost::kLinkStatusNoFileOnDisk);
    EXPECT_EQ(inline_.imported.fileType, xthost::kPNGType);
    EXPECT_EQ(inline_.imported.pixelWidth, 30u);
    // 150 dpi: 0.48 x 150 / 72 = 1.0, the picture at its own size.
    EXPECT_NEAR(Fix2X(inline_.horizontalScale), 1.0, 1e-3);
    const xthost::Picture& broken = *Named(document, "Broken inline")->picture;
    EXPECT_EQ(broken.currentKind(), xthost::kPictureKindMissing);
    EXPECT_NE(broken.importError.find("not base64"), std::string::npos) << broken.importError;
}

TEST_F(ScribusFileTest, OldFormatItemsStandOnTheirPageAndCompressedReadsAsPlain)
{
    // Scribus 1.2: items inside their PAGE in page coordinates, a master
    // page is a PAGE with a name, the page size is the document's.
    const std::string document = R"(<SCRIBUSUTF8 Version="1.2.2">
 <DOCUMENT ANZPAGES="2" PAGEWITH="595" PAGEHEIGHT="842" BOOK="1" FIRSTLEFT="1" UNITS="2">
  <LAYERS NUMMER="0" LEVEL="0" NAME="Layer 1" SICHTBAR="1" DRUCKEN="1"/>
  <PAGE NUM="0" NAM="" MNAM="Normal">
   <PAGEOBJECT PTYPE="2" XPOS="10" YPOS="20" WIDTH="30" HEIGHT="40" ROT="0" LAYER="0" PFILE="x.jpg" LOCALSCX="1" LOCALSCY="1" CH="col)"
                                 "\x05"
                                 R"(break"><ITEXT CH="a)"
                                 "\x05"
                                 R"(b"/></PAGEOBJECT>
  </PAGE>
  <PAGE NUM="1" NAM="" MNAM="Normal">
   <PAGEOBJECT PTYPE="4" XPOS="50" YPOS="60" WIDTH="70" HEIGHT="80" LAYER="0"/>
  </PAGE>
  <PAGE NUM="0" NAM="Normal" MNAM="">
   <PAGEOBJECT PTYPE="6" XPOS="1" YPOS="2" WIDTH="3" HEIGHT="4" LAYER="0"/>
  </PAGE>
 </DOCUMENT>
</SCRIBUSUTF8>
)";
    for (const char* name : {"old.sla", "old.sla.gz"}) {
        LayoutError error;
        const std::string bytes =
            std::string(name).ends_with(".gz") ? Compress(document) : document;
        auto loaded = load(name, bytes, &error);
        ASSERT_TRUE(loaded) << error.message();
        const xthost::Layout& layout = loaded->document->layout();
        EXPECT_EQ(loaded->document->name(), "old");
        EXPECT_EQ(layout.horizontalUnit, xthost::MeasureUnit::inches);
        // Facing pages, the first one a left page: one spread of two.
        ASSERT_EQ(layout.spreads.size(), 1u);
        ASSERT_EQ(layout.spreads[0].pages.size(), 2u);
        EXPECT_EQ(layout.spreads[0].pages[1].width, 595);
        ASSERT_EQ(layout.spreads[0].boxes.size(), 2u);
        const Box& second = layout.spreads[0].boxes[1];
        EXPECT_EQ(Points(second.frame.left), 595 + 50);
        EXPECT_EQ(second.page, 1);
        ASSERT_EQ(layout.masters.size(), 1u);
        EXPECT_EQ(layout.masters[0].boxes[0].type, BoxType::none);
        EXPECT_EQ(layout.masters[0].boxes[0].id, 1u);
    }
}

// Every Scribus document that Debian ships (scribus-template and
// scribus-data) opens, and each of its image frames is a picture box.
TEST_F(ScribusFileTest, EveryShippedTemplateOpensWithItsImageFramesAsPictureBoxes)
{
    if (!std::filesystem::is_directory(kTemplates))
        GTEST_SKIP() << kTemplates << " is not installed (scripts/install-deps.sh)";
    int documents = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kTemplates)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".sla") && !name.ends_with(".sla.gz"))
            continue;
        ++documents;
        LayoutError error;
        auto loaded = xthost::LoadLayoutFile(entry.path(), &error);
        ASSERT_TRUE(loaded) << error.message();
        // The image frames the document has, counted in its text.
        std::string text;
        ASSERT_TRUE(Inflated(entry.path(), &text)) << entry.path();
        long frames = 0;
        for (const char* element : {"<PAGEOBJECT ", "<MASTEROBJECT "})
            for (std::size_t at = text.find(element); at != std::string::npos;
                 at = text.find(element, at + 1)) {
                const std::string tag = text.substr(at, text.find('>', at) - at);
                frames += tag.find(" PTYPE=\"2\"") != std::string::npos;
            }
        long pictures = 0;
        for (const Box* box : AllBoxes(*loaded->document))
            pictures += box->type == BoxType::picture;
        EXPECT_EQ(pictures, frames) << entry.path();
    }
    EXPECT_EQ(documents, 69);
}

TEST_F(ScribusFileTest, BadDocumentsAreRefusedWithThePlaceAndTheFault)
{
    const struct {
        const char* text;
        const char* place;
        const char* fault;
    } cases[] = {
        {R"(<SCRIBUSUTF8NEW Version="1.7.0"><DOCUMENT/></SCRIBUSUTF8NEW>)",
         "line 1, <SCRIBUSUTF8NEW>",
         "version \"1.7.0\": the formats read are those of Scribus 1.2 to 1.6"},
        {R"(<SCRIBUS Version="1.0"><DOCUMENT/></SCRIBUS>)", "line 1, <SCRIBUS>",
         "first format (version \"1.0\")"},
        {R"(<?xml version="1.0"?><SCRIBUSUTF8NEW><DOCUMENT/></SCRIBUSUTF8NEW>)",
         "line 1, <SCRIBUSUTF8NEW>", "of no version"},
        {R"(<SCRIBUSUTF8NEW Version="1.4.0"></SCRIBUSUTF8NEW>)", "line 1, <SCRIBUSUTF8NEW>",
         "no <DOCUMENT> element"},
        {R"(<SCRIBUSUTF8NEW Version="1.4.0"><DOCUMENT>
<PAGE NUM="0" PAGEWIDTH="wide"/></DOCUMENT></SCRIBUSUTF8NEW>)",
         "line 2, <PAGE>", "PAGEWIDTH: expected a number from 1 to 1e+06, found \"wide\""},
        {R"(<SCRIBUSUTF8NEW Version="1.4.0"><DOCUMENT><PAGE NUM="0"/>
<PAGEOBJECT PTYPE="2" OwnPage="0" ANNAME="P" LOCALSCX="-1"/></DOCUMENT></SCRIBUSUTF8NEW>)",
         "line 2, <PAGEOBJECT ANNAME=\"P\">", "LOCALSCX: expected a number from 1e-06"},
        {R"(<SCRIBUSUTF8NEW Version="1.4.0"><DOCUMENT><PAGE NUM="0" MNAM="Gone"/></DOCUMENT></SCRIBUSUTF8NEW>)",
         "line 1, <PAGE>", "MNAM: no master page is named \"Gone\""},
        {R"(<SCRIBUSUTF8NEW Version="1.4.0"><DOCUMENT><LAYERS NUMMER="0"/><PAGE NUM="0"/>
<PAGEOBJECT PTYPE="4" OwnPage="0" LAYER="3"/></DOCUMENT></SCRIBUSUTF8NEW>)",
         "line 2, <PAGEOBJECT>", "LAYER: the document has no layer 3"},
        {R"(<SCRIBUSUTF8NEW Version="1.4.0"><DOCUMENT></DOCUMENT></SCRIBUSUTF8NEW>)", "DOCUMENT",
         "at least one page"},
        {R"(<SCRIBUSUTF8NEW Version="1.4.0"><DOCUMENT><PAGE NUM="0">
</DOCUMENT></SCRIBUSUTF8NEW>)",
         "line 2", "mismatch"},
    };
    for (const auto& c : cases) {
        LayoutError error;
        EXPECT_FALSE(load("bad.sla", c.text, &error)) << c.text;
        EXPECT_EQ(error.file, (temp().path() / "bad.sla").string());
        EXPECT_EQ(error.place, c.place) << c.text;
        EXPECT_NE(error.fault.find(c.fault), std::string::npos) << error.message();
    }
}

// Hostile documents are refused at once: entities are never expanded or
// fetched, nesting stops at the bound, a compressed file stops inflating at
// the bound. Each is read in a child process held to 1 GB of address space
// and a minute, so a reader that expanded or inflated without bound would
// fail there, not take the machine.
TEST_F(ScribusFileTest, HostileDocumentsAreRefusedInBoundedMemory)
{
    std::string laughs = R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol">)";
    laughs += R"(<!ENTITY lol1 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">)";
    for (int i = 2; i <= 9; ++i)
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"" + [&] {
            std::string refs;
            for (int j = 0; j < 10; ++j)
                refs += "&lol" + std::to_string(i - 1) + ";";
            return refs;
        }() + "\">";
    laughs += R"(]><SCRIBUSUTF8NEW Version="1.4.0"><DOCUMENT TITLE="&lol9;"/></SCRIBUSUTF8NEW>)";
    const std::string external =
        R"(<?xml version="1.0"?><!DOCTYPE d [<!ENTITY x SYSTEM "file:///etc/passwd">]>)"
        R"(<SCRIBUSUTF8NEW Version="1.4.0"><DOCUMENT TITLE="&x;"/></SCRIBUSUTF8NEW>)";
    std::string deep = R"(<SCRIBUSUTF8NEW Version="1.4.0"><DOCUMENT>)";
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    const std::string bomb = Compress(R"(<SCRIBUSUTF8NEW Version="1.4.0"><DOCUMENT TITLE=")" +
                                      std::string(100 * 1024 * 1024, 'A'));
    ASSERT_LT(bomb.size(), 1024u * 1024u);
    const struct {
        const char* name;
        const std::string& bytes;
        const char* fault;
    } cases[] = {
        {"laughs.sla", laughs, "entity reference loop"},
        {"external.sla", external, "external entity"},
        {"deep.sla", deep, "nested deeper than 64"},
        {"bomb.sla.gz", bomb, "inflates to more than 64 MB"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path file = temp().write(c.name, c.bytes);
        const std::string report = temp() / (std::string(c.name) + ".fault");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(ZP_SANITIZERS)
            const struct rlimit memory = {1ul << 30, 1ul << 30};
            setrlimit(RLIMIT_AS, &memory);
#endif
            alarm(60);
            LayoutError error;
            const bool loaded = xthost::LoadLayoutFile(file, &error).has_value();
            std::ofstream(report) << error.message();
            _exit(loaded ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << c.name << " ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.name << " was not refused";
        const std::string message = zptest::ReadFile(report);
        EXPECT_NE(message.find(c.fault), std::string::npos) << c.name << ": " << message;
    }
}

}  // namespace
