// What the reader takes from a Scribus document's XML before it builds the
// host's document from it: the document's settings, its layers, pages and
// master pages, and its items in document order, each with the place of
// its element for messages. CollectScribus reads them (and checks every
// value it takes), BuildScribusLayout makes the document model of them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/LayoutFile.h"

namespace xthost::scribus {

// A refusal: the element's place ("line 12, <PAGEOBJECT>") and the fault.
struct Fault {
    std::string place;
    std::string fault;
};

enum class Format {
    v12,  // Scribus 1.2 (root SCRIBUSUTF8): items inside their PAGE, page coordinates
    v13,  // Scribus 1.3 to 1.6 (root SCRIBUSUTF8NEW): items after the pages, canvas coordinates
};

struct RawLayer {
    int number = 0;  // NUMMER, which items name
    int level = 0;   // LEVEL: the stacking order
    std::string name;
    bool visible = true, printable = true, locked = false;
};

struct RawPage {
    bool master = false;
    int number = 0;             // NUM
    std::string name;           // NAM: a master page's name
    std::string appliedMaster;  // MNAM: the master page a page applies
    double x = 0, y = 0;        // PAGEXPOS, PAGEYPOS: the page's corner on the canvas
    double width = 0, height = 0;
    std::string place;
};

// A picture frame's picture.
struct RawPicture {
    std::string file;                 // PFILE as written; empty for none
    bool embedded = false;            // isInlineImage: the bytes are in the document
    std::string data;                 // ImageData (base64)
    double scaleX = 1, scaleY = 1;    // LOCALSCX, LOCALSCY: points per picture pixel
    double offsetX = 0, offsetY = 0;  // LOCALX, LOCALY: in picture pixels
    double rotation = 0;              // LOCALROT
};

enum class ItemKind { picture, text, other };

struct RawItem {
    ItemKind kind = ItemKind::other;
    bool onMaster = false;   // an item of a master page
    std::string masterName;  // OnMasterPage (1.3 and later)
    int ownPage = -1;        // OwnPage; the PAGE it is in for 1.2
    double x = 0, y = 0;     // on the canvas (1.3 and later) or the page (1.2)
    double width = 0, height = 0;
    double rotation = 0;  // ROT, degrees clockwise
    std::string name;     // ANNAME
    int layer = 0;        // LAYER
    bool locked = false;  // LOCK
    RawPicture picture;   // picture frames only
    std::string place;
};

struct RawDocument {
    Format format = Format::v13;
    std::string version;
    int units = 0;                         // UNITS: 0 pt, 1 mm, 2 in, 3 p, 4 cm, 5 c
    double pageWidth = 0, pageHeight = 0;  // the document's page size (1.2 pages have none)
    // Facing pages: how many pages a row of the canvas has and where in
    // it the first page stands (0 the left).
    int columns = 1;
    int firstColumn = 0;
    Pasteboard pasteboard;
    std::vector<RawLayer> layers;
    std::vector<RawPage> pages;  // masters and pages, in file order
    std::vector<RawItem> items;  // in file order: the document's stacking order
};

// Reads `xml` into `raw`; throws Fault at the first value that cannot be
// taken.
void CollectScribus(std::string_view xml, RawDocument* raw);

// Makes the document of `raw` (pictures imported); throws Fault. `file` is
// the document's file, absolute.
LoadedLayout BuildScribusLayout(const RawDocument& raw, const std::filesystem::path& file);

}  // namespace xthost::scribus
