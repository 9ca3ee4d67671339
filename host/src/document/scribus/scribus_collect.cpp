// The walk over a Scribus document's XML: which elements are read, in which
// format, and every value taken from them, checked where it is read.
#include <charconv>
#include <cmath>
#include <deque>
#include <sstream>

#include "document/scribus/ScribusItems.h"
#include "document/scribus/ScribusXml.h"
#include "host/ScribusFile.h"

namespace xthost::scribus {

namespace {

// The largest coordinate on the canvas and the largest page, in points: far
// beyond any page Scribus makes (its largest is 10 m).
constexpr double kMaxCanvas = 1.0e6;
// Picture scales: points per picture pixel.
constexpr double kMinScale = 1.0e-6;
constexpr double kMaxScale = 1.0e6;

std::string PlaceOf(const XmlElement& element)
{
    std::string place = "line " + std::to_string(element.line) + ", <" + element.name;
    if (const std::string* name = element.find("ANNAME"); name != nullptr && !name->empty())
        place += " ANNAME=\"" + *name + "\"";
    return place + ">";
}

// An element's attributes, each taken with its checks.
class Attributes {
public:
    explicit Attributes(const XmlElement& element) : element_(element), place_(PlaceOf(element)) {}

    const std::string& place() const { return place_; }
    [[noreturn]] void fail(const std::string& fault) const { throw Fault{place_, fault}; }

    bool has(std::string_view key) const { return element_.find(key) != nullptr; }
    std::string text(std::string_view key, std::string fallback = {}) const
    {
        const std::string* value = element_.find(key);
        return value == nullptr ? fallback : *value;
    }
    double number(std::string_view key, double low, double high, double fallback) const
    {
        const std::string* value = element_.find(key);
        if (value == nullptr || value->empty())
            return fallback;
        double number = 0;
        const char* begin = value->data();
        const char* end = begin + value->size();
        while (begin < end && *begin == ' ')
            ++begin;
        auto [stop, code] = std::from_chars(begin, end, number);
        while (stop < end && *stop == ' ')
            ++stop;
        if (code != std::errc() || stop != end || !std::isfinite(number) || number < low ||
            number > high) {
            std::ostringstream range;
            range << key << ": expected a number from " << low << " to " << high << ", found \""
                  << *value << "\"";
            fail(range.str());
        }
        return number;
    }
    int integer(std::string_view key, int low, int high, int fallback) const
    {
        const double value = number(key, low, high, fallback);
        if (value != std::floor(value))
            fail(std::string(key) + ": expected a whole number, found \"" + text(key) + "\"");
        return static_cast<int>(value);
    }
    bool flag(std::string_view key, bool fallback) const
    {
        const std::string* value = element_.find(key);
        if (value == nullptr || value->empty())
            return fallback;
        if (*value == "1" || *value == "true")
            return true;
        if (*value == "0" || *value == "false")
            return false;
        fail(std::string(key) + ": expected 0 or 1, found \"" + *value + "\"");
    }

private:
    const XmlElement& element_;
    std::string place_;
};

// "1.3.9.svn" → 1 and 3; false when the text does not begin so.
bool MajorMinor(const std::string& version, int* major, int* minor)
{
    const char* begin = version.data();
    const char* end = begin + version.size();
    auto first = std::from_chars(begin, end, *major);
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != '.')
        return false;
    auto second = std::from_chars(first.ptr + 1, end, *minor);
    return second.ec == std::errc();
}

bool IsItemElement(std::string_view name) { return name == "PAGEOBJECT" || name == "MASTEROBJECT"; }

// Scribus's item types (PTYPE) that the host keeps as picture and text boxes;
// 12 is a group, whose members are its own items.
constexpr int kImageFrame = 2;
constexpr int kTextFrame = 4;
constexpr int kPathText = 8;
constexpr int kGroup = 12;

class Collector : public XmlVisitor {
public:
    explicit Collector(RawDocument* raw) : raw_(raw) {}

