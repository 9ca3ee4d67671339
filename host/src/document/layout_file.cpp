// Reading layout files. Every value is checked where it is read, against the
// JSON pointer of its place; the first fault ends the reading. Exceptions
// are used inside this file only and never leave ParseLayout.
#include "host/LayoutFile.h"

#include "host/ScribusFile.h"

#include <FixMath.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace xthost {

using nlohmann::json;

std::string LayoutError::message() const { return file + ": " + place + ": " + fault; }

namespace {

// The largest layout file read; a layout is a few kilobytes.
constexpr std::uintmax_t kMaxLayoutSize = 16 * 1024 * 1024;
// The format version this reader knows.
constexpr int kLayoutVersion = 1;

// Thrown by Node::fail and caught in ParseLayout. It does not derive from std::exception, so it
// needs the handler of its own there.
struct Fault {
    std::string place;
    std::string fault;
};

// A JSON value and the pointer of its place, for messages.
class Node {
public:
    // Keeps a reference to the value, not a copy: the parsed tree must outlive every Node made
    // over it.
    Node(const json& value, std::string pointer) : value_(value), pointer_(std::move(pointer)) {}

    const json& value() const { return value_; }
    const std::string& pointer() const { return pointer_; }
    [[noreturn]] void fail(const std::string& fault) const
    {
        // The pointer of the root is the empty string, which would leave a hole in the message, so
        // it is shown as "/".
        throw Fault{pointer_.empty() ? "/" : pointer_, fault};
    }

    // False also for a value that is not an object, so a caller that needs an object calls
    // expectObject first.
    bool has(const char* key) const { return value_.contains(key); }
    Node operator[](const char* key) const
    {
        // A missing key makes at() throw the library's own exception, which ParseLayout can only
        // place at "/". Readers therefore ask has() first and report a missing key themselves.
        return Node(value_.at(key), pointer_ + "/" + Escape(key));
    }
    Node at(std::size_t index) const
    {
        return Node(value_.at(index), pointer_ + "/" + std::to_string(index));
    }

    void expectObject(std::initializer_list<const char*> keys) const
    {
        if (!value_.is_object())
            fail("expected an object, found " + TypeName());
        for (const auto& [key, ignored] : value_.items()) {
            bool known = false;
            for (const char* allowed : keys)
                known = known || key == allowed;
            if (!known)
                Node(value_, pointer_ + "/" + Escape(key)).fail("unknown key \"" + key + "\"");
        }
    }
    // An object whose keys are data (codes), not names of fields.
    void expectMap() const
    {
        if (!value_.is_object())
            fail("expected an object, found " + TypeName());
    }
    void expectArray() const
    {
        if (!value_.is_array())
            fail("expected an array, found " + TypeName());
    }
    std::string string() const { return stringRef(); }
    const std::string& stringRef() const
    {
        if (!value_.is_string())
            fail("expected a string, found " + TypeName());
        return value_.get_ref<const std::string&>();
    }
    bool boolean() const
    {
        if (!value_.is_boolean())
            fail("expected true or false, found " + TypeName());
        return value_.get<bool>();
    }
    double number(double low, double high) const
    {
        if (!value_.is_number())
            fail("expected a number, found " + TypeName());
        double number = value_.get<double>();
        if (!std::isfinite(number) || number < low || number > high) {
            std::ostringstream range;
            range << "expected a number from " << low << " to " << high << ", found "
                  << value_.dump();
            fail(range.str());
        }
        return number;
    }
    std::int64_t integer(std::int64_t low, std::int64_t high) const
    {
        if (!value_.is_number_integer())
            fail("expected a whole number, found " + value_.dump());
        std::int64_t number = value_.is_number_unsigned()
                                  ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                        value_.get<std::uint64_t>(), INT64_MAX))
                                  : value_.get<std::int64_t>();
        if (number < low || number > high)
            fail("expected a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high) + ", found " + value_.dump());
        return number;
    }

private:
    std::string TypeName() const { return value_.type_name(); }
    // JSON pointer escapes: ~ becomes ~0, / becomes ~1.
    static std::string Escape(std::string_view key)
    {
        // One pass over the key, so the ~ of an escape just written is not escaped again: "a/b~"
        // becomes "a~1b~0".
        std::string escaped;
        for (char c : key) {
            if (c == '~')
                escaped += "~0";
            else if (c == '/')
                escaped += "~1";
            else
                escaped += c;
        }
        return escaped;
    }

