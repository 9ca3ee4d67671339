// Host strings (accessor string group) and length-prefixed text (the
// layer's numbers-and-strings group).
#include <platform/MacRoman.h>
#include <platform/Unicode.h>

#include <algorithm>
#include <cstring>

#include "groups/GroupTables.h"

namespace xthost {

namespace {

XTError CreateStringFromStr255(Call& call, ConstStr255Param text, UInt32 reserved, UInt32 length,
                               QXStringRef* out)
{
    if (out == nullptr || text == nullptr)
        return call.misuse("null text or output");
    if (reserved != 0 || length > 255)
        return call.misuse("reserved must be 0, length at most 255");
    std::string_view bytes(reinterpret_cast<const char*>(text + 1), length);
    // Recorded first: the string is made last, so a failure never leaves
    // one behind that the plug-in was not given.
    *out = nullptr;
    call.record(std::string(bytes));
    *out = call.services().strings().make(macsys::PascalTextToUTF8(bytes));
    return 0;
}

XTError DisposeString(Call& call, QXStringRef string)
{
    if (call.services().strings().isMutableView(string)) {
        call.misuse("a mutable string's text is disposed of with XTDisposeMutableString");
        return paramErr;
    }
    if (!call.services().strings().dispose(string))
        return call.misuse("unknown or already disposed string");
    call.record();
    return 0;
}

XTError CopyCFString(Call& call, QXStringRef string, CFStringRef* out)
{
    if (out == nullptr)
        return paramErr;
    std::optional<std::string> text = call.text(string);
    if (!text)
        return paramErr;
    *out =
        CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text->data()),
                                static_cast<CFIndex>(text->size()), kCFStringEncodingUTF8, false);
    return *out != nullptr ? 0 : memFullErr;
}

// The live string behind `string` for `operation`; an unknown one is a
// misuse, and its error is raised in the innermost error frame.
const QXString* FrameString(Call& call, QXStringRef string)
{
    const QXString* found = call.services().strings().find(string);
    if (found == nullptr) {
        call.misuse("unknown or disposed host string");
        call.services().raiseInErrorFrame(paramErr);
    }
    return found;
}

XTError GetStringLength(Call& call, QXStringRef string, UInt32* length)
{
    if (length == nullptr)
        return paramErr;
    const QXString* found = FrameString(call, string);
    if (found == nullptr)
        return paramErr;
    // Host strings hold well-formed UTF-8 only.
    *length = UInt32(macsys::UTF8ToUTF16(found->text).value_or(std::u16string()).size());
    call.record(std::to_string(*length));
    return 0;
}

XTError GetUniCharBuffer(Call& call, QXStringRef string, const UniChar** buffer)
{
    if (buffer == nullptr)
        return paramErr;
    const QXString* found = FrameString(call, string);
    if (found == nullptr)
        return paramErr;
    found->uniChars = macsys::UTF8ToUTF16(found->text).value_or(std::u16string());
    *buffer = reinterpret_cast<const UniChar*>(found->uniChars.data());
    call.record(found->text);
    return 0;
}

// Copies the length byte with the text, so "abc" moves 4 bytes. The destination needs room for up
// to 256 bytes; memmove lets the two overlap.
void CopyPString(ConstStr255Param source, StringPtr destination)
{
    std::memmove(destination, source, size_t(source[0]) + 1);
}

void AppendPString(ConstStr255Param source, StringPtr destination)
{
    // Text beyond 255 characters is dropped without an error. Appending 10 characters to a string
    // of 250 finds room for 5 and leaves a length of 255.
    size_t room = 255 - destination[0];
    size_t count = std::min<size_t>(source[0], room);
    std::memmove(destination + 1 + destination[0], source + 1, count);
    // The length byte is updated last, because the copy above uses the old length to find where
    // the text ends.
    destination[0] = static_cast<unsigned char>(destination[0] + count);
}

// Orders by case-folded Mac Roman codes, and the first difference decides. If one string is the
// start of the other, the shorter comes first: "ab" against "abc" gives -1.
SInt32 ComparePString(ConstStr255Param a, ConstStr255Param b)
{
    size_t common = std::min(a[0], b[0]);
    for (size_t i = 1; i <= common; ++i) {
        int diff = int(macsys::MacRomanFoldCase(a[i])) - int(macsys::MacRomanFoldCase(b[i]));
        if (diff != 0)
            return diff;
    }
    return int(a[0]) - int(b[0]);
}

// Case does not count here, so "Style" equals "STYLE".
Boolean EqualPStrings(ConstStr255Param a, ConstStr255Param b) { return ComparePString(a, b) == 0; }

}  // namespace

const qxaccessorstring_group k_gQXAccessorStringFuncGrpH_table = {
    .header = {sizeof(qxaccessorstring_group), 1},
    .createStringFromStr255 = XT_ENTRY(CreateStringFromStr255),
    .disposeString = XT_ENTRY(DisposeString),
    .copyCFString = XT_ENTRY(CopyCFString),
    .getStringLength = XT_ENTRY(GetStringLength),
    .getUniCharBuffer = XT_ENTRY(GetUniCharBuffer),
};

const xtnumstr_group k_xtnumstr_table = {
    .header = {sizeof(xtnumstr_group), 1},
    .copyPString = XT_ENTRY(CopyPString),
    .appendPString = XT_ENTRY(AppendPString),
    .comparePString = XT_ENTRY(ComparePString),
    .equalPStrings = XT_ENTRY(EqualPStrings),
};

}  // namespace xthost
