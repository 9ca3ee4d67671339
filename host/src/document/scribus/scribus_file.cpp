// Reading a Scribus document: its bytes (inflated when compressed), the walk
// over its XML, then the document built from what was read. Exceptions are
// used inside the reader only and never leave ParseScribus.
#include <algorithm>
#include <exception>
#include <new>

#include "document/scribus/ScribusBytes.h"
#include "document/scribus/ScribusItems.h"
#include "host/ScribusFile.h"

namespace xthost {

namespace {

// The text after a byte-order mark and white space.
std::string_view Trimmed(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (!text.empty() &&
           (text[0] == ' ' || text[0] == '\n' || text[0] == '\r' || text[0] == '\t'))
        text.remove_prefix(1);
    return text;
}

// Whether `code` is a control character that XML 1.0 does not allow.
bool ForbiddenControl(unsigned long code)
{
    return code < 0x20 && code != '\t' && code != '\n' && code != '\r';
}

// Scribus writes the control characters of its text (column and frame
// breaks) into attribute values as they are (1.2) or as character
// references such as "&#30;" (1.3 and later), neither of which XML allows.
// The reader takes them as spaces, in text it does not read; a reference
// becomes as many spaces as it has characters, so lines keep their places.
void BlankControlCharacters(std::string* text)
{
    const std::size_t size = text->size();
    for (std::size_t i = 0; i < size; ++i) {
        char& c = (*text)[i];
        if (ForbiddenControl(static_cast<unsigned char>(c))) {
            c = ' ';
            continue;
        }
        if (c != '&' || i + 2 >= size || (*text)[i + 1] != '#')
            continue;
        const bool hex = (*text)[i + 2] == 'x';
        std::size_t j = i + (hex ? 3 : 2);
        unsigned long code = 0;
        std::size_t digits = 0;
        for (; j < size && digits < 8; ++j, ++digits) {
            const char d = (*text)[j];
            if (d >= '0' && d <= '9')
                code = code * (hex ? 16 : 10) + unsigned(d - '0');
            else if (hex && ((d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F')))
                code = code * 16 + unsigned((d | 0x20) - 'a' + 10);
            else
                break;
        }
        if (digits > 0 && j < size && (*text)[j] == ';' && ForbiddenControl(code))
            std::fill(text->begin() + std::ptrdiff_t(i), text->begin() + std::ptrdiff_t(j + 1),
                      ' ');
    }
}

}  // namespace

bool LooksLikeScribusDocument(std::string_view head)
{
    // A layout file is JSON, which never begins with '<': any XML is for
    // this reader, which names the root it found when it is not Scribus's.
    const std::string_view text = Trimmed(head);
    return scribus::IsGzip(head) || (!text.empty() && text[0] == '<');
}

std::optional<LoadedLayout> ParseScribus(std::string_view bytes, const std::filesystem::path& file,
                                         LayoutError* error)
{
    error->file = file.string();
    error->place = "file";
    std::string text;
    if (scribus::IsGzip(bytes)) {
        if (!scribus::InflateGzip(bytes, kMaxScribusSize, &text, &error->fault))
            return std::nullopt;
    } else if (bytes.size() > kMaxScribusSize) {
        error->fault = "larger than a document can be (" +
                       std::to_string(kMaxScribusSize / (1024 * 1024)) + " MB)";
        return std::nullopt;
    } else {
        text.assign(bytes);
    }
    BlankControlCharacters(&text);
    try {
        scribus::RawDocument raw;
        scribus::CollectScribus(text, &raw);
        text = {};  // the text is read; the pictures are imported next
        return scribus::BuildScribusLayout(raw, std::filesystem::absolute(file));
    } catch (const scribus::Fault& fault) {
        error->place = fault.place;
        error->fault = fault.fault;
    } catch (const std::bad_alloc&) {
        error->fault = "not enough memory to read it";
    } catch (const std::exception& e) {
        error->fault = e.what();
    }
    return std::nullopt;
}

std::optional<LoadedLayout> LoadScribusFile(const std::filesystem::path& path, LayoutError* error)
{
    error->file = path.string();
    error->place = "file";
    std::string bytes;
    if (!scribus::ReadFileBytes(path, kMaxScribusSize, &bytes, &error->fault))
        return std::nullopt;
    return ParseScribus(bytes, path, error);
}

}  // namespace xthost
