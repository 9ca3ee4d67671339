// Alias records: see Aliases.h.
//
// Layout after the public head: a 4-byte tag, the target's FSRef (80
// bytes), then its POSIX path, NUL-terminated.
#include <Aliases.h>

#include <platform/PosixFiles.h>

#include "aliases/alias_data.h"

#include <cstring>
#include <string>

namespace {

// The tag follows the public head and is what ResolveAliasData checks before reading further.
// Changing these bytes makes records written with the old ones fail with paramErr.
constexpr UInt8 kTag[4] = {'z', 'p', 'a', '1'};
// FSNewAlias writes and ResolveAliasData reads through these same two offsets, so the layout
// changes in both at once. With an 80-byte FSRef the path starts 84 bytes after the head.
constexpr std::size_t kRefOffset = sizeof(AliasRecord) + sizeof kTag;
constexpr std::size_t kPathOffset = kRefOffset + sizeof(FSRef);

}  // namespace

namespace macsys {

OSErr ResolveAliasData(const UInt8* data, std::size_t size, FSRef* target, bool* byPath)
{
    // The size test has to come first: it proves that the head, tag, FSRef and at least the path's
    // NUL lie within the data, which the memcmp and the copies below rely on.
    if (!data || size < kPathOffset + 1 || std::memcmp(data + sizeof(AliasRecord), kTag, 4) != 0)
        return paramErr;
    AliasRecord head;
    std::memcpy(&head, data, sizeof head);
    // The length in the head must match the real one exactly, and the last byte must be NUL so
    // that building the path string below stops inside the data.
    if (head.aliasSize != size || data[size - 1] != '\0')
        return paramErr;
    FSRef ref;
    std::memcpy(&ref, data + kRefOffset, sizeof ref);
    // The stored FSRef wins while it still checks out. The path is tried only after that, and
    // byPath tells the caller which of the two found the item.
    if (CheckFSRef(ref) == noErr) {
        *target = ref;
        *byPath = false;
        return noErr;
    }
    const std::string path(reinterpret_cast<const char*>(data + kPathOffset));
    if (FSRefFromPosixPath(path, &ref) != noErr)
        return fnfErr;
    *target = ref;
    *byPath = true;
    return noErr;
}

}  // namespace macsys

OSErr FSNewAlias(const FSRef*, const FSRef* target, AliasHandle* inAlias)
{
    if (!target || !inAlias)
        return paramErr;
    // The target must exist now, since both its FSRef and its present path go into the record.
    const OSErr valid = macsys::CheckFSRef(*target);
    if (valid != noErr)
        return valid;
    const auto path = macsys::PosixPathFromFSRef(*target);
    if (!path)
        return fnfErr;
    // The extra byte is the path's NUL: "/tmp/a" takes kPathOffset + 7 bytes.
    const std::size_t size = kPathOffset + path->size() + 1;
    if (size > 0xFFFF)
        return paramErr;  // aliasSize is 16 bits
    Handle h = NewHandleClear(Size(size));
    if (!h)
        return MemError();
    UInt8* data = reinterpret_cast<UInt8*>(*h);
    const AliasRecord head{0, UInt16(size)};
    std::memcpy(data, &head, sizeof head);
    std::memcpy(data + sizeof(AliasRecord), kTag, sizeof kTag);
    std::memcpy(data + kRefOffset, target, sizeof(FSRef));
    std::memcpy(data + kPathOffset, path->c_str(), path->size() + 1);
    *inAlias = reinterpret_cast<AliasHandle>(h);
    return noErr;
}

OSErr NewAlias(const FSSpec* fromFile, const FSSpec* target, AliasHandle* alias)
{
    if (!target || !alias)
        return paramErr;
    (void)fromFile;  // relative aliases are not made
    FSRef ref;
    const OSErr err = FSpMakeFSRef(target, &ref);
    if (err != noErr)
        return err;
    return FSNewAlias(nullptr, &ref, alias);
}

OSErr FSResolveAlias(const FSRef*, AliasHandle alias, FSRef* target, Boolean* wasChanged)
{
    if (!alias || !*alias || !target)
        return paramErr;
    Handle h = reinterpret_cast<Handle>(alias);
    const Size size = GetHandleSize(h);
    if (size <= 0)
        return paramErr;
    // Results land in locals first, so a failed resolve leaves the caller's target and wasChanged
    // as they were. An item found by its path rather than its FSRef is reported as changed.
    bool byPath = false;
    FSRef ref;
    const OSErr err = macsys::ResolveAliasData(reinterpret_cast<const UInt8*>(*h),
                                               std::size_t(size), &ref, &byPath);
    if (err != noErr)
        return err;
    *target = ref;
    if (wasChanged)
        *wasChanged = byPath;
    return noErr;
}
