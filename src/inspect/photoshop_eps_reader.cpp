// Photoshop EPS and DCS reader. The PostScript text's first bytes are read
// in one File Manager read into one handle, then split into words. Word
// positions are addresses held in `long`s and every byte is read only at an
// address inside [start of the handle's text, end), so the scan cannot read
// outside the buffer whatever the text holds.
#include "inspect/photoshop_eps_reader.h"

#include "XTGroups.h"

#include <MacMemory.h>
#include <Resources.h>
#include <TextUtils.h>

#include "PluginStrings.h"
#include "Q8_Library_CommonFunctions.h"

#include <cstring>

namespace {

constexpr long kImageDataKeywordEntry = 1;  // string-list entry of the keyword
constexpr long kKeywordMaxLength = 256;
constexpr long kMaxCyanPlateNameLength = 254;
constexpr OSErr kCommentNotFound = -1;
constexpr OSErr kCommentCut = eofErr;

// "%%CyanPlate:", length-prefixed.
constexpr unsigned char kCyanPlateKeyword[] = "\x0c%%CyanPlate:";
static_assert(sizeof kCyanPlateKeyword == 14);

bool EndsPSWord(char c) { return c == '\r' || c == '\n' || c == ' '; }

// Words are compared by the host's string equality, as every text of the
// plug-in is.
bool SamePSWord(const unsigned char* a, const unsigned char* b)
{
    return XTEqualPStrings(a, b) != 0;
}

long AddressOf(char** text) { return reinterpret_cast<long>(*text); }

char CharAt(long address) { return *reinterpret_cast<const char*>(address); }

// The address one character after the end of `word`, read at `position`.
long AfterWord(long position, const unsigned char* word) { return position + long(word[0]) + 1; }

// The rest of a "%%CyanPlate:" line: from `position` up to a carriage return
// or `end`, at most kMaxCyanPlateNameLength characters. A line feed does not
// end it.
void CopyCyanPlateName(long position, long end, unsigned char* name)
{
    long length = 0;
    while (position < end && length < kMaxCyanPlateNameLength && CharAt(position) != '\r') {
        name[++length] = static_cast<unsigned char>(CharAt(position));
        ++position;
    }
    name[0] = static_cast<unsigned char>(length);
}

// The six words after the keyword, each starting one character after the
// end of the one before; the second (rows) is dropped. When the text goes
// on past `end`, a word that reaches `end` may be the head of a longer
// number ("150" of "1500"): then nothing is written and the result is
// false. Where the text itself ends there, the words are what they are.
bool ReadImageDataNumbers(char** text, long position, long end, bool textContinues,
                          long* numbers[6])
{
    long values[6] = {};
    for (long& value : values) {
        Str255 word;
        MyRead1PSWord(text, position, end, word);
        if (textContinues && position + long(word[0]) >= end) {
            return false;
        }
        StringToNum(word, &value);
        position = AfterWord(position, word);
    }
    for (int i = 0; i < 6; ++i) {
        if (numbers[i] != nullptr) {
            *numbers[i] = values[i];
        }
    }
    return true;
}

// Reads at most kMaxEPSHeaderBytes from `postScriptOffset` on into a new,
// locked handle; `continues` tells whether the text goes on past the bytes
// read. On every failure the fork is closed and nothing is left allocated;
// this is the one place where the reader's errors are decided.
OSErr ReadPostScriptText(const PictureFileRef& file, long postScriptOffset, Handle* text,
                         long* length, bool* continues)
{
    *text = nullptr;
    *length = 0;
    *continues = false;
    FSIORefNum fork = 0;
    if (OSErr err = OpenPictureDataFork(file, &fork); err != noErr) {
        return err;
    }
    long endOfFile = 0;
    OSErr err = GetEOF(fork, &endOfFile);
    if (err == noErr && postScriptOffset < 0) {
        err = posErr;
    } else if (err == noErr && postScriptOffset > endOfFile) {
        err = memFullErr;  // no text to read: a negative byte count
    }
    if (err == noErr) {
        err = SetFPos(fork, fsFromStart, postScriptOffset);
    }
    long count = endOfFile - postScriptOffset;
    if (count > kMaxEPSHeaderBytes) {
        count = kMaxEPSHeaderBytes;
    }
    Handle buffer = nullptr;
    if (err == noErr) {
        buffer = NewHandle(count);
        if (buffer == nullptr) {
            err = memFullErr;
        }
    }
    if (err != noErr) {
        FSClose(fork);
        return err;
    }
    HLock(buffer);
    long done = count;
    err = FSRead(fork, &done, *buffer);
    if (err == noErr && done != count) {
        err = eofErr;  // the file became shorter after GetEOF
    }
    const OSErr closeErr = FSClose(fork);
    if (err == noErr) {
        err = closeErr;
    }
    if (err != noErr) {
        HUnlock(buffer);
        DisposeHandle(buffer);
        return err;
    }
    *text = buffer;
    *length = count;
    *continues = endOfFile - postScriptOffset > count;
    return noErr;
}

// Looks for the image-data comment in `length` bytes of text in the handle
// `text`: noErr when found, eofErr when found but its numbers run past the
// bytes read while the text goes on, else -1. "%%CyanPlate:" comments met on
// the way set `cyanPlateName`.
OSErr ScanPhotoshopEPSText(char** text, long length, bool textContinues,
                           const unsigned char* keyword, long* width, long* depth, long* mode,
                           long* padChannels, long* blockSize, unsigned char* cyanPlateName)
{
    // An empty keyword (no string-list entry) would match the empty word
    // between two separators; it is never found instead.
    if (text == nullptr || *text == nullptr || length <= 0 || keyword[0] == 0) {
        return kCommentNotFound;
    }
    const long end = AddressOf(text) + length;
    for (long position = AddressOf(text); position < end;) {
        Str255 word;
        MyRead1PSWord(text, position, end, word);
        const long next = AfterWord(position, word);
        if (SamePSWord(word, keyword)) {
            long* numbers[6] = {width, nullptr, depth, mode, padChannels, blockSize};
            return ReadImageDataNumbers(text, next, end, textContinues, numbers) ? OSErr(noErr)
                                                                                 : kCommentCut;
        }
        if (SamePSWord(word, kCyanPlateKeyword)) {
            CopyCyanPlateName(next, end, cyanPlateName);
        }
        position = next;
    }
    return kCommentNotFound;
}

}  // namespace

