// Values as text in the document's units and in fixed units, and the memory
// group.
#include <cstring>

#include <platform/MacRoman.h>

#include "groups/GroupTables.h"
#include "host/Measurement.h"

namespace xthost {

namespace {

XTError ValueToText(Call& call, SInt32 docID, SInt16 kind, Fixed value, StringPtr text)
{
    if (text == nullptr)
        return call.misuse("null text");
    text[0] = 0;
    Document* document =
        docID < 0 ? nullptr : call.workspace().documents().find(static_cast<UInt32>(docID));
    std::optional<std::string> formatted = FormatValue(kind, value, document);
    call.record(std::to_string(kind) + " " + std::to_string(value) + " -> " +
                formatted.value_or("(none)"));
    if (!formatted)
        return paramErr;
    std::string macRoman = macsys::UTF8ToMacRoman(*formatted).value_or(*formatted);
    std::size_t length = std::min<std::size_t>(macRoman.size(), 255);
    text[0] = static_cast<unsigned char>(length);
    std::memcpy(text + 1, macRoman.data(), length);
    return 0;
}

void ClearMemory(Call& call, void* block, UInt32 size)
{
    call.record(std::to_string(size));
    if (block == nullptr) {
        if (size != 0)
            call.misuse("null block");
        return;
    }
    std::memset(block, 0, size);
}

}  // namespace

const xtdocmeasure_group k_xtdocmeasure_table = {
    .header = {sizeof(xtdocmeasure_group), 1},
    .valueToText = XT_ENTRY(ValueToText),
};
const xtmemory_group k_xtmemory_table = {
    .header = {sizeof(xtmemory_group), 1},
    .clearMemory = XT_ENTRY(ClearMemory),
};

}  // namespace xthost