    // Refers into the tree that ParseLayout holds while the reader runs.
    const json& value_;
    std::string pointer_;
};

// Four characters, as a code in the host's byte order.
UInt32 FourCharacterKey(const Node& node, const std::string& text)
{
    if (text.size() != 4)
        node.fail("expected a four-character code, found \"" + text + "\"");
    const char code[5] = {text[0], text[1], text[2], text[3], '\0'};
    return XTCODE(code);
}

// The match is exact, so "MM" is as unknown as any other text. The last call does not return,
// which is why no value follows it.
MeasureUnit ReadUnit(const Node& node)
{
    std::string text = node.string();
    if (text == "in")
        return MeasureUnit::inches;
    if (text == "mm")
        return MeasureUnit::millimetres;
    if (text == "cm")
        return MeasureUnit::centimetres;
    if (text == "pt")
        return MeasureUnit::points;
    if (text == "pc")
        return MeasureUnit::picas;
    node.fail("unknown unit \"" + text + "\" (in, mm, cm, pt or pc)");
}

// The largest length in points that a 16.16 value holds.
constexpr double kMaxPoints = 32767.0;

// The bounds keep the factor within 16.16: 3276700 percent is 32767, the largest whole part, and
// 0.1 percent is 0.001, about 65 units of 1/65536, so the scale does not vanish to zero.
Fixed ReadScale(const Node& node)
{
    // Percent; 100 is the picture's own size.
    return X2Fix(node.number(0.1, 3276700.0) / 100.0);
}

// The boxes of every spread and master page, held as compact JSON text
// while the rest of the file is parsed into a tree: a tree of a layout's
// boxes takes about half a kilobyte a box, which a layout of hundreds of
// thousands of boxes cannot afford beside the boxes themselves. Each box is
// parsed again on its own when the reader comes to it, so it is read, and
// its faults found, in the order and at the places of the whole tree; the
// boxes' arrays in the tree are left empty.
class HeldBoxes {
public:
    // For a layout of `size` bytes, most of which are usually its boxes.
    explicit HeldBoxes(std::size_t size) { text_.reserve(size); }

    // The parse callback: true keeps the value in the tree.
    bool see(int depth, json::parse_event_t event, const json& parsed)
    {
        using Event = json::parse_event_t;
        const bool starts = event == Event::object_start || event == Event::array_start;
        const bool element = starts || event == Event::value;
        switch (depth) {
        case 1:
            if (event == Event::key) {
                part_ = PartOf(parsed.get_ref<const std::string&>());
                if (part_ != nullptr)
                    part_->clear();  // the later of two equal keys is the one kept
            }
            if (element)
                partsArray_ = part_ != nullptr && event == Event::array_start;
            break;
        case 2:
            if (element && partsArray_) {
                partObject_ = event == Event::object_start;
                part_->emplace_back();
            }
            break;
        case 3:
            if (event == Event::key && partsArray_ && partObject_) {
                boxesKey_ = parsed.get_ref<const std::string&>() == "boxes";
                if (boxesKey_)
                    part_->back().clear();
            }
            if (element)
                boxesArray_ =
                    partsArray_ && partObject_ && boxesKey_ && event == Event::array_start;
            break;
        case 4:
            if (boxesArray_ && (event == Event::value || event == Event::object_end ||
                                event == Event::array_end)) {
                const std::size_t start = text_.size();
                text_ += parsed.dump();
                part_->back().push_back({start, text_.size() - start});
                return false;
            }
            break;
        default: break;
        }
        return true;
    }

