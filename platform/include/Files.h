// File Manager: the Mac OS (Carbon, 10.5-era) calls over POSIX files.
//
// - An FSRef names a file object by its path and its identity (device, inode
//   and, where the file system keeps one, birth time). It stays valid while
//   that object exists at that path; once the object is removed, replaced or
//   moved away the FSRef is stale and every call given it fails with fnfErr.
//   (A Mac OS FSRef follows a moved file; this one does not.)
// - Forks: only the data fork exists (FSGetDataForkName gives its empty
//   name). Reference numbers are small positive numbers that are not reused
//   until many other forks have been opened, so a closed one fails -51.
// - Reads are served from a small per-file block cache, so that many 2- and
//   4-byte reads cost a few system calls; writes go straight to the file and
//   keep the cache coherent within this process. A file changed by another
//   process while this one holds it open may be seen as it was at open.
// - Every failure of the system is turned into its OSErr by one table
//   (errno -> OSErr); see platform/src/files/ErrnoMap.cpp.
//
// Linux-only helpers (POSIX paths, HFS paths, counters) are in
// platform/include/platform/.
#pragma once

#include <MacTypes.h>

// File Manager result codes.
enum : OSErr {
    dirFulErr = -33,
    dskFulErr = -34,
    nsvErr = -35,
    ioErr = -36,
    bdNamErr = -37,
    fnOpnErr = -38,
    eofErr = -39,
    posErr = -40,
    mFulErr = -41,
    tmfoErr = -42,
    fnfErr = -43,
    wPrErr = -44,
    fLckdErr = -45,
    vLckdErr = -46,
    fBsyErr = -47,
    dupFNErr = -48,
    opWrErr = -49,
    rfNumErr = -51,
    gfpErr = -52,
    volOffLinErr = -53,
    permErr = -54,
    volOnLinErr = -55,
    nsDrvErr = -56,
    noMacDskErr = -57,
    extFSErr = -58,
    fsRnErr = -59,
    badMDBErr = -60,
    wrPermErr = -61,
    dirNFErr = -120,
    tmwdoErr = -121,
    badMovErr = -122,
    wrgVolTypErr = -123,
    volGoneErr = -124,
    fidNotFound = -1300,
    fidExists = -1301,
    notAFileErr = -1302,
    diffVolErr = -1303,
    catChangedErr = -1304,
    errFSBadFSRef = -1401,
    errFSBadForkName = -1402,
    errFSBadBuffer = -1403,
    errFSBadForkRef = -1404,
    errFSBadInfoBitmap = -1405,
    errFSMissingCatInfo = -1406,
    errFSNotAFolder = -1407,
    errFSForkNotFound = -1409,
    errFSNameTooLong = -1410,
    errFSMissingName = -1411,
    errFSBadPosMode = -1412,
    errFSBadAllocFlags = -1413,
    errFSNoMoreItems = -1417,
    errFSQuotaExceeded = -1425,
    pathTooLongErr = -2110,
    afpAccessDenied = -5000,
};

// Open permissions (FSOpenFork, FSpOpenDF).
enum : SInt8 {
    fsCurPerm = 0x00,     // read/write if allowed, else read-only
    fsRdPerm = 0x01,      // read only
    fsWrPerm = 0x02,      // write (reads are allowed too, see FSRead)
    fsRdWrPerm = 0x03,    // read and exclusive write
    fsRdWrShPerm = 0x04,  // read and shared write
};

// Positioning modes (SetFPos).
enum : UInt16 {
    fsAtMark = 0,
    fsFromStart = 1,
    fsFromLEOF = 2,
    fsFromMark = 3,
};

typedef UInt32 ByteCount;
typedef UInt32 ItemCount;
typedef UInt32 FSCatalogInfoBitmap;

// An opaque file reference, 80 bytes, passed by value.
struct FSRef {
    UInt8 hidden[80];
};
typedef FSRef* FSRefPtr;
static_assert(sizeof(FSRef) == 80);

// A Unicode name of up to 255 UTF-16 units (fork names, catalog names).
struct HFSUniStr255 {
    UInt16 length;
    UniChar unicode[255];
};
static_assert(sizeof(HFSUniStr255) == 512);

// A classic file specification: volume, parent directory and name, with the
// 68K alignment of the Mac OS (no padding: 70 bytes).
#pragma pack(push, 2)
struct FSSpec {
    SInt16 vRefNum;
    SInt32 parID;
    Str63 name;
};
#pragma pack(pop)
typedef FSSpec* FSSpecPtr;
static_assert(sizeof(FSSpec) == 70 && offsetof(FSSpec, parID) == 2 && offsetof(FSSpec, name) == 6);

// Finder information of a file: type, creator, flags, icon location, folder.
struct FInfo {
    OSType fdType;
    OSType fdCreator;
    UInt16 fdFlags;
    Point fdLocation;
    SInt16 fdFldr;
};
static_assert(sizeof(FInfo) == 16 && offsetof(FInfo, fdFlags) == 8 &&
              offsetof(FInfo, fdLocation) == 10 && offsetof(FInfo, fdFldr) == 14);

// Data fork: name and I/O.
OSErr FSGetDataForkName(HFSUniStr255* dataForkName);
OSErr FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName,
                 SInt8 permissions, FSIORefNum* forkRefNum);
// Reads *count bytes at the mark. Past the end of file: the bytes that were
// there, *count set to their number, and eofErr.
OSErr FSRead(FSIORefNum refNum, long* count, void* buffPtr);
OSErr FSWrite(FSIORefNum refNum, long* count, const void* buffPtr);
// Moves the mark. Before the start: posErr, mark unchanged. Past the end of
// file: eofErr, mark at the end of file.
OSErr SetFPos(FSIORefNum refNum, short posMode, long posOff);
OSErr GetFPos(FSIORefNum refNum, long* filePos);
OSErr GetEOF(FSIORefNum refNum, long* logEOF);
OSErr SetEOF(FSIORefNum refNum, long logEOF);
OSErr FSClose(FSIORefNum refNum);
OSErr FSCloseFork(FSIORefNum forkRefNum);

// POSIX paths (UTF-8, NUL-terminated). FSPathMakeRef follows a symbolic link
// at the end of the path: the FSRef names the link's target.
OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory);
OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize);