OSErr MyRead1PSWord(char** buffer, long position, long end, unsigned char* word)
{
    word[0] = 0;
    if (buffer == nullptr || *buffer == nullptr || position < AddressOf(buffer)) {
        return noErr;
    }
    while (position < end && word[0] < 255 && !EndsPSWord(CharAt(position))) {
        word[++word[0]] = static_cast<unsigned char>(CharAt(position));
        ++position;
    }
    return noErr;
}

OSErr MyParsePhotoshopEPSForKeyword(const unsigned char* keyword, long postScriptOffset,
                                    PictureFileRef file, long* width, long* depth, long* mode,
                                    long* padChannels, long* blockSize,
                                    unsigned char* cyanPlateName)
{
    cyanPlateName[0] = 0;
    Handle text = nullptr;
    long length = 0;
    bool continues = false;
    if (OSErr err = ReadPostScriptText(file, postScriptOffset, &text, &length, &continues);
        err != noErr) {
        return err;
    }
    const OSErr result = ScanPhotoshopEPSText(text, length, continues, keyword, width, depth, mode,
                                              padChannels, blockSize, cyanPlateName);
    HUnlock(text);
    DisposeHandle(text);
    return result;
}

OSErr MyParsePhotoshopEPS(long postScriptOffset, PictureFileRef file, long* width, long* depth,
                          long* mode, long* padChannels, long* blockSize,
                          unsigned char* cyanPlateName)
{
    Str255 keyword;
    GETSTRING(keyword, kImageDataKeywordEntry, kKeywordMaxLength);
    return MyParsePhotoshopEPSForKeyword(keyword, postScriptOffset, file, width, depth, mode,
                                         padChannels, blockSize, cyanPlateName);
}