    bool wants(std::string_view name, int depth) const override
    {
        if (depth <= 1)
            return true;  // the root and DOCUMENT
        return name == "LAYERS" || name == "PAGE" || name == "MASTERPAGE" || name == "Set" ||
               IsItemElement(name) || name == "ITEM";
    }

    void start(const XmlElement& element) override
    {
        if (element.depth == 0)
            return root(element);
        if (element.depth == 1) {
            if (element.name == "DOCUMENT") {
                if (seenDocument_)
                    Attributes(element).fail("a second <DOCUMENT>");
                seenDocument_ = true;
                document(element);
            }
            return;
        }
        if (!inDocument(element))
            return;
        // An item inside a group item (Scribus 1.5 and later keep a group's
        // members inside it) is walked into, at any depth.
        if (!open_.empty() && element.depth == open_.back().depth + 1 &&
            (IsItemElement(element.name) || element.name == "ITEM")) {
            if (open_.back().group)
                return item(element, &open_.back());
            return;
        }
        if (element.depth == 2) {
            if (element.name == "LAYERS")
                return layer(element);
            if (element.name == "PAGE" || element.name == "MASTERPAGE")
                return page(element);
            if (IsItemElement(element.name) && raw_->format == Format::v13)
                return item(element, nullptr);
            return;
        }
        if (element.depth == 3 && element.name == "Set" && inPageSets_)
            return pageSet(element);
        if (element.depth == 3 && element.name == "PAGEOBJECT" && raw_->format == Format::v12 &&
            openPage_ >= 0)
            return item(element, nullptr);
    }

    void end(std::string_view name, int depth) override
    {
        if (!open_.empty() && open_.back().depth == depth)
            open_.pop_back();
        if (depth == 2 && name == "PAGE")
            openPage_ = -1;
        if (depth == 2 && name == "PageSets")
            inPageSets_ = false;
        if (depth == 1 && name == "DOCUMENT")
            documentOpen_ = false;
    }

    void finish() const
    {
        if (!seenDocument_)
            throw Fault{"line 1, <" + rootName_ + ">", "no <DOCUMENT> element"};
    }

private:
    struct OpenItem {
        int depth = 0;
        bool group = false;
        double x = 0, y = 0;  // its corner, where a member's gXpos and gYpos count from
        const RawItem* item = nullptr;
    };

    bool inDocument(const XmlElement& element)
    {
        if (!documentOpen_)
            return false;
        if (element.depth == 2 && element.name == "PageSets")
            inPageSets_ = !element.empty;
        return true;
    }

    void root(const XmlElement& element)
    {
        Attributes a(element);
        rootName_ = element.name;
        raw_->version = a.text("Version");
        int major = 0, minor = 0;
        const bool numbered = MajorMinor(raw_->version, &major, &minor);
        const std::string found =
            raw_->version.empty() ? "no version" : "version \"" + raw_->version + "\"";
        if (element.name == "SCRIBUSUTF8NEW") {
            if (!numbered || major != 1 || minor < 3 || minor > 6)
                a.fail("a Scribus document of " + found +
                       ": the formats read are those of Scribus 1.2 to 1.6");
            raw_->format = Format::v13;
        } else if (element.name == "SCRIBUSUTF8") {
            if (!numbered || major != 1 || minor != 2)
                a.fail("a Scribus document of the 1.2 format with " + found +
                       ": the formats read are those of Scribus 1.2 to 1.6");
            raw_->format = Format::v12;
        } else if (element.name == "SCRIBUS") {
            a.fail("a document of Scribus's first format (" + found +
                   "): the formats read are those of Scribus 1.2 to 1.6");
        } else {
            a.fail("not a Scribus document (its root element is <" + element.name + ">)");
        }
    }

