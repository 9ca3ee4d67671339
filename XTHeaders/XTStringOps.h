// Host strings and length-prefixed text: the accessor and mutable string
// service groups and the layer's numbers-and-strings group.
#pragma once

#include <CoreFoundation.h>

#include "XTTypes.h"

// Accessor string service group.
struct qxaccessorstring_group {
    xtgroupheader header;
    // Makes a host string of the `length` bytes read from text + 1
    // (`reserved` is 0). The bytes are Mac Roman, or the UTF-8 of a text
    // that has a character Mac Roman lacks (the plug-in's texts fall back to
    // UTF-8 only then): bytes that are well-formed UTF-8 and do not all
    // decode to Mac Roman characters are read as UTF-8, any others as Mac
    // Roman. So a length-prefixed text carries its encoding in its bytes,
    // and a plug-in that cuts one cuts UTF-8 at a character boundary. The
    // caller owns *out and disposes of it with disposeString within the same
    // callback. Error: -50 for a bad argument.
    XTError (*createStringFromStr255)(ConstStr255Param text, UInt32 reserved, UInt32 length,
                                      QXStringRef* out);
    // Releases a host string made by the host for the plug-in. Error for an
    // unknown or already released string.
    XTError (*disposeString)(QXStringRef string);
    // Gives a CFString of the text; the caller releases it with CFRelease.
    XTError (*copyCFString)(QXStringRef string, CFStringRef* out);
    // The text's length in UTF-16 code units. Error -50 for an unknown
    // string, raised in the innermost error frame as well.
    XTError (*getStringLength)(QXStringRef string, UInt32* length);
    // The text's UTF-16 code units [owned by the string: valid until it
    // changes or is disposed of]. Error -50 for an unknown string, raised in the innermost
    // error frame as well.
    XTError (*getUniCharBuffer)(QXStringRef string, const UniChar** buffer);
};
static_assert(XTSLOT(qxaccessorstring_group, createStringFromStr255) == 0);
static_assert(XTSLOT(qxaccessorstring_group, disposeString) == 1);
static_assert(XTSLOT(qxaccessorstring_group, copyCFString) == 2);
static_assert(XTSLOT(qxaccessorstring_group, getStringLength) == 3);
static_assert(XTSLOT(qxaccessorstring_group, getUniCharBuffer) == 4);
static_assert(sizeof(qxaccessorstring_group) == XTGROUPSIZE(5));
extern const qxaccessorstring_group* gQXAccessorStringFuncGrpH;

inline XTError XTCreateStringFromStr255(ConstStr255Param text, UInt32 reserved, UInt32 length,
                                        QXStringRef* out)
{
    return gQXAccessorStringFuncGrpH->createStringFromStr255(text, reserved, length, out);
}
inline XTError XTDisposeString(QXStringRef string)
{
    return gQXAccessorStringFuncGrpH->disposeString(string);
}
inline XTError XTCopyCFString(QXStringRef string, CFStringRef* out)
{
    return gQXAccessorStringFuncGrpH->copyCFString(string, out);
}
inline XTError XTGetStringLength(QXStringRef string, UInt32* length)
{
    return gQXAccessorStringFuncGrpH->getStringLength(string, length);
}
inline XTError XTGetUniCharBuffer(QXStringRef string, const UniChar** buffer)
{
    return gQXAccessorStringFuncGrpH->getUniCharBuffer(string, buffer);
}

// Unicode conversion service group: the host's Unicode helper.
struct xtunicodeconv_group {
    xtgroupheader header;
    // Writes the `count` UTF-16 code units of `text` into `out` as a
    // NUL-terminated string in the system's local text encoding: Mac Roman
    // when every character has a Mac Roman byte, else UTF-8. A text longer
    // than outSize - 1 bytes is cut at a character boundary. *written (when
    // not null) gets the bytes before the NUL. Error -50 (and the empty
    // string when there is room for it) for a null argument, an outSize of 0
    // or text that is not well-formed UTF-16; raised in the innermost error
    // frame as well.
    XTError (*uniCharsToLocalText)(const UniChar* text, UInt32 count, char* out, UInt32 outSize,
                                   UInt32* written);
};
static_assert(XTSLOT(xtunicodeconv_group, uniCharsToLocalText) == 0);
static_assert(sizeof(xtunicodeconv_group) == XTGROUPSIZE(1));
extern const xtunicodeconv_group* gXUnicodeConvFuncGrpH;

