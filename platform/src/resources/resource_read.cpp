// Reading resources out of resource folders (the format is described in
// Resources.h).
#include <MacMemory.h>
#include <Resources.h>
#include <platform/MacRoman.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ResourceChain.h"

using macsys::detail::Chain;
using macsys::detail::ResourceFile;
using macsys::detail::SetResError;

namespace {

constexpr ResType kStringListType = FOUR_CHAR_CODE("STR#");
constexpr ResType kTypeListType = FOUR_CHAR_CODE("open");
constexpr const char* kStringsFileName = "Master.strings";

// "<TYPE>-<id>.bin", or nothing for a type that cannot be part of a name.
std::optional<std::string> ResourceFileName(ResType type, ResID id)
{
    std::string code;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<char>((type >> shift) & 0xFF);
        if (c == '\0' || c == '/')
            return std::nullopt;
        code += c;
    }
    return macsys::MacRomanToUTF8(code) + "-" + std::to_string(id) + ".bin";
}

// The whole file, nullopt when it does not exist; `err` is set when it
// exists but cannot be read or is too large for a handle.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, OSErr* err)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        *err = resNotFound;
        return std::nullopt;
    }
    if (size > std::uintmax_t(kMaxBlockSize)) {
        *err = memFullErr;
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) {
        *err = resNotFound;
        return std::nullopt;
    }
    return std::move(bytes).str();
}

// The file's string lists, read once; null when Master.strings is malformed.
const macsys::StringLists* StringListsOf(ResourceFile& file)
{
    if (!file.stringsRead) {
        file.stringsRead = true;
        OSErr err = noErr;
        const auto text = ReadWholeFile(file.folder / kStringsFileName, &err);
        std::string error;
        if (err != noErr) {
            file.stringsError = mapReadErr;
        } else if (text && !macsys::ParseStringLists(*text, &file.strings, &error)) {
            file.stringsError = mapReadErr;
            std::fprintf(stderr, "macsys: %s: %s\n", (file.folder / kStringsFileName).c_str(),
                         error.c_str());
        }
        if (file.stringsError != noErr)
            file.strings.clear();
    }
    return file.stringsError == noErr ? &file.strings : nullptr;
}

// An entry's bytes as a Pascal string holds them: Mac Roman when possible,
// else UTF-8, and empty when longer than 255 bytes.
std::string EntryBytes(const std::string& utf8)
{
    std::string bytes = macsys::UTF8ToMacRoman(utf8).value_or(utf8);
    return bytes.size() <= 255 ? bytes : std::string();
}

// The classic 'STR#' layout of a list; entries past index 32767 are out of
// reach of a 16-bit count and left out.
std::string StringListResource(const std::map<SInt32, std::string>& entries)
{
    SInt32 count = 0;
    for (const auto& [index, text] : entries)
        if (index <= 32767)
            count = index;
    std::string out;
    out += static_cast<char>(count >> 8);
    out += static_cast<char>(count & 0xFF);
    for (SInt32 i = 1; i <= count; ++i) {
        const auto it = entries.find(i);
        const std::string bytes = it == entries.end() ? std::string() : EntryBytes(it->second);
        out += static_cast<char>(bytes.size());
        out += bytes;
    }
    return out;
}

// A resource of a type whose layout the system knows, turned from the
// resource file's byte order (big-endian, as a resource fork holds it) into
// the host's, so one resource file serves the modules of every
// architecture: the Navigation Services type list 'open' (its signature,
// reserved word, count, then that many types). Other types stay as stored.
void ToHostByteOrder(ResType type, std::string* bytes)
{
    if constexpr (std::endian::native == std::endian::big)
        return;
    if (type != kTypeListType || bytes->size() < 8)
        return;
    auto reverse = [&](size_t at, size_t width) {
        std::reverse(bytes->begin() + long(at), bytes->begin() + long(at + width));
    };
    const size_t count = size_t(UInt8((*bytes)[6])) << 8 | UInt8((*bytes)[7]);
    reverse(0, 4);
    reverse(4, 2);
    reverse(6, 2);
    for (size_t i = 0; i < count && 8 + 4 * (i + 1) <= bytes->size(); ++i)
        reverse(8 + 4 * i, 4);
}

// The bytes of a resource in one file: nullopt when the file does not hold
// it, with `err` set when it holds it but it cannot be had.
std::optional<std::string> ResourceBytes(ResourceFile& file, ResType type, ResID id, OSErr* err)
{
    if (const auto name = ResourceFileName(type, id)) {
        auto bytes = ReadWholeFile(file.folder / *name, err);
        if (bytes)
            ToHostByteOrder(type, &*bytes);
        if (bytes || *err != noErr)
            return bytes;
    }
    if (type != kStringListType)
        return std::nullopt;
    const auto* lists = StringListsOf(file);
    if (lists == nullptr) {
        *err = mapReadErr;
        return std::nullopt;
    }
    const auto list = lists->find(id);
    if (list == lists->end())
        return std::nullopt;
    return StringListResource(list->second);
}

