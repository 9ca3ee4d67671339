// The host's document model: documents with one layout each, the layout's
// spreads (numbered from 1) of pages, its master pages, and the boxes of
// every spread and master in host order. A picture box holds at most one
// picture; what the host knows of a picture it learnt when the picture was
// imported from its file (see host/PictureImport.h), apart from what the
// layout file says with an override.
//
// The model is plain data plus lookups; the host operations of the plug-in
// interface (host/src/groups/) read it, and the layout view (displayed page,
// going to a box) is to be built over it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <Files.h>
#include <FixMath.h>

#include "host/PictureImport.h"

namespace xthost {

using BoxID = UInt32;  // unique within a document; 0 names no box

// Units of measure of a document and of the host's fixed-unit formatting.
enum class MeasureUnit { inches, millimetres, centimetres, points, picas };

// A box holds a picture or text, or no content at all (a shape or line of
// a document that the host keeps so that its box order is the document's).
enum class BoxType { picture, text, none };

// The host's picture kinds, as XTGetPictureKind gives them. 2, 6 and 8 are
// pictures that the user can update from their file.
enum PictureKind : SInt16 {
    kPictureKindOK = 0,
    kPictureKindMissing = 1,    // the file's details are not available
    kPictureKindModified = 2,   // the file changed since it was imported
    kPictureKindWrongType = 6,  // the file now holds another kind of picture
    kPictureKindMoved = 8,      // the file was found at another place
};
// The name of a kind ("OK", "Missing", ...); nullopt for a code the host
// does not define.
std::optional<std::string> PictureKindName(SInt16 kind);

// Link status of a picture, as XTGetPictureLinkInfo gives it.
enum PictureLinkStatus : SInt16 {
    kLinkStatusLinked = 0,        // linked to its file
    kLinkStatusUnlinked = 1,      // the link to its file was broken
    kLinkStatusNoFileOnDisk = 3,  // pasted or embedded: there is no file
};

// The whole points from `from` to `to` (16.16): rounded, never below 1
// when the side is not empty; 0 when it is.
inline SInt16 WholePoints(Fixed from, Fixed to)
{
    const std::int64_t size = std::int64_t(to) - std::int64_t(from);
    if (size <= 0)
        return 0;
    const Fixed pinned = static_cast<Fixed>(std::min<std::int64_t>(size, INT32_MAX));
    return std::max<SInt16>(1, FixRound(pinned));
}

// A picture placed in a box.
struct Picture {
    // The picture's file, absolute; empty for a picture without a file on
    // disk (pasted), whose size the layout gives.
    std::filesystem::path file;
    std::string importError;  // why the last import failed; empty when it worked
    bool importedOK = false;
    // The file as it was at the last import: its identity (so a replaced or
    // removed file shows), Finder info, data size and modification time.
    // The identity is shared by the pictures of one import of the file.
    std::shared_ptr<const FSRef> fileRef;
    FInfo finderInfo = {};
    UInt64 dataSize = 0;
    std::optional<std::int64_t> modificationTime;  // nanoseconds since 1970
    UInt32 modificationDate = 0;                   // the same as Mac OS seconds (local time)
    // The file's date lies before 1904 or after 6 February 2040, outside
    // what 32 bits of Mac OS seconds hold (modificationDate is then 0).
    bool modificationDateOutOfRange = false;

    SInt16 kind = kPictureKindOK;  // as the last import or link check left it
    bool linked = true;            // the picture keeps its link to the file
    bool fullResolution = false;   // drawn from the file at full resolution

    // Overrides of the layout file, which win over what the file says.
    std::optional<SInt16> kindOverride;
    std::optional<bool> availableOverride;
    std::optional<OSType> fileTypeOverride;

    bool hasFileOnDisk() const { return !file.empty(); }
    SInt16 currentKind() const { return kindOverride.value_or(kind); }
    OSType fileType() const { return fileTypeOverride.value_or(imported.fileType); }
    PictureLinkStatus linkStatus() const;
    // Sets `kind` from the file as it is now, as a host's picture-usage
    // check does: Missing when it is gone or cannot be read, Modified when
    // it was changed or replaced by another file since the import. The
    // overrides stay.
    void checkFile();
    // The file as the last check saw it.
    struct FileLook {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0, modified = 0, changed = 0;  // times in nanoseconds
        bool operator==(const FileLook&) const = default;
    };
    std::optional<FileLook> checkedLook;
    // The look at the files (macsys::CurrentFileLook) in which checkFile last
    // ran, and whether it found a regular file it may read: a window message
    // asks for a picture's kind, link and availability several times, and
    // within one look the file is taken as it was then. 0: none.
    std::uint64_t checkedInLook = 0;
    bool readableInLook = false;
    // Whether the file can be reached now (it exists and can be read).
    bool fileAvailable() const;
    // The picture's rectangle in whole points (top and left 0): its bounds
    // rounded to the nearest point, but never below 1 for a side that is not
    // zero, so a picture never reads as an empty box. Inline: a walk over a
    // spread's boxes asks for it of every box.
    Rect pictureRect() const
    {
        const FixedRect& b = imported.bounds;
        return {0, 0, WholePoints(b.top, b.bottom), WholePoints(b.left, b.right)};
    }

