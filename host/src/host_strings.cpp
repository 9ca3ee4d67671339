#include "host/HostStrings.h"

namespace xthost {

QXStringRef HostStrings::make(std::string_view utf8)
{
    auto string = std::make_unique<QXString>();
    string->text = std::string(utf8);
    QXString* ref = string.get();
    live_.emplace(ref, std::move(string));
    return ref;
}

const QXString* HostStrings::find(QXStringRef ref) const
{
    auto it = live_.find(ref);
    return it == live_.end() ? nullptr : it->second.get();
}

bool HostStrings::dispose(QXStringRef ref) { return live_.erase(ref) == 1; }

std::optional<std::string> HostStrings::utf8(QXStringRef ref) const
{
    const QXString* string = find(ref);
    if (string == nullptr)
        return std::nullopt;
    return string->text;
}

}  // namespace xthost