inline XTError XTUniCharsToLocalText(const UniChar* text, UInt32 count, char* out, UInt32 outSize,
                                     UInt32* written)
{
    return gXUnicodeConvFuncGrpH->uniCharsToLocalText(text, count, out, outSize, written);
}

// Mutable string service group. A mutable string is the plug-in's own
// until it disposes of it with disposeMutableString, within the callback
// that made it.
struct qxmutablestring_group {
    xtgroupheader header;
    // A mutable copy of a host string. Error -50, *copy null, for an unknown
    // string. [after set-up]
    XTError (*newMutableStringCopy)(QXStringRef source, QXMutableStringRef* copy);
    // Cuts a path to its last component: what follows the last ':' (a
    // trailing ':' of a folder's path is dropped first); a text without ':'
    // stays as it is.
    XTError (*reduceToFileName)(QXMutableStringRef string);
    // The text of a mutable string as a host string [owned by the mutable
    // string: valid until it changes or is disposed of; never disposed of
    // itself].
    XTError (*mutableStringAsString)(QXMutableStringRef string, QXStringRef* view);
    // Releases a mutable string. Error -50 for one the host did not make or
    // has already released.
    XTError (*disposeMutableString)(QXMutableStringRef string);
};
static_assert(XTSLOT(qxmutablestring_group, newMutableStringCopy) == 0);
static_assert(XTSLOT(qxmutablestring_group, reduceToFileName) == 1);
static_assert(XTSLOT(qxmutablestring_group, mutableStringAsString) == 2);
static_assert(XTSLOT(qxmutablestring_group, disposeMutableString) == 3);
static_assert(sizeof(qxmutablestring_group) == XTGROUPSIZE(4));
extern const qxmutablestring_group* gQXMutableStringFuncGrpH;

inline XTError XTNewMutableStringCopy(QXStringRef source, QXMutableStringRef* copy)
{
    return gQXMutableStringFuncGrpH->newMutableStringCopy(source, copy);
}
inline XTError XTReduceToFileName(QXMutableStringRef string)
{
    return gQXMutableStringFuncGrpH->reduceToFileName(string);
}
inline XTError XTMutableStringAsString(QXMutableStringRef string, QXStringRef* view)
{
    return gQXMutableStringFuncGrpH->mutableStringAsString(string, view);
}
inline XTError XTDisposeMutableString(QXMutableStringRef string)
{
    return gQXMutableStringFuncGrpH->disposeMutableString(string);
}

// Numbers and strings of the host-interface layer. Length-prefixed strings
// are Mac Roman, at most 255 characters; what does not fit is cut.
struct xtnumstr_group {
    xtgroupheader header;
    // Copies `source` into `destination` (room for 256 bytes). [any time]
    void (*copyPString)(ConstStr255Param source, StringPtr destination);
    // Appends `source` to `destination`, cutting at 255 characters. [any time]
    void (*appendPString)(ConstStr255Param source, StringPtr destination);
    // Orders two texts: 0 when equal, negative or positive otherwise. The
    // host's one rule: Mac Roman letters compare without regard to case,
    // accents and every other character count as written. [any time]
    SInt32 (*comparePString)(ConstStr255Param a, ConstStr255Param b);
    // Non-zero when comparePString would give 0. [any time]
    Boolean (*equalPStrings)(ConstStr255Param a, ConstStr255Param b);
};
static_assert(XTSLOT(xtnumstr_group, copyPString) == 0);
static_assert(XTSLOT(xtnumstr_group, appendPString) == 1);
static_assert(XTSLOT(xtnumstr_group, comparePString) == 2);
static_assert(XTSLOT(xtnumstr_group, equalPStrings) == 3);
static_assert(sizeof(xtnumstr_group) == XTGROUPSIZE(4));
extern const xtnumstr_group* xtnumstr_funchndl;

inline void XTCopyPString(ConstStr255Param source, StringPtr destination)
{
    xtnumstr_funchndl->copyPString(source, destination);
}
inline void XTAppendPString(ConstStr255Param source, StringPtr destination)
{
    xtnumstr_funchndl->appendPString(source, destination);
}
inline SInt32 XTComparePString(ConstStr255Param a, ConstStr255Param b)
{
    return xtnumstr_funchndl->comparePString(a, b);
}
inline Boolean XTEqualPStrings(ConstStr255Param a, ConstStr255Param b)
{
    return xtnumstr_funchndl->equalPStrings(a, b);
}
