// Coercions between the descriptor types that name files: see platform/AEStore.h.
#include <Files.h>

#include <platform/AEStore.h>
#include <platform/PosixFiles.h>

#include "aliases/alias_data.h"
#include "desktop/glib_util.h"

#include <cstring>
#include <string>

namespace {

// The FSRef of the existing item a file descriptor names.
bool FSRefOfData(DescType type, const std::vector<UInt8>& data, FSRef* ref)
{
    if (type == typeFSRef) {
        // The copy below takes a fixed number of bytes, so data of another length is refused
        // first.
        if (data.size() != sizeof(FSRef))
            return false;
        std::memcpy(ref, data.data(), sizeof(FSRef));
        return macsys::CheckFSRef(*ref) == noErr;
    }
    if (type == typeFSS) {
        if (data.size() != sizeof(FSSpec))
            return false;
        FSSpec spec;
        std::memcpy(&spec, data.data(), sizeof spec);
        return FSpMakeFSRef(&spec, ref) == noErr;
    }
    if (type == typeFileURL) {
        // Descriptor bytes carry no terminator, so they are copied to a string that GLib can read
        // as a C string.
        const std::string url(data.begin(), data.end());
        gchar* host = nullptr;
        // The host is fetched in a separate statement below because g_filename_from_uri fills it
        // in during this call.
        const std::string path =
            macsys::glib::TakeString(g_filename_from_uri(url.c_str(), &host, nullptr));
        const std::string hostName = macsys::glib::TakeString(host);
        if (path.empty() || (!hostName.empty() && hostName != "localhost"))
            return false;
        return macsys::FSRefFromPosixPath(path, ref) == noErr;
    }
    if (type == typeAlias) {
        bool byPath = false;
        // Whether the alias was found by FSRef or by path makes no difference to a coercion, so
        // byPath is dropped.
        return macsys::ResolveAliasData(data.data(), data.size(), ref, &byPath) == noErr;
    }
    return false;
}

// Writes the forms a coercion can end in: FSRef, FSSpec or file URL. An alias is accepted as a
// source by FSRefOfData but is not produced here, so coercing a file URL to typeAlias fails.
bool DataOfFSRef(const FSRef& ref, DescType type, std::vector<UInt8>* out)
{
    if (type == typeFSRef) {
        const auto* bytes = reinterpret_cast<const UInt8*>(&ref);
        out->assign(bytes, bytes + sizeof ref);
        return true;
    }
    if (type == typeFSS) {
        FSSpec spec;
        if (FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr) != noErr)
            return false;
        const auto* bytes = reinterpret_cast<const UInt8*>(&spec);
        out->assign(bytes, bytes + sizeof spec);
        return true;
    }
    if (type == typeFileURL) {
        const auto path = macsys::PosixPathFromFSRef(ref);
        const std::string url =
            path ? macsys::glib::TakeString(g_filename_to_uri(path->c_str(), nullptr, nullptr))
                 : "";
        if (url.empty())
            return false;
        out->assign(url.begin(), url.end());
        return true;
    }
    return false;
}

}  // namespace

namespace macsys {

// Goes from one file type to another by way of an FSRef, so a new type needs one branch in
// FSRefOfData and one in DataOfFSRef rather than a case for each pair. An FSSpec becomes a URL as
// FSSpec, FSRef, path, URL. The item therefore has to exist.
bool CoerceDescData(DescType from, const std::vector<UInt8>& data, DescType to,
                    std::vector<UInt8>* out)
{
    // The same type or the wildcard copies the bytes unchecked, so this succeeds even for non-file
    // types and for files that are gone.
    if (to == typeWildCard || to == from) {
        *out = data;
        return true;
    }
    FSRef ref;
    // Collected apart from *out, which stays as it was when either half of the coercion fails.
    std::vector<UInt8> coerced;
    if (!FSRefOfData(from, data, &ref) || !DataOfFSRef(ref, to, &coerced))
        return false;
    *out = std::move(coerced);
    return true;
}

}  // namespace macsys