// The files a search visits, in order: the current one, then those opened
// before it. The system file holds no resources and ends every search.
std::vector<std::pair<SInt16, ResourceFile*>> SearchOrder(bool currentOnly)
{
    auto& chain = Chain();
    std::vector<std::pair<SInt16, ResourceFile*>> files;
    for (auto it = chain.open.rbegin(); it != chain.open.rend(); ++it) {
        if (it->first > chain.current)
            continue;
        files.emplace_back(it->first, &it->second);
        if (currentOnly)
            break;
    }
    if (currentOnly && !files.empty() && files.front().first != chain.current)
        files.clear();
    return files;
}

bool IsLive(Handle h)
{
    GetHandleSize(h);
    return MemError() == noErr;
}

Handle Load(ResType type, ResID id, bool currentOnly)
{
    for (auto [refNum, file] : SearchOrder(currentOnly)) {
        const auto key = std::make_pair(type, id);
        if (const auto it = file->loaded.find(key); it != file->loaded.end()) {
            if (IsLive(it->second)) {
                SetResError(noErr);
                return it->second;
            }
            file->loaded.erase(it);  // disposed of behind our back: read it again
        }
        OSErr err = noErr;
        const auto bytes = ResourceBytes(*file, type, id, &err);
        if (err != noErr) {
            SetResError(err);
            return nullptr;
        }
        if (!bytes)
            continue;
        Handle h = NewHandle(Size(bytes->size()));
        if (h == nullptr) {
            SetResError(MemError());
            return nullptr;
        }
        std::memcpy(*h, bytes->data(), bytes->size());
        file->loaded.emplace(key, h);
        SetResError(noErr);
        return h;
    }
    SetResError(resNotFound);
    return nullptr;
}

// The loaded-resource entry of a handle, across all open files.
std::optional<std::pair<SInt16, std::map<std::pair<ResType, ResID>, Handle>::iterator>>
FindLoaded(Handle h)
{
    if (h == nullptr)
        return std::nullopt;
    for (auto& [refNum, file] : Chain().open)
        for (auto it = file.loaded.begin(); it != file.loaded.end(); ++it)
            if (it->second == h)
                return std::make_pair(refNum, it);
    return std::nullopt;
}

// Entry `index` of the 'STR#' bytes of a resource file, bounded by them.
std::string IndexedString(const std::string& resource, SInt16 index)
{
    if (resource.size() < 2 || index < 1)
        return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(resource.data());
    const int count = bytes[0] << 8 | bytes[1];
    if (index > count)
        return {};
    std::size_t pos = 2;
    for (int i = 1; pos < resource.size(); ++i) {
        const std::size_t length = bytes[pos];
        if (pos + 1 + length > resource.size())
            return {};  // truncated resource
        if (i == index)
            return resource.substr(pos + 1, length);
        pos += 1 + length;
    }
    return {};
}

}  // namespace

Handle GetResource(ResType theType, ResID theID) { return Load(theType, theID, false); }

Handle Get1Resource(ResType theType, ResID theID) { return Load(theType, theID, true); }

void ReleaseResource(Handle theResource)
{
    const auto found = FindLoaded(theResource);
    if (!found) {
        SetResError(resNotFound);
        return;
    }
    DisposeHandle(found->second->second);
    Chain().open[found->first].loaded.erase(found->second);
    SetResError(noErr);
}

void DetachResource(Handle theResource)
{
    const auto found = FindLoaded(theResource);
    if (!found) {
        SetResError(resNotFound);
        return;
    }
    Chain().open[found->first].loaded.erase(found->second);
    SetResError(noErr);
}

SInt16 HomeResFile(Handle theResource)
{
    const auto found = FindLoaded(theResource);
    SetResError(found ? noErr : resNotFound);
    return found ? found->first : SInt16(-1);
}

void GetIndString(Str255 theString, SInt16 strListID, SInt16 index)
{
    if (theString == nullptr)
        return;
    theString[0] = 0;
    for (auto [refNum, file] : SearchOrder(false)) {
        OSErr err = noErr;
        const auto resource = ResourceBytes(*file, kStringListType, strListID, &err);
        if (err != noErr) {
            SetResError(err);
            return;
        }
        if (!resource)
            continue;
        const std::string text = IndexedString(*resource, index);
        std::memcpy(theString + 1, text.data(), text.size());
        theString[0] = static_cast<unsigned char>(text.size());
        SetResError(noErr);
        return;
    }
    SetResError(resNotFound);
}
