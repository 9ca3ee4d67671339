// The host's document from what was read of a Scribus document: pages into
// spreads as Scribus lays them out, items into boxes on the page (or
// master page) they stand on, pictures imported from their files or from
// the bytes the document embeds.
#include <sys/stat.h>

#include <FixMath.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

#include <platform/FileTimes.h>

#include "document/scribus/ScribusBytes.h"
#include "document/scribus/ScribusItems.h"
#include "host/ScribusFile.h"

namespace xthost::scribus {

namespace {

// The largest length a 16.16 frame holds, in points.
constexpr double kMaxPoints = 32767.0;
// The host's picture scales: 0.1 % to 3276700 %.
constexpr double kMinHostScale = 0.001;
constexpr double kMaxHostScale = 32767.0;

MeasureUnit UnitOf(int units)
{
    switch (units) {
    case 1: return MeasureUnit::millimetres;
    case 2: return MeasureUnit::inches;
    case 3: return MeasureUnit::picas;
    case 4: return MeasureUnit::centimetres;
    // Points, and ciceros, which the host does not measure in.
    default: return MeasureUnit::points;
    }
}

// The name Scribus gives the document's window: its file's name without
// ".sla" or ".sla.gz".
std::string DocumentName(const std::filesystem::path& file)
{
    std::string name = file.filename().string();
    for (const char* suffix : {".gz", ".sla", ".scd"})
        if (name.size() > std::strlen(suffix) &&
            name.compare(name.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
            name.erase(name.size() - std::strlen(suffix));
    return name;
}

// Where a page stands in the host's layout.
struct PagePlace {
    std::size_t spread = 0;  // index of layout.spreads
    int index = 0;           // among the spread's pages
    double left = 0;         // its left edge on the spread
};

// The modification time of `file` in nanoseconds; nullopt when it has none.
std::optional<std::int64_t> ModifiedAt(const std::filesystem::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return std::nullopt;
    return macsys::Nanoseconds(info.st_mtim);
}

class Builder {
public:
    Builder(const RawDocument& raw, const std::filesystem::path& file) : raw_(raw), file_(file) {}

    LoadedLayout build()
    {
        LoadedLayout out;
        out.document = std::make_unique<Document>(DocumentName(file_), file_);
        document_ = out.document.get();
        Layout& layout = document_->layout();
        layout.horizontalUnit = layout.verticalUnit = UnitOf(raw_.units);
        layout.pasteboard = raw_.pasteboard;
        documentTime_ = ModifiedAt(file_);
        layers();
        pages();
        for (const RawItem& item : raw_.items)
            place(item);
        BoxID next = 1;
        for (MasterPage& master : layout.masters)
            for (Box& box : master.boxes)
                box.id = next++;
        for (Spread& spread : layout.spreads)
            for (Box& box : spread.boxes)
                box.id = next++;
        document_->reserveBoxID(next - 1);
        return out;
    }

private:
    void layers()
    {
        // Bottom first, as their levels stack them.
        std::vector<const RawLayer*> order;
        for (const RawLayer& layer : raw_.layers)
            order.push_back(&layer);
        std::stable_sort(order.begin(), order.end(),
                         [](const RawLayer* a, const RawLayer* b) { return a->level < b->level; });
        for (const RawLayer* layer : order) {
            layerIndex_[layer->number] = static_cast<int>(document_->layout().layers.size());
            document_->layout().layers.push_back(
                {layer->name, layer->visible, layer->printable, layer->locked});
        }
    }

    void pages()
    {
        Layout& layout = document_->layout();
        // Master pages and pages each in the order of their numbers.
        std::vector<const RawPage*> masters, pages;
        for (const RawPage& page : raw_.pages)
            (page.master ? masters : pages).push_back(&page);
        auto byNumber = [](const RawPage* a, const RawPage* b) { return a->number < b->number; };
        std::stable_sort(masters.begin(), masters.end(), byNumber);
        std::stable_sort(pages.begin(), pages.end(), byNumber);
        for (const RawPage* page : masters) {
            for (const MasterPage& other : layout.masters)
                if (other.name == page->name)
                    throw Fault{page->place,
                                "NAM: a second master page named \"" + page->name + "\""};
            MasterPage master;
            master.name = page->name;
            master.width = page->width;
            master.height = page->height;
            layout.masters.push_back(std::move(master));
            masterPages_.push_back(page);
        }
        if (pages.empty())
            throw Fault{"DOCUMENT", "a document has at least one page"};
        if (pages.size() > 32767)
            throw Fault{pages.back()->place, "more pages than the host numbers (32767)"};
        // Facing pages: the first row holds the pages from the first page's
        // column to the row's end, each later row a full row.
        const int columns = std::max(1, raw_.columns);
        int column = std::clamp(raw_.firstColumn, 0, columns - 1);
        for (const RawPage* page : pages) {
            if (layout.spreads.empty() || column == 0)
                layout.spreads.emplace_back();
            Spread& spread = layout.spreads.back();
            if (!page->appliedMaster.empty() && masterIndex(page->appliedMaster) < 0)
                throw Fault{page->place,
                            "MNAM: no master page is named \"" + page->appliedMaster + "\""};
            PagePlace place;
            place.spread = layout.spreads.size() - 1;
            place.index = static_cast<int>(spread.pages.size());
            for (const Page& before : spread.pages)
                place.left += before.width;
            spread.pages.push_back({page->appliedMaster, page->width, page->height});
            pagePlaces_.push_back(place);
            pageOrder_.push_back(page);
            column = (column + 1) % columns;
        }
    }

    int masterIndex(const std::string& name) const
    {
        for (std::size_t i = 0; i < masterPages_.size(); ++i)
            if (masterPages_[i]->name == name)
                return static_cast<int>(i);
        return -1;
    }

    // The page that a 1.2 item's PAGE element is, as an index of pageOrder_.
    int pageOfElement(int element) const
    {
        const RawPage* page = &raw_.pages[static_cast<std::size_t>(element)];
        for (std::size_t i = 0; i < pageOrder_.size(); ++i)
            if (pageOrder_[i] == page)
                return static_cast<int>(i);
        return -1;
    }

    // The page of the document numbered `number` (OwnPage); -1 for none.
    int pageNumbered(int number) const
    {
        for (std::size_t i = 0; i < pageOrder_.size(); ++i)
            if (pageOrder_[i]->number == number)
                return static_cast<int>(i);
        return -1;
    }

    // The page nearest to the item's centre, for an item on the pasteboard.
    int nearestPage(const RawItem& item) const
    {
        const double cx = item.x + item.width / 2, cy = item.y + item.height / 2;
        int best = 0;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < pageOrder_.size(); ++i) {
            const RawPage& page = *pageOrder_[i];
            const double dx = std::max({page.x - cx, 0.0, cx - (page.x + page.width)});
            const double dy = std::max({page.y - cy, 0.0, cy - (page.y + page.height)});
            if (dx * dx + dy * dy < bestDistance) {
                bestDistance = dx * dx + dy * dy;
                best = static_cast<int>(i);
            }
        }
        return best;
    }

    // A coordinate pinned to what a 16.16 frame holds: an item far out on
    // the canvas keeps the side of the page it lies on.
    static Fixed Coordinate(double value)
    {
        return X2Fix(std::clamp(value, -kMaxPoints, kMaxPoints));
    }

    void place(const RawItem& item)
    {
        Box box;
        box.type = item.kind == ItemKind::picture ? BoxType::picture
                   : item.kind == ItemKind::text  ? BoxType::text
                                                  : BoxType::none;
        box.name = item.name;
        box.rotation = item.rotation;
        box.locked = item.locked;
        if (!raw_.layers.empty()) {
            auto it = layerIndex_.find(item.layer);
            if (it == layerIndex_.end())
                throw Fault{item.place,
                            "LAYER: the document has no layer " + std::to_string(item.layer)};
            box.layer = it->second;
            box.locked = box.locked || document_->layout().layers[std::size_t(it->second)].locked;
        }
        // The frame's corner on its page (or master page), then on the spread.
        double left = 0, top = 0;
        std::vector<Box>* boxes = nullptr;
        if (item.onMaster) {
            int master = item.masterName.empty() ? -1 : masterIndex(item.masterName);
            if (master < 0 && raw_.format == Format::v13 && item.masterName.empty())
                for (std::size_t i = 0; i < masterPages_.size() && master < 0; ++i)
                    if (masterPages_[i]->number == item.ownPage)
                        master = static_cast<int>(i);
            if (master < 0)
                throw Fault{item.place,
                            "OnMasterPage: no master page is named \"" + item.masterName + "\""};
            const RawPage& page = *masterPages_[std::size_t(master)];
            left = item.x - page.x;
            top = item.y - page.y;
            boxes = &document_->layout().masters[std::size_t(master)].boxes;
        } else {
            int page = raw_.format == Format::v12 ? pageOfElement(item.ownPage)
                                                  : pageNumbered(item.ownPage);
            const bool pasteboard = page < 0;
            if (pasteboard)
                page = nearestPage(item);
            const RawPage& raw = *pageOrder_[std::size_t(page)];
            const PagePlace& where = pagePlaces_[std::size_t(page)];
            left = where.left + item.x - raw.x;
            top = item.y - raw.y;
            // Scribus 1.2 keeps every item in a page: one that lies wholly
            // off it is on the pasteboard all the same.
            const bool off =
                raw_.format == Format::v12 &&
                (left - where.left >= raw.width || left - where.left + item.width <= 0 ||
                 top >= raw.height || top + item.height <= 0);
            box.page = pasteboard || off ? -1 : where.index;
            boxes = &document_->layout().spreads[where.spread].boxes;
        }
        box.frame = {Coordinate(top), Coordinate(left), Coordinate(top + item.height),
                     Coordinate(left + item.width)};
        if (item.kind == ItemKind::picture)
            box.picture = picture(item);
        boxes->push_back(std::move(box));
    }

    std::optional<Picture> picture(const RawItem& item)
    {
        const RawPicture& raw = item.picture;
        if (!raw.embedded && raw.file.empty())
            return std::nullopt;  // an empty image frame
        Picture picture;
        if (raw.embedded) {
            // No file on disk: the picture is the document's own copy.
            picture.linked = false;
            auto bytes = std::make_shared<std::vector<unsigned char>>();
            std::string fault;
            const std::string name = "the picture embedded in " + item.place;
            if (DecodeEmbeddedPicture(raw.data, kMaxScribusSize, bytes.get(), &fault)) {
                if (auto imported = ImportPictureBytes(std::move(bytes), name, &fault)) {
                    picture.imported = std::move(*imported);
                    picture.importedOK = true;
                }
            } else {
                fault = name + ": " + fault;
            }
            if (!picture.importedOK) {
                picture.importError = fault;
                picture.kind = kPictureKindMissing;
            }
        } else {
            std::filesystem::path path = raw.file;
            if (path.is_relative())
                path = file_.parent_path() / path;
            picture.file = std::filesystem::absolute(path).lexically_normal();
            imports_.import(picture);
            // A document keeps no date of its pictures: one changed after the
            // document was last saved is taken as modified since.
            if (picture.importedOK && documentTime_ && picture.modificationTime &&
                *picture.modificationTime > *documentTime_)
                picture.kind = kPictureKindModified;
        }
        // Scribus's scale is points per picture pixel; the host's scale of a
        // picture of R dots per inch is to its size at R, so the picture has
        // the size on the page that it has in Scribus.
        const double h = raw.scaleX * picture.imported.horizontalResolution / 72.0;
        const double v = raw.scaleY * picture.imported.verticalResolution / 72.0;
        if (!(h >= kMinHostScale && h <= kMaxHostScale && v >= kMinHostScale && v <= kMaxHostScale))
            throw Fault{item.place, "LOCALSCX, LOCALSCY: a picture scale beyond the host's (0.1 % "
                                    "to 3276700 %)"};
        picture.horizontalScale = X2Fix(h);
        picture.verticalScale = X2Fix(v);
        picture.offsetH = raw.offsetX * raw.scaleX;
        picture.offsetV = raw.offsetY * raw.scaleY;
        picture.rotation = raw.rotation;
        return picture;
    }

    const RawDocument& raw_;
    std::filesystem::path file_;
    Document* document_ = nullptr;
    std::optional<std::int64_t> documentTime_;
    std::map<int, int> layerIndex_;            // NUMMER to index of layout.layers
    std::vector<const RawPage*> masterPages_;  // as layout.masters
    std::vector<const RawPage*> pageOrder_;    // the document's pages in order
    std::vector<PagePlace> pagePlaces_;        // as pageOrder_
    PictureImports imports_;
};

}  // namespace

LoadedLayout BuildScribusLayout(const RawDocument& raw, const std::filesystem::path& file)
{
    return Builder(raw, file).build();
}

}  // namespace xthost::scribus