    void document(const XmlElement& element)
    {
        Attributes a(element);
        documentOpen_ = !element.empty;
        raw_->units = a.integer("UNITS", 0, 5, 0);
        raw_->pageWidth =
            a.number(a.has("PAGEWIDTH") ? "PAGEWIDTH" : "PAGEWITH", 1, kMaxCanvas, 612);
        raw_->pageHeight = a.number("PAGEHEIGHT", 1, kMaxCanvas, 792);
        book_ = a.integer("BOOK", 0, 3, 0);
        firstLeft_ = a.flag("FIRSTLEFT", false);
        Pasteboard& pasteboard = raw_->pasteboard;
        pasteboard.left = a.number("ScratchLeft", 0, kMaxCanvas, 0);
        pasteboard.right = a.number("ScratchRight", 0, kMaxCanvas, 0);
        pasteboard.top = a.number("ScratchTop", 0, kMaxCanvas, 0);
        pasteboard.bottom = a.number("ScratchBottom", 0, kMaxCanvas, 0);
        // Without page sets (Scribus 1.2 and early 1.3), BOOK 1 is facing
        // pages whose first page is a right page unless FIRSTLEFT says so.
        raw_->columns = book_ + 1;
        raw_->firstColumn = book_ == 1 && !firstLeft_ ? 1 : 0;
    }

    void pageSet(const XmlElement& element)
    {
        // The page set that BOOK names gives the row's length and the first
        // page's place in it.
        Attributes a(element);
        const int index = sets_++;
        if (index != book_)
            return;
        raw_->columns = a.integer("Columns", 1, 100, raw_->columns);
        raw_->firstColumn = a.integer("FirstPage", 0, raw_->columns - 1, raw_->firstColumn);
    }

    void layer(const XmlElement& element)
    {
        Attributes a(element);
        RawLayer layer;
        layer.number = a.integer("NUMMER", 0, 1000000, 0);
        layer.level = a.integer("LEVEL", 0, 1000000, 0);
        layer.name = a.text("NAME");
        layer.visible = a.flag("SICHTBAR", true);
        layer.printable = a.flag("DRUCKEN", true);
        layer.locked = !a.flag("EDIT", true);
        for (const RawLayer& other : raw_->layers)
            if (other.number == layer.number)
                a.fail("NUMMER: a second layer numbered " + std::to_string(layer.number));
        raw_->layers.push_back(std::move(layer));
    }

    void page(const XmlElement& element)
    {
        Attributes a(element);
        RawPage page;
        page.place = a.place();
        page.number = a.integer("NUM", 0, 1000000, 0);
        page.name = a.text("NAM");
        page.appliedMaster = a.text("MNAM");
        if (raw_->format == Format::v12) {
            // A 1.2 master page is a PAGE with a name; its size is the document's.
            page.master = !page.name.empty();
            page.width = raw_->pageWidth;
            page.height = raw_->pageHeight;
            openPage_ = element.empty ? -1 : static_cast<int>(raw_->pages.size());
        } else {
            page.master = element.name == "MASTERPAGE";
            page.x = a.number("PAGEXPOS", -kMaxCanvas, kMaxCanvas, 0);
            page.y = a.number("PAGEYPOS", -kMaxCanvas, kMaxCanvas, 0);
            page.width = a.number("PAGEWIDTH", 1, kMaxCanvas, raw_->pageWidth);
            page.height = a.number("PAGEHEIGHT", 1, kMaxCanvas, raw_->pageHeight);
        }
        if (page.master && page.name.empty())
            a.fail("NAM: a master page needs a name");
        raw_->pages.push_back(std::move(page));
    }

