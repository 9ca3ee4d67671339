// Host string objects (QXStringRef) that the host makes for a plug-in.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "XTTypes.h"

// A host string keeps its text as UTF-8.
struct QXString {
    std::string text;
};

namespace xthost {

class HostStrings {
public:
    QXStringRef make(std::string_view utf8);
    // The live string behind `ref`, or null for one the host does not know.
    const QXString* find(QXStringRef ref) const;
    bool dispose(QXStringRef ref);
    std::size_t live() const { return live_.size(); }
    // UTF-8 form of a live string; nullopt for an unknown one.
    std::optional<std::string> utf8(QXStringRef ref) const;

private:
    std::unordered_map<const QXString*, std::unique_ptr<QXString>> live_;
};

}  // namespace xthost
