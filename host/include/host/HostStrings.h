// Host string objects (QXStringRef) that the host makes for a plug-in.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "XTTypes.h"

// A host string keeps its text as UTF-8, and its UTF-16 form once a
// plug-in has asked for its code units.
struct QXString {
    std::string text;
    mutable std::u16string uniChars;
};

// A mutable string is a host string the plug-in may change; its text is
// readable as a host string of its own (the view), which it owns.
struct QXMutableString {
    QXString view;
};

namespace xthost {

class HostStrings {
public:
    QXStringRef make(std::string_view utf8);
    // The live string behind `ref` (a string or a mutable string's view), or
    // null for one the host does not know.
    const QXString* find(QXStringRef ref) const;
    bool dispose(QXStringRef ref);
    std::size_t live() const { return live_.size(); }
    // UTF-8 form of a live string; nullopt for an unknown one.
    std::optional<std::string> utf8(QXStringRef ref) const;

    QXMutableStringRef makeMutable(std::string_view utf8);
    QXMutableString* findMutable(QXMutableStringRef ref);
    bool disposeMutable(QXMutableStringRef ref);
    std::size_t liveMutable() const { return mutable_.size(); }
    // True when `ref` is the view of a live mutable string.
    bool isMutableView(QXStringRef ref) const { return views_.count(ref) != 0; }

private:
    std::unordered_map<const QXString*, std::unique_ptr<QXString>> live_;
    std::unordered_map<const QXMutableString*, std::unique_ptr<QXMutableString>> mutable_;
    std::unordered_map<const QXString*, QXMutableString*> views_;
};

}  // namespace xthost