    // How the picture sits in its box, as the document says: its top-left
    // corner from the frame's in points, and its rotation in degrees
    // (clockwise). The host's box record has no place for them.
    double offsetH = 0, offsetV = 0;
    double rotation = 0;

    // Last, what a box record holds of the picture (see Box).
    // What the last import learnt; `imported.fileType` 0 when it failed.
    ImportedPicture imported;
    Fixed horizontalScale = 0x00010000;  // 1.0 is 100 %
    Fixed verticalScale = 0x00010000;
};

// A walk over a spread's boxes reads of every box its id, type and frame
// and what its record holds of its picture: they end the box, together
// (the picture's parts end it, and whether there is one follows them), so
// a walk reads a line or two of memory a box, not one for each part.
struct Box {
    std::string name;  // the item's name in its document; empty for none
    // Its layer among the layout's layers; -1 when the layout has none.
    int layer = -1;
    // The page of its spread it stands on (0 the first); -1 for a box that
    // stands wholly on the pasteboard.
    int page = 0;
    double rotation = 0;  // degrees, clockwise, about the frame's top-left corner
    bool locked = false;  // the item, or its layer, is locked
    std::string text;     // text boxes only
    // Extra data that XTensions attach to a box, by four-character key (in
    // the host's byte order). None at all: the box has no extra data.
    std::optional<std::map<UInt32, bool>> extraFlags;
    std::optional<Picture> picture;  // picture boxes only; none: an empty box
    BoxID id = 0;
    BoxType type = BoxType::picture;
    FixedRect frame;  // on the spread, in points

    bool isPictureBox() const { return type == BoxType::picture; }
};

struct Page {
    std::string master;  // the name of its master page; empty for none
    // Its size in points; the pages of a spread stand side by side, tops
    // aligned, the first one's top-left corner the spread's origin.
    double width = 612;
    double height = 792;
};

// A layer of a document: each box names the one it stands on.
struct Layer {
    std::string name;
    bool visible = true;
    bool printable = true;
    bool locked = false;
};

// The room around the pages, in points.
struct Pasteboard {
    double top = 0, left = 0, bottom = 0, right = 0;
};

struct Spread {
    std::vector<Page> pages;
    std::vector<Box> boxes;  // in host order
};

struct MasterPage {
    std::string name;
    std::vector<Box> boxes;  // in host order, frames on the master page
    double width = 612;      // points
    double height = 792;
};

struct Layout {
    MeasureUnit horizontalUnit = MeasureUnit::inches;
    MeasureUnit verticalUnit = MeasureUnit::inches;
    std::vector<Spread> spreads;  // spread n is spreads[n - 1]
    std::vector<MasterPage> masters;
    std::vector<Layer> layers;  // bottom first; none for a layout without layers
    Pasteboard pasteboard;
};

// Where a box is: on spread `spread` (from 1), or on the master page
// `master` (spread 0).
struct BoxPlace {
    SInt16 spread = 0;
    std::string master;
};

class Document {
public:
    explicit Document(std::string name, std::filesystem::path file = {});

    UInt32 id() const { return id_; }
    const std::string& name() const { return name_; }
    // The layout file the document came from; empty for one built in code.
    const std::filesystem::path& file() const { return file_; }
    Layout& layout() { return layout_; }
    const Layout& layout() const { return layout_; }

    // The box with `id` on any spread or master page; null when none.
    Box* findBox(BoxID id)
    {
        return const_cast<Box*>(static_cast<const Document*>(this)->findBox(id));
    }
    const Box* findBox(BoxID id) const { return find(id).box; }
    // The same, with the box's spread in `spread` (from 1; 0 for a box of a
    // master page).
    const Box* findBox(BoxID id, int* spread) const
    {
        Found found = find(id);
        if (found.box != nullptr)
            *spread = found.location->spread;
        return found.box;
    }
    std::optional<BoxPlace> placeOf(BoxID id) const;
    // The spread `number` (from 1); null when there is none.
    Spread* spread(int number);
    int spreadCount() const { return static_cast<int>(layout_.spreads.size()); }

    // A box id not yet used in the document.
    BoxID newBoxID();
    // Keeps `id` from being handed out by newBoxID.
    void reserveBoxID(BoxID id);

    BoxID selectedBox() const { return selected_; }
    void select(BoxID id) { selected_ = id; }

    // Imports (again) the picture of box `id` from its file: what the file
    // says replaces what the host knew, its kind becomes OK (Missing when the
    // file cannot be read) and a kind override is dropped. False when the box
    // has no picture with a file on disk.
    bool updatePicture(BoxID id);
    // Looks at every picture's file, as the host does when the user opens
    // its usage list: a file that is gone makes its picture Missing, a file
    // changed since import makes it Modified. Overrides stay.
    void checkPictureLinks();

