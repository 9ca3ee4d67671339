#include "document/scribus/ScribusXml.h"

#include <libxml/xmlreader.h>

#include <climits>
#include <memory>

namespace xthost::scribus {

namespace {

struct ReaderFree {
    void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};

// The parser's first error, kept for the message; libxml2 reports every
// error here instead of printing it.
struct ParseErrors {
    bool seen = false;
    XmlFault first;
};

void KeepError(void* data, xmlErrorPtr error)
{
    auto* errors = static_cast<ParseErrors*>(data);
    if (errors->seen || error == nullptr || error->level < XML_ERR_ERROR)
        return;
    errors->seen = true;
    errors->first.line = error->line;
    std::string message = error->message != nullptr ? error->message : "not well-formed XML";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    errors->first.fault = message;
}

std::string Text(const xmlChar* text)
{
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

}  // namespace

bool ReadXml(std::string_view text, int maxDepth, XmlVisitor& visitor, XmlFault* fault)
{
    if (text.size() > std::size_t(INT_MAX)) {
        *fault = {0, "too large to read"};
        return false;
    }
    // No XML_PARSE_NOENT (entities stay references), no XML_PARSE_DTDLOAD
    // or DTDVALID (no DTD is read), XML_PARSE_NONET (nothing is fetched),
    // and no XML_PARSE_HUGE, so libxml2's own limits on text sizes, depth
    // and entity amplification hold too.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlTextReader, ReaderFree> reader(
        xmlReaderForMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, options));
    if (!reader) {
        *fault = {0, "the XML parser could not be started"};
        return false;
    }
    ParseErrors errors;
    xmlTextReaderSetStructuredErrorHandler(reader.get(), KeepError, &errors);
    auto failed = [&](long line, std::string why) {
        *fault = {line, std::move(why)};
        return false;
    };
    int status = 0;
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        const int type = xmlTextReaderNodeType(reader.get());
        // The node's own line (the parser reads ahead of the node it hands out).
        const long line = xmlGetLineNo(xmlTextReaderCurrentNode(reader.get()));
        if (type == XML_READER_TYPE_DOCUMENT_TYPE)
            return failed(line, "a DOCTYPE declaration (a document declares no DTD or entities)");
        if (type == XML_READER_TYPE_ENTITY_REFERENCE || type == XML_READER_TYPE_ENTITY)
            return failed(line, "a reference to a declared entity");
        if (type != XML_READER_TYPE_ELEMENT && type != XML_READER_TYPE_END_ELEMENT)
            continue;
        const int depth = xmlTextReaderDepth(reader.get());
        std::string name = Text(xmlTextReaderConstName(reader.get()));
        if (type == XML_READER_TYPE_END_ELEMENT) {
            visitor.end(name, depth);
            continue;
        }
        if (depth > maxDepth)
            return failed(line, "<" + name + "> nested deeper than " + std::to_string(maxDepth) +
                                    " elements");
        XmlElement element;
        element.depth = depth;
        element.line = line;
        element.empty = xmlTextReaderIsEmptyElement(reader.get()) == 1;
        if (visitor.wants(name, depth)) {
            while (xmlTextReaderMoveToNextAttribute(reader.get()) == 1)
                element.attributes.emplace_back(Text(xmlTextReaderConstName(reader.get())),
                                                Text(xmlTextReaderConstValue(reader.get())));
            xmlTextReaderMoveToElement(reader.get());
        }
        element.name = std::move(name);
        visitor.start(element);
        if (element.empty)
            visitor.end(element.name, depth);
    }
    if (status < 0 || errors.seen) {
        if (errors.seen)
            return failed(errors.first.line, errors.first.fault);
        return failed(xmlTextReaderGetParserLineNumber(reader.get()), "not well-formed XML");
    }
    return true;
}

}  // namespace xthost::scribus
