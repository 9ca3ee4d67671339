/*
 * Keeps the open resource folders and the current reference at which resource searches start.
 * Opening a folder registers it under a new number without making it current, so GetResource
 * passes over it until UseResFile selects it or a later one.
 */
#include <MacMemory.h>
#include <Resources.h>
#include <platform/ResourceFiles.h>

#include <cstdint>

#include "ResourceChain.h"

using macsys::detail::Chain;
using macsys::detail::ResourceChain;
using macsys::detail::SetResError;

namespace macsys::detail {

ResourceChain& Chain()
{
    static ResourceChain chain;
    return chain;
}

}  // namespace macsys::detail

SInt16 CurResFile()
{
    SetResError(noErr);
    return Chain().current;
}

void UseResFile(SInt16 refNum)
{
    ResourceChain& chain = Chain();
    // 0 skips the lookup because the system file has no entry in the map.
    if (refNum != 0 && chain.open.count(refNum) == 0) {
        SetResError(resFNotFound);
        return;
    }
    chain.current = refNum;
    SetResError(noErr);
}

OSErr ResError() { return Chain().lastError; }

namespace macsys {

SInt16 OpenResourceFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return -1;
    // Resolves links and dots, so two spellings of one folder get the same reference.
    std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
    if (ec)
        return -1;
    ResourceChain& chain = Chain();
    for (const auto& [refNum, file] : chain.open)
        if (file.folder == canonical)
            return refNum;
    // The last reference handed out is 32766, which keeps the increment within SInt16.
    if (chain.next == INT16_MAX)
        return -1;  // references are never reused
    const SInt16 refNum = chain.next++;
    chain.open[refNum].folder = canonical;
    return refNum;
}

// Handles passed to DetachResource earlier have left the map and survive this.
void CloseResourceFolder(SInt16 refNum)
{
    ResourceChain& chain = Chain();
    const auto it = chain.open.find(refNum);
    if (it == chain.open.end())
        return;
    // Closing a resource file releases every resource read from it.
    for (const auto& [key, handle] : it->second.loaded)
        DisposeHandle(handle);
    chain.open.erase(it);
    // Falls back to 0, not to the folder opened before; searches then find nothing, since
    // references start at 1.
    if (chain.current == refNum)
        chain.current = 0;
}

std::filesystem::path ResourceFolderPath(SInt16 refNum)
{
    const auto it = Chain().open.find(refNum);
    return it == Chain().open.end() ? std::filesystem::path() : it->second.folder;
}

}  // namespace macsys
