// What the box, picture and file operations share: finding the box, picture
// or file that a plug-in's argument names in the current document, with the
// misuse recorded where the argument is one the host never handed out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/Host.h"

namespace xthost::access {

// The box `boxID` of the current document, or null. Asked for once a box
// in a walk over a spread, so found without a call.
inline Box* CurrentBox(Host* host, BoxID boxID)
{
    Document* document = host->workspace().documents().current();
    return document == nullptr ? nullptr : document->findBox(boxID);
}

// The picture of box `boxID` of the current document; null for a box that
// is no picture box or holds no picture.
Picture* PictureInBox(Host* host, BoxID boxID);

// The box and picture behind a picture object. Null box (and a misuse
// entry naming `operation`) for an object the host did not hand out or whose
// box is gone; a box without picture for an empty box.
struct PictureTarget {
    Document* document = nullptr;
    Box* box = nullptr;
};
PictureTarget PictureOf(Host* host, XTPictureRef picture, const char* operation);

// The picture behind a file object; null, with a misuse entry, for one the
// host did not hand out or has taken back (or whose picture is gone).
Picture* PictureOfFile(Host* host, XTFileRef file, const char* operation);

// The HFS path of a picture's file, also when it is gone: the HFS path of
// its nearest folder that is there, then the HFS names of the rest. In
// UTF-8 for a host string; HFSPathMacRoman gives the File Manager's bytes.
std::optional<std::string> HFSPathOfFile(const std::filesystem::path& file);
std::optional<std::string> HFSPathMacRoman(const std::filesystem::path& file);

// "box 12" and the like for the call log.
inline std::string BoxText(BoxID boxID) { return "box " + std::to_string(boxID); }

// Records the misuse of a null output and answers whether `out` is null.
template <class T>
bool NullOutput(Host* host, const char* operation, T* out)
{
    if (out != nullptr)
        return false;
    host->log().misuse(operation, "null output");
    return true;
}

// What every picture and picture-file operation does first: find the
// running host, check that no output is null (the misuse recorded under the
// operation's name) and record the call with `arguments`. False when there
// is no host or an output is null; the operation then answers paramErr.
class PictureCall {
public:
    template <class... Outputs>
    PictureCall(const char* operation, std::string arguments, Outputs*... outputs)
        : operation_(operation), host_(Host::current())
    {
        if (host_ == nullptr || (... || NullOutput(host_, operation, outputs))) {
            host_ = nullptr;
            return;
        }
        host_->log().record(operation, std::move(arguments));
    }

    explicit operator bool() const { return host_ != nullptr; }
    Host& host() { return *host_; }

    // Records the misuse and answers paramErr.
    XTError misuse(std::string_view why);
    // The picture of box `boxID` of the current document (PictureInBox).
    Picture* pictureInBox(BoxID boxID) { return PictureInBox(host_, boxID); }
    // The box and picture behind a picture object (PictureOf).
    PictureTarget target(XTPictureRef object) { return PictureOf(host_, object, operation_); }
    // The picture behind a picture object; null for an empty box too.
    Picture* pictureOf(XTPictureRef object);
    // The picture behind a file object (PictureOfFile).
    Picture* pictureOfFile(XTFileRef file) { return PictureOfFile(host_, file, operation_); }

private:
    const char* operation_;
    Host* host_;
};

}  // namespace xthost::access
