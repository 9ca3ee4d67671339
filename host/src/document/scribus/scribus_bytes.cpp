#include "document/scribus/ScribusBytes.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <system_error>

namespace xthost::scribus {

namespace {

// Inflates `in` (`windowBits` picks gzip or zlib framing) into `out`, at
// most `limit` bytes, a chunk at a time.
template <class Bytes>
bool Inflate(std::string_view in, int windowBits, std::size_t limit, Bytes* out, std::string* fault)
{
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        *fault = "the decompressor could not be started";
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), UINT_MAX));
    constexpr std::size_t kChunk = 256 * 1024;
    int status = Z_OK;
    out->clear();
    while (status == Z_OK) {
        const std::size_t had = out->size();
        if (had > limit) {
            inflateEnd(&stream);
            *fault = "inflates to more than " + std::to_string(limit / (1024 * 1024)) + " MB";
            return false;
        }
        out->resize(had + kChunk);
        stream.next_out = reinterpret_cast<Bytef*>(out->data() + had);
        stream.avail_out = static_cast<uInt>(kChunk);
        status = inflate(&stream, Z_NO_FLUSH);
        out->resize(had + (kChunk - stream.avail_out));
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;  // the data ends before the stream does
    }
    inflateEnd(&stream);
    if (out->size() > limit) {
        *fault = "inflates to more than " + std::to_string(limit / (1024 * 1024)) + " MB";
        return false;
    }
    if (status != Z_STREAM_END) {
        *fault = status == Z_DATA_ERROR ? "the compressed data is damaged"
                                        : "the compressed data ends early";
        return false;
    }
    return true;
}

int Base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Base64 to bytes; white space is skipped, padding ends the data.
bool DecodeBase64(std::string_view text, std::string* out)
{
    out->clear();
    out->reserve(text.size() / 4 * 3);
    unsigned int bits = 0;
    int count = 0;
    for (unsigned char c : text) {
        if (c == '=')
            break;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        const int value = Base64Value(c);
        if (value < 0)
            return false;
        bits = (bits << 6) | unsigned(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out->push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return true;
}

}  // namespace

bool IsGzip(std::string_view bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
           static_cast<unsigned char>(bytes[1]) == 0x8B;
}

bool ReadFileBytes(const std::filesystem::path& path, std::size_t limit, std::string* bytes,
                   std::string* fault)
{
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) {
        *fault = code ? "cannot be read: " + code.message() : "cannot be read: not a regular file";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code) {
        *fault = "cannot be read: " + code.message();
        return false;
    }
    if (size > limit) {
        *fault = "larger than a document can be (" + std::to_string(limit / (1024 * 1024)) + " MB)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes->assign(static_cast<std::size_t>(size), '\0');
    in.read(bytes->data(), static_cast<std::streamsize>(size));
    if (!in || in.gcount() != static_cast<std::streamsize>(size)) {
        *fault = "cannot be read";
        return false;
    }
    return true;
}

bool InflateGzip(std::string_view compressed, std::size_t limit, std::string* out,
                 std::string* fault)
{
    return Inflate(compressed, 16 + MAX_WBITS, limit, out, fault);
}

bool DecodeEmbeddedPicture(std::string_view base64, std::size_t limit,
                           std::vector<unsigned char>* out, std::string* fault)
{
    std::string packed;
    if (!DecodeBase64(base64, &packed)) {
        *fault = "the embedded picture is not base64";
        return false;
    }
    if (packed.size() < 4) {
        *fault = "the embedded picture is empty";
        return false;
    }
    // The size it gives is only a claim: the bound is what counts.
    return Inflate(std::string_view(packed).substr(4), MAX_WBITS, limit, out, fault);
}

}  // namespace xthost::scribus
