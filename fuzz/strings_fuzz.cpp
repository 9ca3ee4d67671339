// Any bytes as a resource folder's Master.strings and as the raw 'STR#'
// resource 9, through the string-list parser and the Resource Manager
// (GetIndString, Get1Resource). A refused list says why; the resources
// read are given back, so no handle outlives an input.
#include <cstdint>
#include <string_view>

#include <MacMemory.h>
#include <Resources.h>
#include <platform/FaultInjection.h>
#include <platform/ResourceFiles.h>
#include <platform/StringList.h>

#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    macsys::StringLists lists;
    std::string error;
    if (!macsys::ParseStringLists(std::string_view(reinterpret_cast<const char*>(data), size),
                                  &lists, &error) &&
        error.empty())
        __builtin_trap();
    (void)zpfuzz::InputAsPath(data, size, "res/Master.strings");
    (void)zpfuzz::InputAsPath(data, size, "res/STR#-9.bin");
    const long handles = macsys::LiveHandleCount();
    const SInt16 file = macsys::OpenResourceFolder(zpfuzz::Scratch().folder() + "/res");
    lists.emplace(9, std::map<SInt32, std::string>{});
    for (const auto& [id, entries] : lists) {
        Str255 text;
        for (SInt16 index : {SInt16(0), SInt16(1), SInt16(2), SInt16(entries.size()), SInt16(-1)})
            GetIndString(text, SInt16(id), index);
        if (Handle list = Get1Resource(FOUR_CHAR_CODE("STR#"), ResID(id)))
            ReleaseResource(list);
    }
    macsys::CloseResourceFolder(file);
    if (macsys::LiveHandleCount() != handles)
        __builtin_trap();
    return 0;
}
