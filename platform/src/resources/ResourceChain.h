// The Resource Manager's state, shared by the chain (resource_chain.cpp) and
// the reading of resources (resource_read.cpp). Main thread only, as the
// Resource Manager is on Mac OS.
#pragma once

#include <MacTypes.h>
#include <platform/StringList.h>

#include <filesystem>
#include <map>
#include <utility>

namespace macsys::detail {

struct ResourceFile {
    std::filesystem::path folder;
    // Loaded resources, by (type, id): the handles GetResource handed out.
    std::map<std::pair<ResType, ResID>, Handle> loaded;
    // Master.strings, read on first use.
    bool stringsRead = false;
    OSErr stringsError = noErr;
    StringLists strings;
};

struct ResourceChain {
    std::map<SInt16, ResourceFile> open;  // by reference; the system file (0) is not here
    SInt16 current = 0;
    SInt16 next = 1;  // references grow with opening order, so they give the chain's order
    OSErr lastError = noErr;
};

ResourceChain& Chain();

inline void SetResError(OSErr err) { Chain().lastError = err; }

}  // namespace macsys::detail