    void item(const XmlElement& element, const OpenItem* group)
    {
        Attributes a(element);
        const int type = a.integer("PTYPE", -1, 1000, -1);
        if (type < 0)
            a.fail("PTYPE: an item needs its type");
        RawItem item;
        item.place = a.place();
        item.x = a.number("XPOS", -kMaxCanvas, kMaxCanvas, 0);
        item.y = a.number("YPOS", -kMaxCanvas, kMaxCanvas, 0);
        item.width = a.number("WIDTH", 0, kMaxCanvas, 0);
        item.height = a.number("HEIGHT", 0, kMaxCanvas, 0);
        item.rotation = std::fmod(a.number("ROT", -kMaxCanvas, kMaxCanvas, 0), 360.0);
        item.name = a.text("ANNAME");
        item.layer = a.integer("LAYER", -1, 1000000, 0);
        item.locked = a.flag("LOCK", false);
        if (group != nullptr) {
            // A member stands where gXpos and gYpos put it in its group.
            item.x = group->x + a.number("gXpos", -kMaxCanvas, kMaxCanvas, item.x - group->x);
            item.y = group->y + a.number("gYpos", -kMaxCanvas, kMaxCanvas, item.y - group->y);
            item.onMaster = group->item->onMaster;
            item.masterName = group->item->masterName;
            item.ownPage = group->item->ownPage;
            item.layer = group->item->layer;
            item.locked = item.locked || group->item->locked;
        } else if (raw_->format == Format::v12) {
            const RawPage& page = raw_->pages[static_cast<std::size_t>(openPage_)];
            item.onMaster = page.master;
            item.masterName = page.master ? page.name : std::string();
            item.ownPage = openPage_;
        } else {
            item.onMaster = element.name == "MASTEROBJECT";
            item.masterName = a.text("OnMasterPage");
            item.ownPage = a.integer("OwnPage", -1000000, 1000000, -1);
        }
        const bool groupItem = type == kGroup;
        // A group of Scribus 1.3 and 1.4 is a control item ahead of its
        // members, which follow as items of their own.
        const bool control = a.flag("isGroupControl", false);
        if (!element.empty)
            open_.push_back({element.depth, groupItem, item.x, item.y, nullptr});
        if (groupItem || control) {
            if (!element.empty) {
                groupItems_.push_back(std::move(item));
                open_.back().item = &groupItems_.back();
            }
            return;
        }
        item.kind = type == kImageFrame                       ? ItemKind::picture
                    : type == kTextFrame || type == kPathText ? ItemKind::text
                                                              : ItemKind::other;
        if (item.kind == ItemKind::picture)
            picture(a, &item.picture);
        raw_->items.push_back(std::move(item));
    }

    void picture(const Attributes& a, RawPicture* picture)
    {
        picture->file = a.text("PFILE");
        picture->embedded = a.flag("isInlineImage", false);
        if (picture->embedded)
            picture->data = a.text("ImageData");
        picture->scaleX = a.number("LOCALSCX", kMinScale, kMaxScale, 1);
        picture->scaleY = a.number("LOCALSCY", kMinScale, kMaxScale, 1);
        picture->offsetX = a.number("LOCALX", -kMaxCanvas, kMaxCanvas, 0);
        picture->offsetY = a.number("LOCALY", -kMaxCanvas, kMaxCanvas, 0);
        picture->rotation = std::fmod(a.number("LOCALROT", -kMaxCanvas, kMaxCanvas, 0), 360.0);
    }

    RawDocument* raw_;
    std::string rootName_;
    bool seenDocument_ = false;
    bool documentOpen_ = false;
    bool inPageSets_ = false;
    int book_ = 0;
    bool firstLeft_ = false;
    int sets_ = 0;
    int openPage_ = -1;  // the 1.2 PAGE being read, as an index of raw_->pages
    std::vector<OpenItem> open_;
    // Group items whose members are being read (a deque keeps them in place).
    std::deque<RawItem> groupItems_;
};

}  // namespace

void CollectScribus(std::string_view xml, RawDocument* raw)
{
    Collector collector(raw);
    XmlFault fault;
    if (!ReadXml(xml, kMaxScribusDepth, collector, &fault))
        throw Fault{fault.line > 0 ? "line " + std::to_string(fault.line) : "XML", fault.fault};
    collector.finish();
}

}  // namespace xthost::scribus
