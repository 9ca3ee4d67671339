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
    if (it != live_.end())
        return it->second.get();
    auto view = views_.find(ref);
    return view == views_.end() ? nullptr : &view->second->view;
}

bool HostStrings::dispose(QXStringRef ref) { return live_.erase(ref) == 1; }

std::optional<std::string> HostStrings::utf8(QXStringRef ref) const
{
    const QXString* string = find(ref);
    if (string == nullptr)
        return std::nullopt;
    return string->text;
}

QXMutableStringRef HostStrings::makeMutable(std::string_view utf8)
{
    auto string = std::make_unique<QXMutableString>();
    string->view.text = std::string(utf8);
    QXMutableString* ref = string.get();
    views_.emplace(&ref->view, ref);
    mutable_.emplace(ref, std::move(string));
    return ref;
}

QXMutableString* HostStrings::findMutable(QXMutableStringRef ref)
{
    auto it = mutable_.find(ref);
    return it == mutable_.end() ? nullptr : it->second.get();
}

bool HostStrings::disposeMutable(QXMutableStringRef ref)
{
    auto it = mutable_.find(ref);
    if (it == mutable_.end())
        return false;
    views_.erase(&it->second->view);
    mutable_.erase(it);
    return true;
}

}  // namespace xthost