    struct Span {
        std::size_t start, size;
    };
    // The boxes held of spread or master page `index`; null when none were
    // (its "boxes" is not an array).
    const std::vector<Span>* spread(std::size_t index) const { return At(spreads_, index); }
    const std::vector<Span>* master(std::size_t index) const { return At(masters_, index); }
    json box(const Span& span) const
    {
        return json::parse(std::string_view(text_).substr(span.start, span.size));
    }

private:
    using Parts = std::vector<std::vector<Span>>;
    Parts* PartOf(const std::string& key)
    {
        return key == "spreads" ? &spreads_ : key == "masters" ? &masters_ : nullptr;
    }
    static const std::vector<Span>* At(const Parts& parts, std::size_t index)
    {
        return index < parts.size() ? &parts[index] : nullptr;
    }

    std::string text_;  // the boxes' JSON, one after another
    Parts spreads_, masters_;
    // Where the parse is: under "spreads" or "masters" (part_), in its
    // array, in an object of it, under its "boxes", in that array.
    Parts* part_ = nullptr;
    bool partsArray_ = false, partObject_ = false, boxesKey_ = false, boxesArray_ = false;
};

class LayoutReader {
public:
    LayoutReader(const std::filesystem::path& file, const HeldBoxes& held, LoadedLayout* out)
        : file_(file), held_(held), out_(out)
    {
    }

    void read(const json& root)
    {
        Node top(root, "");
        top.expectObject(
            {"layout", "name", "units", "xtensions", "masters", "spreads", "selection"});
        if (!top.has("layout"))
            top.fail("missing \"layout\" (the format version, 1)");
        // Called for its check alone: with equal bounds any version but this one is a fault.
        top["layout"].integer(kLayoutVersion, kLayoutVersion);
        // Without a name the document takes the file's, less its extension: flyer.json gives
        // "flyer".
        std::string name = top.has("name") ? top["name"].string() : file_.stem().string();
        out_->document = std::make_unique<Document>(name, file_);
        // A borrowed pointer; the document is owned by the LoadedLayout.
        document_ = out_->document.get();
        if (top.has("units"))
            readUnits(top["units"]);
        if (top.has("xtensions"))
            readXTensions(top["xtensions"]);
        if (top.has("masters"))
            readMasters(top["masters"]);
        if (!top.has("spreads"))
            top.fail("missing \"spreads\"");
        readSpreads(top["spreads"]);
        // Has to come before the selection, which may name an id that is only handed out here.
        assignBoxIDs();
        if (top.has("selection")) {
            Node selection = top["selection"];
            // The range starts at 1 because 0 stands for a box without an id.
            auto id = static_cast<BoxID>(selection.integer(1, UINT32_MAX));
            if (document_->findBox(id) == nullptr)
                selection.fail("no box has id " + std::to_string(id));
            document_->select(id);
        }
    }

private:
    void readUnits(const Node& node)
    {
        Layout& layout = document_->layout();
        // A single string sets both directions. The object form sets only the directions it names
        // and leaves the other as the new document has it.
        if (node.value().is_string()) {
            layout.horizontalUnit = layout.verticalUnit = ReadUnit(node);
            return;
        }
        node.expectObject({"horizontal", "vertical"});
        if (node.has("horizontal"))
            layout.horizontalUnit = ReadUnit(node["horizontal"]);
        if (node.has("vertical"))
            layout.verticalUnit = ReadUnit(node["vertical"]);
    }

    void readXTensions(const Node& node)
    {
        node.expectMap();
        for (const auto& [code, value] : node.value().items()) {
            // The value is looked up again through the Node so that a fault carries its place,
            // such as /xtensions/ABCD.
            Node entry = node[code.c_str()];
            UInt32 key = FourCharacterKey(entry, code);
            std::string text = entry.string();
            std::optional<XTensionPresence> presence = XTensionRegistry::ParsePresence(text);
            if (!presence)
                entry.fail("unknown state \"" + text +
                           "\" (absent, present, no-settings, no-callback or short-settings)");
            out_->xtensions.emplace_back(key, *presence);
        }
    }

