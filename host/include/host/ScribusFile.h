// Scribus documents: the XML files (.sla) that Scribus writes, plain or
// gzip-compressed (.sla.gz), read into the host's document model, the same
// model as a layout file gives. docs/scribus.md says what is read and how
// it maps.
//
// Reading is safe against hostile files: the XML parser loads no DTD, no
// external entity and nothing from the network, a document that declares a
// DTD or entities is refused, elements nest at most kMaxScribusDepth deep,
// and a compressed file inflates to at most kMaxScribusSize bytes. A
// document that breaks a rule is refused whole, with an error naming the
// file, the element's place and the fault. A picture file that cannot be
// read is no error: its picture is Missing.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include "host/LayoutFile.h"

namespace xthost {

// The largest document read, inflated: Scribus keeps embedded pictures in
// the XML, and one of the documents Debian ships inflates to 15.9 MB.
inline constexpr std::size_t kMaxScribusSize = 64 * 1024 * 1024;
// The deepest nesting of elements read (a document nests groups in groups).
inline constexpr int kMaxScribusDepth = 64;

// Whether a file that begins with `head` is for this reader: gzip data, or
// XML whose first element is one of Scribus's roots.
bool LooksLikeScribusDocument(std::string_view head);

// Reads the Scribus document at `path`; relative picture paths are taken
// from its folder.
std::optional<LoadedLayout> LoadScribusFile(const std::filesystem::path& path, LayoutError* error);

// The same over the file's bytes already read (compressed or not); `file`
// names it in errors and gives the folder of relative picture paths.
std::optional<LoadedLayout> ParseScribus(std::string_view bytes, const std::filesystem::path& file,
                                         LayoutError* error);

}  // namespace xthost
