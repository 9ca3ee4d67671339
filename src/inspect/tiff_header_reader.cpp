// TIFF header reader (TIFF 6.0 layout). The file is read field by field with
// small File Manager reads; the File Manager's block cache turns them into a
// few system calls. Nothing read from the file is trusted: every offset is
// checked against the end of file before the mark is moved there, and every
// read is checked for its full length.
#include "inspect/tiff_header_reader.h"

namespace {

// The tags read, by their numbers in TIFF 6.0.
enum : UInt16 {
    kTagCompression = 259,
    kTagPhotometric = 262,
    kTagYResolution = 283,
    kTagResolutionUnit = 296,
};

// Bits of the tags seen so far, in a directory scan.
enum : unsigned {
    kSeenCompression = 1u << 0,
    kSeenPhotometric = 1u << 1,
    kSeenYResolution = 1u << 2,
    kSeenResolutionUnit = 1u << 3,
    kSeenAll = kSeenCompression | kSeenPhotometric | kSeenYResolution | kSeenResolutionUnit,
};

constexpr UInt16 kTIFFVersion = 42;
constexpr long kEntryBytesAfterTag = 10;  // type (2), count (4), value or offset (4)
constexpr long kRationalBytes = 8;

// One open data fork of a TIFF file. Every read goes through this, and the
// first File Manager error is kept: later reads do nothing, so the result of
// the whole read is decided in one place (CloseTIFFFork).
struct TIFFFork {
    FSIORefNum refNum = 0;
    bool isOpen = false;
    bool bigEndian = false;
    long endOfFile = 0;
    OSErr error = noErr;
};

// Where the wanted fields go; each output was preset to -1.
struct TIFFFields {
    short* photometric;
    long* resolutionNumerator;
    long* resolutionDenominator;
    short* resolutionUnit;
    short* compression;
};

OSErr OpenTIFFFork(const PictureFileRef& file, TIFFFork* fork)
{
    *fork = TIFFFork{};
    FSIORefNum refNum = 0;
    OSErr err = OpenPictureDataFork(file, &refNum);
    if (err != noErr) {
        return err;
    }
    fork->refNum = refNum;
    fork->isOpen = true;
    fork->error = GetEOF(refNum, &fork->endOfFile);
    return noErr;
}

// Closes the fork and gives the outcome of everything done with it: the
// first error met, else the error of closing.
OSErr CloseTIFFFork(TIFFFork* fork)
{
    if (!fork->isOpen) {
        return fork->error;
    }
    fork->isOpen = false;
    const OSErr closeErr = FSClose(fork->refNum);
    return fork->error != noErr ? fork->error : closeErr;
}

bool ReadBytes(TIFFFork* fork, void* bytes, long count)
{
    if (fork->error != noErr) {
        return false;
    }
    long done = count;
    OSErr err = FSRead(fork->refNum, &done, bytes);
    if (err == noErr && done != count) {
        err = eofErr;  // a short read is the end of the file, whatever the call said
    }
    fork->error = err;
    return err == noErr;
}

bool ReadUInt16(TIFFFork* fork, UInt16* value)
{
    UInt8 b[2];
    if (!ReadBytes(fork, b, sizeof b)) {
        return false;
    }
    *value = fork->bigEndian ? UInt16(b[0] << 8 | b[1]) : UInt16(b[1] << 8 | b[0]);
    return true;
}

bool ReadUInt32(TIFFFork* fork, UInt32* value)
{
    UInt8 b[4];
    if (!ReadBytes(fork, b, sizeof b)) {
        return false;
    }
    *value = fork->bigEndian
                 ? UInt32(b[0]) << 24 | UInt32(b[1]) << 16 | UInt32(b[2]) << 8 | UInt32(b[3])
                 : UInt32(b[3]) << 24 | UInt32(b[2]) << 16 | UInt32(b[1]) << 8 | UInt32(b[0]);
    return true;
}

bool SkipBytes(TIFFFork* fork, long count)
{
    UInt8 ignored[kEntryBytesAfterTag];
    return count <= long(sizeof ignored) && ReadBytes(fork, ignored, count);
}

// Moves the mark to `offset` from the start when `needed` bytes from there
// lie inside the file; otherwise the read ends with eofErr. The comparison is
// made as `needed > end - offset` so that no sum can overflow.
bool MoveTo(TIFFFork* fork, UInt32 offset, long needed)
{
    if (fork->error != noErr) {
        return false;
    }
    const long position = long(offset);  // a 32-bit offset always fits
    if (position > fork->endOfFile || needed > fork->endOfFile - position) {
        fork->error = eofErr;
        return false;
    }
    fork->error = SetFPos(fork->refNum, fsFromStart, position);
    return fork->error == noErr;
}

// Byte order, version and the first directory's offset. False for a file
// that is no TIFF, or when a read failed (fork->error says which).
bool ReadTIFFHeader(TIFFFork* fork, UInt32* directoryOffset)
{
    UInt8 order[2];
    if (!ReadBytes(fork, order, sizeof order)) {
        return false;
    }
    if (order[0] == 'I' && order[1] == 'I') {
        fork->bigEndian = false;
    } else if (order[0] == 'M' && order[1] == 'M') {
        fork->bigEndian = true;
    } else {
        return false;
    }
    UInt16 version = 0;
    if (!ReadUInt16(fork, &version) || version != kTIFFVersion) {
        return false;
    }
    return ReadUInt32(fork, directoryOffset);
}

// Reads a 16-bit tag value: the entry's type and count (not checked), the
// value, and the 2 bytes of the value field after it.
void ReadShortEntry(TIFFFork* fork, short* output)
{
    UInt16 type = 0, value = 0;
    UInt32 count = 0;
    if (ReadUInt16(fork, &type) && ReadUInt32(fork, &count) && ReadUInt16(fork, &value)) {
        *output = short(value);
        SkipBytes(fork, 2);
    }
}

// Scans the entries of the directory at `directoryOffset` in file order, up
// to the fourth wanted tag; the first occurrence of a tag counts. True when
// YResolution was among them, with the offset of its RATIONAL value.
bool ScanFirstDirectory(TIFFFork* fork, UInt32 directoryOffset, const TIFFFields& out,
                        UInt32* rationalOffset)
{
    UInt16 countField = 0;
    if (!MoveTo(fork, directoryOffset, sizeof countField) || !ReadUInt16(fork, &countField)) {
        return false;
    }
    // The count is taken as a signed number: 32768 and above read no entry,
    // which also bounds a directory to 32767 entries.
    const SInt16 entryCount = SInt16(countField);
    unsigned seen = 0;
    for (SInt16 i = 0; i < entryCount && seen != kSeenAll && fork->error == noErr; ++i) {
        UInt16 tag = 0;
        if (!ReadUInt16(fork, &tag)) {
            break;
        }
        if (tag == kTagCompression && !(seen & kSeenCompression)) {
            seen |= kSeenCompression;
            ReadShortEntry(fork, out.compression);
        } else if (tag == kTagPhotometric && !(seen & kSeenPhotometric)) {
            seen |= kSeenPhotometric;
            ReadShortEntry(fork, out.photometric);
        } else if (tag == kTagResolutionUnit && !(seen & kSeenResolutionUnit)) {
            seen |= kSeenResolutionUnit;
            ReadShortEntry(fork, out.resolutionUnit);
        } else if (tag == kTagYResolution && !(seen & kSeenYResolution)) {
            seen |= kSeenYResolution;
            UInt16 type = 0;
            UInt32 count = 0;
            if (ReadUInt16(fork, &type) && ReadUInt32(fork, &count)) {
                ReadUInt32(fork, rationalOffset);
            }
        } else {
            SkipBytes(fork, kEntryBytesAfterTag);  // unknown, private or repeated tag
        }
    }
    return fork->error == noErr && (seen & kSeenYResolution);
}

// The YResolution RATIONAL: numerator and denominator, 32 bits each.
void ReadRational(TIFFFork* fork, UInt32 offset, const TIFFFields& out)
{
    UInt32 numerator = 0, denominator = 0;
    if (!MoveTo(fork, offset, kRationalBytes)) {
        return;
    }
    if (ReadUInt32(fork, &numerator)) {
        *out.resolutionNumerator = SInt32(numerator);
    }
    if (ReadUInt32(fork, &denominator)) {
        *out.resolutionDenominator = SInt32(denominator);
    }
}

}  // namespace

OSErr MyParseTIFF(PictureFileRef file, short* photometric, long* resolutionNumerator,
                  long* resolutionDenominator, short* resolutionUnit, short* compression)
{
    *photometric = -1;
    *resolutionNumerator = -1;
    *resolutionDenominator = -1;
    *resolutionUnit = -1;
    *compression = -1;
    const TIFFFields out{photometric, resolutionNumerator, resolutionDenominator, resolutionUnit,
                         compression};

    TIFFFork fork;
    if (OSErr err = OpenTIFFFork(file, &fork); err != noErr) {
        return err;
    }
    // The RATIONAL is read through the same fork: closing and opening the
    // file again in between would only cost system calls and let another
    // file take the path between the two reads.
    UInt32 directoryOffset = 0, rationalOffset = 0;
    if (ReadTIFFHeader(&fork, &directoryOffset) &&
        ScanFirstDirectory(&fork, directoryOffset, out, &rationalOffset)) {
        ReadRational(&fork, rationalOffset, out);
    }
    return CloseTIFFFork(&fork);
}