    void readMasters(const Node& node)
    {
        node.expectArray();
        for (std::size_t i = 0; i < node.value().size(); ++i) {
            Node entry = node.at(i);
            entry.expectObject({"name", "boxes"});
            if (!entry.has("name"))
                entry.fail("missing \"name\"");
            MasterPage master;
            master.name = entry["name"].string();
            if (master.name.empty())
                entry["name"].fail("a master page needs a name");
            for (const MasterPage& other : document_->layout().masters)
                if (other.name == master.name)
                    entry["name"].fail("a second master page named \"" + master.name + "\"");
            if (entry.has("boxes"))
                master.boxes = readBoxes(entry["boxes"], held_.master(i));
            document_->layout().masters.push_back(std::move(master));
        }
    }

    void readSpreads(const Node& node)
    {
        node.expectArray();
        if (node.value().empty())
            node.fail("a layout has at least one spread");
        if (node.value().size() > 32767)
            node.fail("more spreads than the host numbers (32767)");
        for (std::size_t i = 0; i < node.value().size(); ++i) {
            Node entry = node.at(i);
            entry.expectObject({"pages", "boxes"});
            Spread spread;
            if (entry.has("pages")) {
                Node pages = entry["pages"];
                pages.expectArray();
                for (std::size_t p = 0; p < pages.value().size(); ++p)
                    spread.pages.push_back(readPage(pages.at(p)));
            }
            if (spread.pages.empty())
                spread.pages.push_back({});
            if (entry.has("boxes"))
                spread.boxes = readBoxes(entry["boxes"], held_.spread(i));
            document_->layout().spreads.push_back(std::move(spread));
        }
    }

    Page readPage(const Node& node)
    {
        node.expectObject({"master"});
        Page page;
        if (node.has("master")) {
            page.master = node["master"].string();
            bool known = false;
            // Needs readMasters to have run. An empty name is refused too, since no master can
            // have one; a page without a master leaves the key out.
            for (const MasterPage& master : document_->layout().masters)
                known = known || master.name == page.master;
            if (!known)
                node["master"].fail("no master page is named \"" + page.master + "\"");
        }
        return page;
    }

    std::vector<Box> readBoxes(const Node& node, const std::vector<HeldBoxes::Span>* held)
    {
        node.expectArray();
        std::vector<Box> boxes;
        if (held == nullptr) {
            boxes.reserve(node.value().size());
            for (std::size_t i = 0; i < node.value().size(); ++i)
                boxes.push_back(readBox(node.at(i)));
            return boxes;
        }
        boxes.reserve(held->size());
        for (std::size_t i = 0; i < held->size(); ++i) {
            const json box = held_.box((*held)[i]);
            boxes.push_back(readBox(Node(box, node.pointer() + "/" + std::to_string(i))));
        }
        return boxes;
    }

    Box readBox(const Node& node)
    {
        node.expectObject({"id", "type", "frame", "picture", "text", "extraData"});
        Box box;
        if (node.has("id")) {
            Node id = node["id"];
            box.id = static_cast<BoxID>(id.integer(1, UINT32_MAX));
            // insert() reports false for an id already in the set, which spans the whole document:
            // a box on a spread may not repeat the id of a box on a master page.
            if (!ids_.insert(box.id).second)
                id.fail("a second box with id " + std::to_string(box.id));
        }
        if (!node.has("type"))
            node.fail("missing \"type\" (picture or text)");
        // The type is settled before "picture" and "text" are looked at, because both are checked
        // against it.
        std::string type = node["type"].string();
        if (type == "picture")
            box.type = BoxType::picture;
        else if (type == "text")
            box.type = BoxType::text;
        else
            node["type"].fail("unknown box type \"" + type + "\" (picture or text)");
        if (node.has("frame"))
            box.frame = readFrame(node["frame"]);
        if (node.has("picture")) {
            if (!box.isPictureBox())
                node["picture"].fail("only a picture box holds a picture");
            box.picture = readPicture(node["picture"]);
        }
        if (node.has("text")) {
            if (box.type != BoxType::text)
                node["text"].fail("only a text box holds text");
            box.text = node["text"].string();
        }
        if (node.has("extraData"))
            box.extraFlags = readExtraData(node["extraData"]);
        return box;
    }

