// The mutable string service group.
#include "groups/GroupTables.h"

namespace xthost {

namespace {

QXMutableString* Known(Call& call, QXMutableStringRef string)
{
    QXMutableString* found = call.services().strings().findMutable(string);
    if (found == nullptr)
        call.misuse("unknown or already disposed mutable string");
    return found;
}

XTError NewMutableStringCopy(Call& call, QXStringRef source, QXMutableStringRef* copy)
{
    if (copy == nullptr)
        return call.misuse("null output");
    *copy = nullptr;
    std::optional<std::string> text = call.text(source);
    if (!text)
        return paramErr;
    call.record(*text);
    *copy = call.services().strings().makeMutable(*text);
    return 0;
}

XTError ReduceToFileName(Call& call, QXMutableStringRef string)
{
    QXMutableString* found = Known(call, string);
    if (found == nullptr)
        return paramErr;
    std::string& text = found->view.text;
    if (!text.empty() && text.back() == ':')
        text.pop_back();
    std::size_t colon = text.rfind(':');
    if (colon != std::string::npos)
        text.erase(0, colon + 1);
    call.record(text);
    return 0;
}

XTError MutableStringAsString(Call& call, QXMutableStringRef string, QXStringRef* view)
{
    if (view == nullptr)
        return call.misuse("null output");
    *view = nullptr;
    QXMutableString* found = Known(call, string);
    if (found == nullptr)
        return paramErr;
    call.record();
    *view = &found->view;
    return 0;
}

XTError DisposeMutableString(Call& call, QXMutableStringRef string)
{
    if (!call.services().strings().disposeMutable(string))
        return call.misuse("unknown or already disposed mutable string");
    call.record();
    return 0;
}

}  // namespace

const qxmutablestring_group k_gQXMutableStringFuncGrpH_table = {
    .header = {sizeof(qxmutablestring_group), 1},
    .newMutableStringCopy = XT_ENTRY(NewMutableStringCopy),
    .reduceToFileName = XT_ENTRY(ReduceToFileName),
    .mutableStringAsString = XT_ENTRY(MutableStringAsString),
    .disposeMutableString = XT_ENTRY(DisposeMutableString),
};

}  // namespace xthost
