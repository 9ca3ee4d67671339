#include <Resources.h>
#include <platform/ResourceFiles.h>

#include <map>

namespace {

struct ResourceChain {
    std::map<SInt16, std::filesystem::path> open;  // excluding the system file
    SInt16 current = 0;
    SInt16 next = 1;
    OSErr lastError = noErr;
};

ResourceChain& Chain()
{
    static ResourceChain chain;
    return chain;
}

}  // namespace

SInt16 CurResFile()
{
    Chain().lastError = noErr;
    return Chain().current;
}

void UseResFile(SInt16 refNum)
{
    ResourceChain& chain = Chain();
    if (refNum != 0 && chain.open.count(refNum) == 0) {
        chain.lastError = resFNotFound;
        return;
    }
    chain.current = refNum;
    chain.lastError = noErr;
}

OSErr ResError() { return Chain().lastError; }

namespace macsys {

SInt16 OpenResourceFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return -1;
    std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
    ResourceChain& chain = Chain();
    for (const auto& [refNum, path] : chain.open)
        if (path == canonical)
            return refNum;
    SInt16 refNum = chain.next++;
    chain.open[refNum] = canonical;
    return refNum;
}

void CloseResourceFolder(SInt16 refNum)
{
    ResourceChain& chain = Chain();
    if (chain.open.erase(refNum) != 0 && chain.current == refNum)
        chain.current = 0;
}

std::filesystem::path ResourceFolderPath(SInt16 refNum)
{
    auto it = Chain().open.find(refNum);
    return it == Chain().open.end() ? std::filesystem::path() : it->second;
}

}  // namespace macsys