    // The order is top, left, bottom, right: [36, 72, 136, 272] is 100 points high and 200 wide.
    FixedRect readFrame(const Node& node)
    {
        node.expectArray();
        if (node.value().size() != 4)
            node.fail("expected [top, left, bottom, right] in points");
        Fixed v[4];
        for (std::size_t i = 0; i < 4; ++i)
            v[i] = X2Fix(node.at(i).number(-kMaxPoints, kMaxPoints));
        // Equal edges pass, so a frame without height or width is accepted.
        if (v[2] < v[0] || v[3] < v[1])
            node.fail("bottom and right may not lie above or left of top and left");
        return {v[0], v[1], v[2], v[3]};
    }

    std::map<UInt32, bool> readExtraData(const Node& node)
    {
        node.expectMap();
        std::map<UInt32, bool> flags;
        for (const auto& [key, value] : node.value().items()) {
            Node entry = node[key.c_str()];
            // The flags are keyed like the XTension codes, with the first character in the lowest
            // byte.
            flags[FourCharacterKey(entry, key)] = entry.boolean();
        }
        return flags;
    }

    Picture readPicture(const Node& node)
    {
        node.expectObject({"file", "pasted", "scale", "fullResolution", "override"});
        Picture picture;
        if (node.has("file") == node.has("pasted"))
            node.fail("a picture has either \"file\" or \"pasted\"");
        if (node.has("file")) {
            Node file = node["file"];
            const std::string& name = file.stringRef();
            if (name.empty())
                file.fail("an empty file name");
            picture.file = pictureFile(name);
        } else {
            readPasted(node["pasted"], &picture);
        }
        if (node.has("scale")) {
            Node scale = node["scale"];
            if (scale.value().is_array()) {
                if (scale.value().size() != 2)
                    scale.fail("expected one percentage or [horizontal, vertical]");
                picture.horizontalScale = ReadScale(scale.at(0));
                picture.verticalScale = ReadScale(scale.at(1));
            } else {
                picture.horizontalScale = picture.verticalScale = ReadScale(scale);
            }
        }
        if (node.has("fullResolution"))
            picture.fullResolution = node["fullResolution"].boolean();
        imports_.import(picture);
        if (node.has("override"))
            readOverride(node["override"], &picture);
        return picture;
    }

    void readPasted(const Node& node, Picture* picture)
    {
        // A picture without a file: the host has only what was pasted, and
        // the layout gives its size.
        node.expectObject({"width", "height"});
        if (!node.has("width") || !node.has("height"))
            node.fail("a pasted picture has \"width\" and \"height\" in points");
        // The lower bound is the smallest positive 16.16 value: a size of zero or less is refused.
        Fixed width = X2Fix(node["width"].number(1.0 / 65536, kMaxPoints));
        Fixed height = X2Fix(node["height"].number(1.0 / 65536, kMaxPoints));
        picture->imported.fileType = kPICTType;
        // Rectangles run top, left, bottom, right, so the height comes before the width.
        picture->imported.bounds = {0, 0, height, width};
        // One pixel stands for one point, which is 72 dpi: 200.25 by 100 points becomes 200 by 100
        // pixels.
        picture->imported.pixelWidth = static_cast<UInt32>(FixRound(width));
        picture->imported.pixelHeight = static_cast<UInt32>(FixRound(height));
        picture->importedOK = true;
        // With no file there is nothing to link to; readOverride refuses "linked" for such a
        // picture as well.
        picture->linked = false;
    }

