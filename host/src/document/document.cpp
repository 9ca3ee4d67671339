#include "host/Document.h"

#include <FixMath.h>
#include <platform/FileTimes.h>
#include <platform/HFSPaths.h>
#include <platform/MacTime.h>
#include <platform/PosixFiles.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <system_error>

namespace xthost {

std::optional<std::string> PictureKindName(SInt16 kind)
{
    switch (kind) {
    case kPictureKindOK: return "OK";
    case kPictureKindMissing: return "Missing";
    case kPictureKindModified: return "Modified";
    case kPictureKindWrongType: return "Wrong Type";
    case kPictureKindMoved: return "Moved";
    default: return std::nullopt;
    }
}

PictureLinkStatus Picture::linkStatus() const
{
    if (!hasFileOnDisk())
        return kLinkStatusNoFileOnDisk;
    return linked ? kLinkStatusLinked : kLinkStatusUnlinked;
}

namespace {

// A regular file at `file` that this process may read; `info` gets its
// status.
bool ReadableFile(const std::filesystem::path& file, struct stat* info = nullptr)
{
    struct stat status {};
    struct stat* out = info != nullptr ? info : &status;
    return macsys::StatInLook(file.string(), out) == 0 && S_ISREG(out->st_mode) &&
           ::access(file.c_str(), R_OK) == 0;
}

}  // namespace

bool Picture::fileAvailable() const
{
    if (availableOverride)
        return *availableOverride;
    if (!hasFileOnDisk())
        return false;
    if (const std::uint64_t look = macsys::CurrentFileLook(); look != 0 && look == checkedInLook)
        return readableInLook;
    return ReadableFile(file);
}

namespace {

UInt32 gNextDocumentID = 1;

// The file's Finder info as the File Manager gives it; all zero when it
// gives none.
FInfo FinderInfoOf(const std::filesystem::path& file)
{
    FInfo info = {};
    FSSpec spec;
    if (macsys::FSSpecFromPosixPath(file.string(), &spec) != noErr ||
        FSpGetFInfo(&spec, &info) != noErr)
        info = {};
    return info;
}

using macsys::Nanoseconds;

// Mac OS seconds of a modification time; 0 with `outOfRange` set when 32
// bits of seconds since 1904 cannot hold it.
UInt32 ModificationDateOf(time_t modified, bool* outOfRange)
{
    *outOfRange = false;
    std::int64_t seconds = macsys::UnixToMacSeconds(modified);
    if (seconds < 0 || seconds > UINT32_MAX) {
        *outOfRange = true;
        return 0;
    }
    return static_cast<UInt32>(seconds);
}

template <class Visit>
void ForEachBoxList(Layout& layout, Visit visit)
{
    for (Spread& spread : layout.spreads)
        visit(spread.boxes);
    for (MasterPage& master : layout.masters)
        visit(master.boxes);
}

}  // namespace

void ImportPictureOfBox(Picture& picture)
{
    if (!picture.hasFileOnDisk())
        return;
    picture.imported = {};
    picture.importError.clear();
    picture.importedOK = false;
    picture.fileRef.reset();
    picture.finderInfo = {};
    picture.dataSize = 0;
    picture.modificationTime.reset();
    picture.modificationDate = 0;
    picture.modificationDateOutOfRange = false;
    picture.checkedLook.reset();
    picture.checkedInLook = 0;

    FSRef ref;
    if (macsys::FSRefFromPosixPath(picture.file.string(), &ref) == noErr)
        picture.fileRef = std::make_shared<const FSRef>(ref);
    // One look at the file's status gives its size and times.
    struct stat info {};
    if (macsys::StatInLook(picture.file.string(), &info) == 0) {
        if (S_ISREG(info.st_mode))
            picture.dataSize = UInt64(info.st_size);
        picture.modificationTime = Nanoseconds(info.st_mtim);
        picture.modificationDate =
            ModificationDateOf(info.st_mtime, &picture.modificationDateOutOfRange);
    }
    picture.finderInfo = FinderInfoOf(picture.file);

    std::string fault;
    if (std::optional<ImportedPicture> imported = ImportPictureFile(picture.file, &fault)) {
        picture.imported = std::move(*imported);
        picture.importedOK = true;
        picture.kind = kPictureKindOK;
    } else {
        picture.importError = fault;
        picture.kind = kPictureKindMissing;
    }
}

namespace {

// What ImportPictureOfBox sets of a picture, from `from`, imported from the
// same file.
void TakeImport(const Picture& from, Picture& to)
{
    to.imported = from.imported;
    to.importError = from.importError;
    to.importedOK = from.importedOK;
    to.fileRef = from.fileRef;
    to.finderInfo = from.finderInfo;
    to.dataSize = from.dataSize;
    to.modificationTime = from.modificationTime;
    to.modificationDate = from.modificationDate;
    to.modificationDateOutOfRange = from.modificationDateOutOfRange;
    to.checkedLook = from.checkedLook;
    to.checkedInLook = from.checkedInLook;
    to.kind = from.kind;
}

}  // namespace

void PictureImports::import(Picture& picture)
{
    if (!picture.hasFileOnDisk())
        return;
    auto [done, first] = done_.try_emplace(picture.file.native());
    if (first) {
        ImportPictureOfBox(picture);
        TakeImport(picture, done->second);
    } else {
        TakeImport(done->second, picture);
    }
}

Document::Document(std::string name, std::filesystem::path file)
    : id_(gNextDocumentID++), name_(std::move(name)), file_(std::move(file))
{
}

void Document::rebuildBoxIndex() const
{
    denseIndex_.clear();
    sparseIndex_.clear();
    std::size_t count = 0;
    BoxID largest = 0;
    auto each = [&](auto&& visit) {
        for (std::size_t s = 0; s < layout_.spreads.size(); ++s)
            for (std::size_t i = 0; i < layout_.spreads[s].boxes.size(); ++i)
                visit(layout_.spreads[s].boxes[i].id, BoxLocation{static_cast<int>(s + 1), 0, i});
        for (std::size_t m = 0; m < layout_.masters.size(); ++m)
            for (std::size_t i = 0; i < layout_.masters[m].boxes.size(); ++i)
                visit(layout_.masters[m].boxes[i].id, BoxLocation{0, m, i});
    };
    each([&](BoxID id, const BoxLocation&) {
        ++count;
        largest = std::max(largest, id);
    });
    // At most about two slots a box, as a layout with every other id gone
    // would need.
    if (std::size_t(largest) <= 2 * count + 64) {
        denseIndex_.assign(std::size_t(largest) + 1, BoxLocation{-1, 0, 0});
        // The first box of an id is the one found, as in the map.
        each([&](BoxID id, const BoxLocation& location) {
            if (denseIndex_[id].spread < 0)
                denseIndex_[id] = location;
        });
    } else {
        each([&](BoxID id, const BoxLocation& location) { sparseIndex_.emplace(id, location); });
    }
}

const Document::BoxLocation* Document::indexed(BoxID id) const
{
    if (!denseIndex_.empty()) {
        if (id >= denseIndex_.size() || denseIndex_[id].spread < 0)
            return nullptr;
        return &denseIndex_[id];
    }
    auto it = sparseIndex_.find(id);
    return it == sparseIndex_.end() ? nullptr : &it->second;
}

Document::Found Document::findAgain(BoxID id) const
{
    if (id == 0)
        return {};
    const BoxLocation* location = indexed(id);
    if (Found found = location != nullptr ? held(*location, id) : Found{}; found.box != nullptr)
        return found;
    rebuildBoxIndex();
    location = indexed(id);
    return location != nullptr ? held(*location, id) : Found{};
}

std::optional<BoxPlace> Document::placeOf(BoxID id) const
{
    std::optional<BoxLocation> location = locate(id);
    if (!location)
        return std::nullopt;
    if (location->spread > 0)
        return BoxPlace{static_cast<SInt16>(location->spread), {}};
    return BoxPlace{0, layout_.masters[location->master].name};
}

Spread* Document::spread(int number)
{
    if (number < 1 || number > spreadCount())
        return nullptr;
    return &layout_.spreads[static_cast<std::size_t>(number - 1)];
}

BoxID Document::newBoxID()
{
    while (findBox(nextBoxID_) != nullptr)
        ++nextBoxID_;
    return nextBoxID_++;
}

void Document::reserveBoxID(BoxID id) { nextBoxID_ = std::max(nextBoxID_, id + 1); }

bool Document::updatePicture(BoxID id)
{
    Box* box = findBox(id);
    if (box == nullptr || !box->picture || !box->picture->hasFileOnDisk())
        return false;
    box->picture->kindOverride.reset();
    box->picture->fileTypeOverride.reset();
    ImportPictureOfBox(*box->picture);
    return true;
}

void Picture::checkFile()
{
    if (!hasFileOnDisk())
        return;
    const std::uint64_t thisLook = macsys::CurrentFileLook();
    if (thisLook != 0 && thisLook == checkedInLook)
        return;
    struct stat info {};
    readableInLook = ReadableFile(file, &info);
    checkedInLook = thisLook;
    if (!readableInLook) {
        kind = kPictureKindMissing;
        checkedLook.reset();
        return;
    }
    if (!importedOK)
        return;
    // A window asks for the picture's kind and link on every step: a file
    // that looks as it did at the last check (identity, size and times,
    // the change time included) was judged then, and its identity is not
    // looked up again.
    const FileLook look{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino),
                        std::int64_t(info.st_size), Nanoseconds(info.st_mtim),
                        Nanoseconds(info.st_ctim)};
    if (checkedLook == look)
        return;
    checkedLook = look;
    // Another file put in its place (renamed over it, or written anew) has
    // another identity even when its size and time match.
    FSRef now;
    const bool replaced = fileRef && (macsys::FSRefFromPosixPath(file.string(), &now) != noErr ||
                                      std::memcmp(&now, &*fileRef, sizeof now) != 0);
    if (Nanoseconds(info.st_mtim) != modificationTime || UInt64(info.st_size) != dataSize ||
        replaced)
        kind = kPictureKindModified;
}

void Document::checkPictureLinks()
{
    ForEachBoxList(layout_, [](std::vector<Box>& boxes) {
        for (Box& box : boxes)
            if (box.picture)
                box.picture->checkFile();
    });
}

Document& Documents::add(std::unique_ptr<Document> document)
{
    documents_.push_back(std::move(document));
    current_ = documents_.back().get();
    return *current_;
}

Document* Documents::findOther(UInt32 id)
{
    for (auto& document : documents_)
        if (document->id() == id)
            return document.get();
    return nullptr;
}

void Documents::close(UInt32 id)
{
    Document* document = find(id);
    if (document == nullptr)
        return;
    std::erase_if(documents_, [document](const auto& d) { return d.get() == document; });
    if (current_ == document)
        current_ = documents_.empty() ? nullptr : documents_.back().get();
}

}  // namespace xthost
