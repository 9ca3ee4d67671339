// What the box, picture and file operations share: finding the box, picture
// or file that a plug-in's argument names in the current document, with the
// misuse recorded where the argument is one the host never handed out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "groups/Call.h"

namespace xthost::access {

// The box `boxID` of the current document, or null.
inline Box* CurrentBox(Call& call, BoxID boxID)
{
    Document* document = call.workspace().documents().current();
    return document == nullptr ? nullptr : document->findBox(boxID);
}

// The picture of box `boxID` of the current document; null for a box that
// is no picture box or holds no picture.
Picture* PictureInBox(Call& call, BoxID boxID);

// The box and picture behind a picture object. Null box (and a misuse
// entry under the call's name) for an object the host did not hand out or
// whose box is gone; a box without picture for an empty box.
struct PictureTarget {
    Document* document = nullptr;
    Box* box = nullptr;
};
PictureTarget PictureOf(Call& call, XTPictureRef picture);
// The picture behind a picture object; null for an empty box too.
Picture* PictureOfObject(Call& call, XTPictureRef picture);

// The picture behind a file object; null, with a misuse entry, for one the
// host did not hand out or has taken back (or whose picture is gone).
Picture* PictureOfFile(Call& call, XTFileRef file);

// The HFS path of a picture's file, also when it is gone: the HFS path of
// its nearest folder that is there, then the HFS names of the rest. In
// UTF-8 for a host string; HFSPathMacRoman gives the File Manager's bytes.
std::optional<std::string> HFSPathOfFile(const std::filesystem::path& file);
std::optional<std::string> HFSPathMacRoman(const std::filesystem::path& file);

// "box 12" and the like for the call log.
inline std::string BoxText(BoxID boxID) { return "box " + std::to_string(boxID); }

// What every picture and picture-file operation does first: checks that no
// output is null (the misuse recorded under the operation's name) and
// records the call with `arguments`. False when an output is null; the
// operation then answers paramErr.
template <class... Outputs>
bool Begin(Call& call, std::string arguments, Outputs*... outputs)
{
    if (call.nullOutput(outputs...))
        return false;
    call.record(std::move(arguments));
    return true;
}

}  // namespace xthost::access
