// A pull over the elements of an XML text with libxml2's streaming reader,
// under safe options: no DTD is loaded, no entity is substituted, nothing
// is fetched from the network, and a text that declares a DTD or refers to
// an entity is refused at once. Only the element being read is held (with
// its ancestors), so memory stays small whatever the nesting; elements
// deeper than the given bound are refused as soon as one is met.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xthost::scribus {

// An element's start, with its attributes when the visitor asked for them.
struct XmlElement {
    std::string name;
    int depth = 0;       // the root's is 0
    long line = 0;       // where its start tag is, from 1
    bool empty = false;  // written <NAME .../>: no end follows
    std::vector<std::pair<std::string, std::string>> attributes;

    // The value of attribute `key`; null when the element has none.
    const std::string* find(std::string_view key) const
    {
        for (const auto& [attribute, value] : attributes)
            if (attribute == key)
                return &value;
        return nullptr;
    }
};

class XmlVisitor {
public:
    virtual ~XmlVisitor() = default;
    // Whether the start of an element named `name` at `depth` needs its
    // attributes (most elements of a document are skipped unread).
    virtual bool wants(std::string_view name, int depth) const = 0;
    virtual void start(const XmlElement& element) = 0;
    virtual void end(std::string_view name, int depth) = 0;
};

struct XmlFault {
    long line = 0;  // 0 when the fault has no line
    std::string fault;
};

// Reads `text` through `visitor`; false with `fault` when the text is not
// well-formed XML, declares a DTD, refers to an entity, or nests deeper
// than `maxDepth`. An exception that the visitor throws passes through
// (the reader is freed on the way).
bool ReadXml(std::string_view text, int maxDepth, XmlVisitor& visitor, XmlFault* fault);

}  // namespace xthost::scribus
