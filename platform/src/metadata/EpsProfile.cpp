// EPS: the profile is written as hex digits on the comment lines between
// "%%BeginICCProfile: (name) length Hex" and "%%EndICCProfile", each line
// led by "%" (Photoshop's layout). A file with the DOS-binary header keeps
// its PostScript in the section the header points at. The section is
// scanned line by line; the data of "%%BeginBinary: count" blocks is passed
// over, as the DSC rules say it must not be read as comments.
//
// The hex is taken strictly: any character other than hex digits and
// blanks, an odd number of digits, or a section that never ends means the
// profile is damaged and there is none.
#include <charconv>
#include <cstring>

#include "metadata/EmbeddedProfile.h"
#include "metadata/LineReader.h"

namespace macsys::icc {
namespace {

constexpr uint8_t kDosMagic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
constexpr size_t kDosHeaderSize = 30;
constexpr std::string_view kBeginProfile = "%%BeginICCProfile:";
constexpr std::string_view kEndProfile = "%%EndICCProfile";
constexpr std::string_view kBeginBinary = "%%BeginBinary:";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f'; }

// Hex digits into bytes, two digits a byte across line boundaries.
class HexDecoder {
public:
    bool Add(std::string_view text)
    {
        for (char c : text) {
            if (IsBlank(c))
                continue;
            int value = HexValue(c);
            if (value < 0)
                return false;
            if (high_ < 0) {
                high_ = value;
                continue;
            }
            if (bytes_.size() == kMaxProfileSize)
                return false;
            bytes_.push_back(static_cast<uint8_t>(high_ << 4 | value));
            high_ = -1;
        }
        return true;
    }
    std::optional<ProfileBytes> Finish()
    {
        if (high_ >= 0)
            return std::nullopt;  // a digit left over
        return std::move(bytes_);
    }

private:
    ProfileBytes bytes_;
    int high_ = -1;
};

// The profile whose begin line was just read, up to its end line.
std::optional<ProfileBytes> ReadHexProfile(LineReader& lines)
{
    HexDecoder hex;
    std::string_view line;
    bool continued;
    while (lines.Next(line, continued)) {
        if (!continued) {
            if (line.starts_with(kEndProfile))
                return hex.Finish();
            if (line.starts_with('%'))
                line.remove_prefix(1);
        }
        if (!hex.Add(line))
            return std::nullopt;
    }
    return std::nullopt;  // no end line
}

// The byte count of a "%%BeginBinary: count" line, 0 if unreadable.
uint64_t BinaryCount(std::string_view rest)
{
    while (!rest.empty() && IsBlank(rest.front()))
        rest.remove_prefix(1);
    uint64_t count = 0;
    std::from_chars(rest.data(), rest.data() + rest.size(), count);
    return count;
}

struct Range {
    uint64_t begin;
    uint64_t end;
};

// Where the PostScript is: the whole file, or the section named by the
// DOS-binary header, which must lie inside the file.
std::optional<Range> PostScriptRange(ByteSource& src)
{
    uint8_t head[kDosHeaderSize];
    if (src.Read(0, 4, head) && std::memcmp(head, "%!PS", 4) == 0)
        return Range{0, src.Size()};
    if (!src.Read(0, kDosHeaderSize, head) || std::memcmp(head, kDosMagic, 4) != 0)
        return std::nullopt;
    uint64_t offset = Get32(head + 4, false);
    uint64_t length = Get32(head + 8, false);
    if (!src.Contains(offset, length))
        return std::nullopt;
    return Range{offset, offset + length};
}

}  // namespace

std::optional<ProfileBytes> FindEpsProfile(ByteSource& src)
{
    std::optional<Range> range = PostScriptRange(src);
    if (!range)
        return std::nullopt;
    LineReader lines(src, range->begin, range->end);
    std::string_view line;
    bool continued;
    while (lines.Next(line, continued)) {
        if (continued)
            continue;
        if (line.starts_with(kBeginProfile))
            return ReadHexProfile(lines);
        if (line.starts_with(kBeginBinary))
            lines.Skip(BinaryCount(line.substr(kBeginBinary.size())));
    }
    return std::nullopt;
}

}  // namespace macsys::icc
