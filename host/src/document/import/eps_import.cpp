// EPS pictures: the DOS binary header (where the PostScript text is, and the
// TIFF preview), the bounding box and the DCS plate comments of the header
// comments. Reads at most two windows of the PostScript text: its start, and
// its end when the bounding box is given "(atend)".
#include <FixMath.h>

#include <array>
#include <charconv>
#include <string_view>

#include "document/import/Readers.h"

namespace xthost::import {

namespace {

constexpr std::size_t kWindow = 64 * 1024;
constexpr std::uint32_t kDOSBinaryMagic = 0xC6D3D0C5;  // C5 D0 D3 C6, little-endian

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The lines of a window of PostScript text (CR, LF or CR LF end a line),
// one at a time: the header comments are a few lines at the start of a
// window that may hold 64 KB of picture data after them.
class Lines {
public:
    explicit Lines(const std::vector<unsigned char>& bytes)
        : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size())
    {
    }
    // The next line, false after the last.
    bool next(std::string_view* line)
    {
        if (at_ >= text_.size())
            return false;
        std::size_t end = text_.find_first_of("\r\n", at_);
        if (end == std::string_view::npos)
            end = text_.size();
        *line = text_.substr(at_, end - at_);
        at_ = end + 1;
        if (end < text_.size() && text_[end] == '\r' && at_ < text_.size() && text_[at_] == '\n')
            ++at_;
        return true;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// The value of a "%%Keyword: value" line, or nullopt for another line.
std::optional<std::string_view> CommentValue(std::string_view line, std::string_view keyword)
{
    if (line.substr(0, keyword.size()) != keyword)
        return std::nullopt;
    return Trim(line.substr(keyword.size()));
}

// Four numbers llx lly urx ury; nullopt for "(atend)" or anything else.
std::optional<std::array<double, 4>> BoxNumbers(std::string_view text)
{
    std::array<double, 4> numbers{};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (double& number : numbers) {
        while (at < end && (*at == ' ' || *at == '\t'))
            ++at;
        if (at < end && *at == '+')
            ++at;
        auto [next, fault] = std::from_chars(at, end, number);
        if (fault != std::errc())
            return std::nullopt;
        at = next;
    }
    return numbers;
}

struct BoxComments {
    std::optional<std::array<double, 4>> box, hiResBox;
    bool boxAtEnd = false, hiResAtEnd = false;
};

void ReadBoxComment(std::string_view line, BoxComments* comments, bool lastWins)
{
    if (auto value = CommentValue(line, "%%BoundingBox:")) {
        if (*value == "(atend)")
            comments->boxAtEnd = true;
        else if (!comments->box || lastWins)
            comments->box = BoxNumbers(*value);
    } else if (auto hiRes = CommentValue(line, "%%HiResBoundingBox:")) {
        if (*hiRes == "(atend)")
            comments->hiResAtEnd = true;
        else if (!comments->hiResBox || lastWins)
            comments->hiResBox = BoxNumbers(*hiRes);
    }
}

// Whether a %%PlateFile comment's plate, "(Cyan) EPSBinary Plate 100 200"
// and the like, is a colour plate of process colours. The plates of a
// greyscale picture with inks of its own (Black, a duotone's or spot
// colours' inks) are none: such a file is no colour separation.
bool IsProcessColourPlate(std::string_view plate)
{
    for (std::string_view colour : {"(Cyan)", "(Magenta)", "(Yellow)"})
        if (plate.substr(0, colour.size()) == colour)
            return true;
    return false;
}

}  // namespace

bool ReadEPS(const FileBytes& file, ImportedPicture* picture, std::string* error)
{
    EPSDetails eps;
    std::uint64_t start = 0, end = file.size();
    unsigned char header[30];
    if (file.readExact(0, sizeof header, header) && LittleEndian32(header) == kDOSBinaryMagic) {
        std::uint64_t offset = LittleEndian32(header + 4), length = LittleEndian32(header + 8);
        if (offset < sizeof header || offset + length > file.size() || length == 0) {
            *error = "EPS binary header names a PostScript section outside the file";
            return false;
        }
        start = offset;
        end = offset + length;
        eps.postScriptOffset = static_cast<UInt32>(offset);
        eps.postScriptLength = static_cast<UInt32>(length);
        std::uint64_t previewAt = LittleEndian32(header + 20),
                      previewSize = LittleEndian32(header + 24);
        if (previewAt != 0 && previewSize != 0 && previewAt + previewSize <= file.size()) {
            eps.previewOffset = static_cast<UInt32>(previewAt);
            eps.previewLength = static_cast<UInt32>(previewSize);
        }
    }
    std::vector<unsigned char> head =
        file.read(start, std::min<std::uint64_t>(kWindow, end - start));
    static constexpr std::string_view kPostScript = "%!PS-Adobe-";
    if (head.size() < kPostScript.size() ||
        std::string_view(reinterpret_cast<const char*>(head.data()), kPostScript.size()) !=
            kPostScript) {
        *error = "EPS PostScript section does not start with %!PS-Adobe-";
        return false;
    }

    BoxComments boxes;
    Lines lines(head);
    std::string_view line;
    lines.next(&line);
    // The header comments run to %%EndComments or to the first line that is
    // no comment; the first line is the version comment itself.
    while (lines.next(&line)) {
        if (!line.starts_with('%') || line.starts_with("%%EndComments"))
            break;
        ReadBoxComment(line, &boxes, false);
        for (std::string_view plate :
             {"%%CyanPlate:", "%%MagentaPlate:", "%%YellowPlate:", "%%BlackPlate:"}) {
            if (auto name = CommentValue(line, plate)) {
                eps.flags |= kEPSFlagDCS1;
                eps.plateNames.emplace_back(*name);
            }
        }
        if (auto plate = CommentValue(line, "%%PlateFile:")) {
            if (IsProcessColourPlate(*plate))
                eps.flags |= kEPSFlagDCS2;
            eps.secondPlateNames.emplace_back(*plate);
        }
    }
    if ((boxes.boxAtEnd && !boxes.box) || (boxes.hiResAtEnd && !boxes.hiResBox)) {
        // "(atend)": the trailer's comment, the last one of the text.
        std::uint64_t tailStart = end - std::min<std::uint64_t>(kWindow, end - start);
        std::vector<unsigned char> tail =
            file.read(tailStart, static_cast<std::size_t>(end - tailStart));
        BoxComments trailer;
        Lines trailerLines(tail);
        while (trailerLines.next(&line))
            ReadBoxComment(line, &trailer, true);
        if (boxes.boxAtEnd && !boxes.box)
            boxes.box = trailer.box;
        if (boxes.hiResAtEnd && !boxes.hiResBox)
            boxes.hiResBox = trailer.hiResBox;
    }
    const std::optional<std::array<double, 4>>& box = boxes.hiResBox ? boxes.hiResBox : boxes.box;
    if (!box) {
        *error = "EPS file without a readable %%BoundingBox comment";
        return false;
    }
    auto [llx, lly, urx, ury] = *box;
    if (urx < llx || ury < lly) {
        *error = "EPS bounding box with a negative size";
        return false;
    }
    eps.llx = X2Fix(llx);
    eps.lly = X2Fix(lly);
    eps.urx = X2Fix(urx);
    eps.ury = X2Fix(ury);
    picture->eps = std::make_shared<const EPSDetails>(std::move(eps));
    return true;
}

}  // namespace xthost::import
