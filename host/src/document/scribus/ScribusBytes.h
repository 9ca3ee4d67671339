// The bytes of a Scribus document: a file read with a bound on its size,
// gzip data inflated with a bound on what it inflates to (so a small file
// that would inflate to gigabytes is stopped once the bound is passed), and
// the compressed, base64-coded pictures that a document embeds.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace xthost::scribus {

// Whether `bytes` begin as gzip data does.
bool IsGzip(std::string_view bytes);

// The whole file at `path`, at most `limit` bytes; false with `fault`.
bool ReadFileBytes(const std::filesystem::path& path, std::size_t limit, std::string* bytes,
                   std::string* fault);

// Inflates the gzip data `compressed` into `out`, stopping with a fault
// once more than `limit` bytes come out.
bool InflateGzip(std::string_view compressed, std::size_t limit, std::string* out,
                 std::string* fault);

// An embedded picture as Scribus writes it: base64 of its bytes compressed
// in Qt's form (the inflated size, 4 bytes most significant first, then a
// zlib stream). At most `limit` bytes come out.
bool DecodeEmbeddedPicture(std::string_view base64, std::size_t limit,
                           std::vector<unsigned char>* out, std::string* fault);

}  // namespace xthost::scribus
