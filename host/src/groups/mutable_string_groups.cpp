// The mutable string service group.
#include "groups/GroupTables.h"
#include "host/Host.h"

namespace xthost {

namespace {

QXMutableString* Known(Host* host, QXMutableStringRef string, const char* operation)
{
    QXMutableString* found = host->services().strings().findMutable(string);
    if (found == nullptr)
        host->log().misuse(operation, "unknown or already disposed mutable string");
    return found;
}

XTError NewMutableStringCopy(QXStringRef source, QXMutableStringRef* copy)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    if (copy == nullptr) {
        host->log().misuse("XTNewMutableStringCopy", "null output");
        return paramErr;
    }
    *copy = nullptr;
    std::optional<std::string> text =
        host->services().stringArgument("XTNewMutableStringCopy", source);
    if (!text)
        return paramErr;
    host->log().record("XTNewMutableStringCopy", *text);
    *copy = host->services().strings().makeMutable(*text);
    return 0;
}

XTError ReduceToFileName(QXMutableStringRef string)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    QXMutableString* found = Known(host, string, "XTReduceToFileName");
    if (found == nullptr)
        return paramErr;
    std::string& text = found->view.text;
    if (!text.empty() && text.back() == ':')
        text.pop_back();
    std::size_t colon = text.rfind(':');
    if (colon != std::string::npos)
        text.erase(0, colon + 1);
    host->log().record("XTReduceToFileName", text);
    return 0;
}

XTError MutableStringAsString(QXMutableStringRef string, QXStringRef* view)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    if (view == nullptr) {
        host->log().misuse("XTMutableStringAsString", "null output");
        return paramErr;
    }
    *view = nullptr;
    QXMutableString* found = Known(host, string, "XTMutableStringAsString");
    if (found == nullptr)
        return paramErr;
    host->log().record("XTMutableStringAsString");
    *view = &found->view;
    return 0;
}

XTError DisposeMutableString(QXMutableStringRef string)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    if (!host->services().strings().disposeMutable(string)) {
        host->log().misuse("XTDisposeMutableString", "unknown or already disposed mutable string");
        return paramErr;
    }
    host->log().record("XTDisposeMutableString");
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