    // Each key is optional and replaces one property; what is not named stays as readPicture left
    // it.
    void readOverride(const Node& node, Picture* picture)
    {
        node.expectObject({"kind", "linked", "available", "fileType", "size"});
        if (node.has("kind")) {
            Node kind = node["kind"];
            // The range makes the cast to 16 bits lossless; which of the codes are kinds is then
            // decided by PictureKindName.
            auto code = static_cast<SInt16>(kind.integer(0, 32767));
            if (!PictureKindName(code))
                kind.fail("no picture kind " + std::to_string(code) + " (0, 1, 2, 6 or 8)");
            picture->kindOverride = code;
        }
        if (node.has("linked")) {
            if (!picture->hasFileOnDisk())
                node["linked"].fail("a pasted picture has no link");
            picture->linked = node["linked"].boolean();
        }
        if (node.has("available"))
            picture->availableOverride = node["available"].boolean();
        if (node.has("size")) {
            // What an earlier import had learnt, for a picture whose file
            // cannot be read now.
            Node size = node["size"];
            size.expectArray();
            if (size.value().size() != 2)
                size.fail("expected [width, height] in points");
            // Zero is allowed here, unlike in readPasted. Only the bounds are replaced: the pixel
            // size and importedOK keep what the import left.
            Fixed width = X2Fix(size.at(0).number(0, kMaxPoints));
            Fixed height = X2Fix(size.at(1).number(0, kMaxPoints));
            picture->imported.bounds = {0, 0, height, width};
        }
        if (node.has("fileType")) {
            Node type = node["fileType"];
            // The type is either four characters or the number 0, the value SniffPictureType gives
            // for a file it does not recognise.
            if (type.value().is_number()) {
                type.integer(0, 0);
                picture->fileTypeOverride = 0;
            } else {
                std::string text = type.string();
                if (text.size() != 4)
                    type.fail("expected a four-character type or 0, found \"" + text + "\"");
                // The first character goes into the highest byte, the reverse of FourCharacterKey:
                // "TIFF" gives 0x54494646.
                picture->fileTypeOverride = OSType(UInt8(text[0])) << 24 |
                                            OSType(UInt8(text[1])) << 16 |
                                            OSType(UInt8(text[2])) << 8 | OSType(UInt8(text[3]));
            }
        }
    }

    // The picture file that `name` names: relative names are taken from the
    // layout file's folder. Many boxes name the same few files, so each
    // name is resolved once.
    const std::filesystem::path& pictureFile(const std::string& name)
    {
        auto [known, first] = pictureFiles_.try_emplace(name);
        if (first) {
            std::filesystem::path path = name;
            if (path.is_relative())
                path = file_.parent_path() / path;
            known->second = std::filesystem::absolute(path).lexically_normal();
        }
        return known->second;
    }

    // Boxes without an id get the next free ones, in file order: the ids
    // above the highest one the file gives, handed out in one pass.
    void assignBoxIDs()
    {
        // The ids from the file are reserved first, so that newBoxID below does not hand out one
        // of them.
        for (BoxID id : ids_)
            document_->reserveBoxID(id);
        // 0 means that no id has been asked for yet. The document is asked once, at the first box
        // that needs one, and not at all when every box has its own.
        BoxID next = 0;
        auto assign = [this, &next](std::vector<Box>& boxes) {
            for (Box& box : boxes) {
                if (box.id != 0)
                    continue;
                if (next == 0)
                    next = document_->newBoxID();
                // Later ids are counted up from the first without asking the document. With 3 and
                // 7 in the file and newBoxID giving 8, three boxes without an id get 8, 9 and 10.
                box.id = next++;
            }
        };
        // Masters come first and take the lower ids; changing this order would change the ids that
        // a selection in an existing file refers to.
        for (MasterPage& master : document_->layout().masters)
            assign(master.boxes);
        for (Spread& spread : document_->layout().spreads)
            assign(spread.boxes);
        // `next` is one past the last id given out. Reserving next - 1 tells the document about
        // the ids counted here, 10 in the example above.
        if (next != 0)
            document_->reserveBoxID(next - 1);
    }

    std::filesystem::path file_;
    const HeldBoxes& held_;
    LoadedLayout* out_;
    Document* document_ = nullptr;
    std::set<BoxID> ids_;
    PictureImports imports_;
    std::unordered_map<std::string, std::filesystem::path> pictureFiles_;
};