    // Where box `id` stands: its spread (from 1; 0 for a master page), the
    // master page's index, and its index among the boxes there.
    struct BoxLocation {
        int spread = 0;
        std::size_t master = 0;
        std::size_t index = 0;
    };
    std::optional<BoxLocation> locate(BoxID id) const
    {
        Found found = find(id);
        return found.box != nullptr ? std::optional<BoxLocation>(*found.location) : std::nullopt;
    }
    // The box `step` places (+1 the next, -1 the one before) from box `id`
    // among the boxes of its spread or master page; 0 when there is none
    // there or no box `id`.
    BoxID neighbour(BoxID id, int step) const
    {
        Found found = find(id);
        if (found.box == nullptr)
            return 0;
        const Box* first = found.boxes->data();
        std::size_t count = found.boxes->size();
        std::size_t index = found.location->index + (step < 0 ? std::size_t(-1) : 1);
        // Before the first box the index wraps past the end.
        if (index >= count)
            return 0;
        // A walk reads each box it steps to (its id, frame and picture):
        // the box a few steps on is asked for ahead, so the walk does not
        // wait for memory box by box.
        std::size_t ahead = index + (step < 0 ? std::size_t(-4) : 4);
        if (ahead < count)
            __builtin_prefetch(&first[ahead].id);
        return first[index].id;
    }
    // The box at a location locate() just gave.
    const Box& boxAt(const BoxLocation& location) const
    {
        return (*boxesAt(location))[location.index];
    }
    // The boxes of the spread or master page of a location; null when the
    // layout has none there (any more).
    const std::vector<Box>* boxesAt(const BoxLocation& location) const
    {
        if (location.spread > 0)
            return static_cast<std::size_t>(location.spread) <= layout_.spreads.size()
                       ? &layout_.spreads[static_cast<std::size_t>(location.spread - 1)].boxes
                       : nullptr;
        return location.master < layout_.masters.size() ? &layout_.masters[location.master].boxes
                                                        : nullptr;
    }

private:
    // A box found by its id: the box (null for none), its location in the
    // index and the boxes of its spread or master page.
    struct Found {
        const Box* box = nullptr;
        const BoxLocation* location = nullptr;
        const std::vector<Box>* boxes = nullptr;
    };
    // The box at `location` when it is box `id` (a box without an id, 0,
    // names none).
    Found held(const BoxLocation& location, BoxID id) const
    {
        const std::vector<Box>* boxes = location.spread >= 0 ? boxesAt(location) : nullptr;
        if (id == 0 || boxes == nullptr || location.index >= boxes->size() ||
            (*boxes)[location.index].id != id)
            return {};
        return {&(*boxes)[location.index], &location, boxes};
    }
    // Inline for the table's entry that still holds its box, the case of
    // every lookup while the layout stands (bench/plugin_window_bench asks
    // three times a box).
    Found find(BoxID id) const
    {
        if (id < denseIndex_.size())
            if (Found found = held(denseIndex_[id], id); found.box != nullptr)
                return found;
        return findAgain(id);
    }
    // find() for any other case: the map, or the index made again.
    Found findAgain(BoxID id) const;
    void rebuildBoxIndex() const;

    UInt32 id_;
    std::string name_;
    std::filesystem::path file_;
    Layout layout_;
    BoxID selected_ = 0;
    BoxID nextBoxID_ = 1;
    // Where a box stands by its id, or null when the index has no entry.
    const BoxLocation* indexed(BoxID id) const;
    // Lookups by id are constant-time through this index. The layout is
    // open to change, so an entry is checked against the box it names on
    // every use and the index is rebuilt when one is stale or missing.
    // Ids as the host hands them out run from 1 with few gaps: they index
    // a table directly (a slot an id; spread -1 where there is no box).
    // Others, as a layout file may give them, go into a hash map. The table
    // is what keeps each box of the picture window's opening over 50,000
    // boxes (bench/plugin_window_bench) within its bound: the map's lookup,
    // three a box, costs more than twice the whole budget.
    mutable std::vector<BoxLocation> denseIndex_;
    mutable std::unordered_map<BoxID, BoxLocation> sparseIndex_;
};

// Reads `picture.file` into `picture`: imported values, file identity,
// Finder info, size and time, kind OK or Missing.
void ImportPictureOfBox(Picture& picture);

// The imports of one reading of a document. Boxes that name the same file
// share one import of it, its preview included, so a layout of many boxes
// and few pictures reads each picture once, and holds each picture's bytes
// once, not once a box.
class PictureImports {
public:
    // ImportPictureOfBox(picture), or what it gave earlier in this reading
    // for the same file.
    void import(Picture& picture);

private:
    std::unordered_map<std::string, Picture> done_;  // by the file's path
};

// The open documents and which one is current (the front layout).
class Documents {
public:
    Document& add(std::unique_ptr<Document> document);  // becomes current
    Document* current() { return current_; }
    const Document* current() const { return current_; }
    // The document with `id`; 0 names the current one.
    Document* find(UInt32 id) { return id == 0 ? current_ : findOther(id); }
    void close(UInt32 id);
    std::size_t count() const { return documents_.size(); }

private:
    Document* findOther(UInt32 id);
    std::vector<std::unique_ptr<Document>> documents_;
    Document* current_ = nullptr;
};

}  // namespace xthost