// "line L, column C" of a byte position (counted from 1) in `text`.
std::string LineAndColumn(std::string_view text, std::size_t byte)
{
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The JSON library's message without its "[json.exception.KIND.N] " prefix
// and, for a syntax error, without the "parse error at line L, column C: "
// that the place already says.
std::string LibraryFault(const json::exception& e)
{
    std::string what = e.what();
    // rfind with position 0 only tests the start of the string. The kind and number go first,
    // since only then does the message begin with "parse error" for the next step.
    if (what.rfind("[json.exception.", 0) == 0) {
        const std::size_t end = what.find("] ");
        if (end != std::string::npos)
            what.erase(0, end + 2);
    }
    if (what.rfind("parse error", 0) == 0) {
        // The first ": " ends the position, so later colons in the message are kept.
        const std::size_t colon = what.find(": ");
        if (colon != std::string::npos)
            what.erase(0, colon + 2);
    }
    return what;
}

// The line and column of the first occurrence in `text` of the text that
// `fault` quotes ('...'); "line 1, column 1" when it quotes none or it is
// not found.
std::string PlaceOfQuotedText(std::string_view text, const std::string& fault)
{
    const std::size_t open = fault.find('\'');
    // Without an opening quote there is nothing to search from, and `close` becomes npos as well,
    // which skips the search below.
    const std::size_t close = open == std::string::npos ? open : fault.find('\'', open + 1);
    std::size_t at = std::string_view::npos;
    // Empty quotes are left out, because an empty text would be found at the very start.
    if (close != std::string::npos && close > open + 1)
        at = text.find(std::string_view(fault).substr(open + 1, close - open - 1));
    return LineAndColumn(text, at == std::string_view::npos ? 1 : at + 1);
}

}  // namespace

std::optional<LoadedLayout> ParseLayout(std::string_view text, const std::filesystem::path& file,
                                        LayoutError* error)
{
    error->file = file.string();
    json root;
    HeldBoxes held(text.size());
    try {
        root = json::parse(text, [&held](int depth, json::parse_event_t event, json& parsed) {
            return held.see(depth, event, parsed);
        });
    } catch (const json::parse_error& e) {
        error->place = LineAndColumn(text, e.byte);
        error->fault = LibraryFault(e);
        return std::nullopt;
    } catch (const json::exception& e) {
        // A number beyond the range of a double ("1e400"): the library names
        // the number but not its place, so the place is where it first occurs.
        error->fault = LibraryFault(e);
        error->place = PlaceOfQuotedText(text, error->fault);
        return std::nullopt;
    }
    LoadedLayout layout;
    try {
        LayoutReader(std::filesystem::absolute(file), held, &layout).read(root);
    } catch (const Fault& fault) {
        error->place = fault.place;
        error->fault = fault.fault;
        return std::nullopt;
    } catch (const json::exception& e) {
        error->place = "/";
        error->fault = LibraryFault(e);
        return std::nullopt;
    } catch (const std::exception& e) {
        error->place = "/";
        error->fault = e.what();
        return std::nullopt;
    }
    return layout;
}

std::optional<LoadedLayout> LoadLayoutFile(const std::filesystem::path& path, LayoutError* error)
{
    error->file = path.string();
    error->place = "file";
    std::error_code code;
    std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code) {
        error->fault = "cannot be read: " + code.message();
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    // A Scribus document (which may be larger) goes to its own reader.
    char head[512];
    in.read(head, sizeof head);
    if (LooksLikeScribusDocument(std::string_view(head, static_cast<std::size_t>(in.gcount()))))
        return LoadScribusFile(path, error);
    if (size > kMaxLayoutSize) {
        error->fault = "larger than a layout file can be (16 MB)";
        return std::nullopt;
    }
    in.clear();
    in.seekg(0);
    // Read at the size the status gave, so a large layout is not copied
    // as its buffer doubles; whatever the file has grown by since is read
    // after it.
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in)
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        error->fault = "cannot be read";
        return std::nullopt;
    }
    return ParseLayout(text, path, error);
}

}  // namespace xthost
