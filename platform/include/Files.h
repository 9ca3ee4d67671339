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

#include <cstddef>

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
    fsWrPerm = 0x02,      // write; reads are answered too unless the file is unreadable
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

// ---- Classic file records (FSSpec), in the 68K alignment of Mac OS ---------
#pragma pack(push, 2)

// A file or folder as (volume, parent folder, name). The name is a Str63 in
// Mac Roman, or UTF-8 for a name Mac Roman cannot spell, with '/' where the
// POSIX name has ':'. See platform/HFSPaths.h for the naming rules.
struct FSSpec {
    SInt16 vRefNum;
    SInt32 parID;
    Str63 name;
};
typedef FSSpec* FSSpecPtr;

// Finder information of a file.
struct FInfo {
    OSType fdType;
    OSType fdCreator;
    UInt16 fdFlags;
    Point fdLocation;
    SInt16 fdFldr;
};

struct FXInfo {
    SInt16 fdIconID;
    SInt16 fdReserved[3];
    SInt8 fdScript;
    SInt8 fdXFlags;
    SInt16 fdComment;
    SInt32 fdPutAway;
};

// Finder information of a folder.
struct DInfo {
    Rect frRect;
    UInt16 frFlags;
    Point frLocation;
    SInt16 frView;
};

struct DXInfo {
    Point frScroll;
    SInt32 frOpenChain;
    SInt8 frScript;
    SInt8 frXFlags;
    SInt16 frComment;
    SInt32 frPutAway;
};

struct UTCDateTime {
    UInt16 highSeconds;
    UInt32 lowSeconds;
    UInt16 fraction;
};

#pragma pack(pop)

static_assert(sizeof(FSSpec) == 70);
static_assert(offsetof(FSSpec, vRefNum) == 0 && offsetof(FSSpec, parID) == 2 &&
              offsetof(FSSpec, name) == 6);
static_assert(sizeof(FInfo) == 16);
static_assert(offsetof(FInfo, fdType) == 0 && offsetof(FInfo, fdCreator) == 4 &&
              offsetof(FInfo, fdFlags) == 8 && offsetof(FInfo, fdLocation) == 10 &&
              offsetof(FInfo, fdFldr) == 14);
static_assert(sizeof(FXInfo) == 16 && sizeof(DInfo) == 16 && sizeof(DXInfo) == 16);
static_assert(sizeof(UTCDateTime) == 8);

// Directory ids of every volume: the root folder, and the "parent" of the
// root that a volume's own FSSpec names.
enum : SInt32 {
    fsRtParID = 1,
    fsRtDirID = 2,
};

// Finder flags (FInfo.fdFlags).
enum : UInt16 {
    kIsOnDesk = 0x0001,
    kHasCustomIcon = 0x0400,
    kIsStationery = 0x0800,
    kNameLocked = 0x1000,
    kHasBundle = 0x2000,
    kIsInvisible = 0x4000,
    kIsAlias = 0x8000,
};

// ---- Catalog information -------------------------------------------------

enum : FSCatalogInfoBitmap {
    kFSCatInfoNone = 0x00000000,
    kFSCatInfoTextEncoding = 0x00000001,
    kFSCatInfoNodeFlags = 0x00000002,
    kFSCatInfoVolume = 0x00000004,
    kFSCatInfoParentDirID = 0x00000008,
    kFSCatInfoNodeID = 0x00000010,
    kFSCatInfoCreateDate = 0x00000020,
    kFSCatInfoContentMod = 0x00000040,
    kFSCatInfoAttrMod = 0x00000080,
    kFSCatInfoAccessDate = 0x00000100,
    kFSCatInfoBackupDate = 0x00000200,
    kFSCatInfoPermissions = 0x00000400,
    kFSCatInfoFinderInfo = 0x00000800,
    kFSCatInfoFinderXInfo = 0x00001000,
    kFSCatInfoValence = 0x00002000,
    kFSCatInfoDataSizes = 0x00004000,
    kFSCatInfoRsrcSizes = 0x00008000,
    kFSCatInfoSharingFlags = 0x00010000,
    kFSCatInfoUserPrivs = 0x00020000,
};

// FSCatalogInfo.nodeFlags
enum : UInt16 {
    kFSNodeLockedMask = 0x0001,
    kFSNodeIsDirectoryMask = 0x0010,
};

struct FSCatalogInfo {
    UInt16 nodeFlags;
    SInt16 volume;
    UInt32 parentDirID;
    UInt32 nodeID;
    UInt8 sharingFlags;
    UInt8 userPrivileges;
    UInt8 reserved1;
    UInt8 reserved2;
    UTCDateTime createDate;
    UTCDateTime contentModDate;
    UTCDateTime attributeModDate;
    UTCDateTime accessDate;
    UTCDateTime backupDate;
    UInt32 permissions[4];
    UInt8 finderInfo[16];     // FInfo of a file, DInfo of a folder
    UInt8 extFinderInfo[16];  // FXInfo / DXInfo
    UInt64 dataLogicalSize;
    UInt64 dataPhysicalSize;
    UInt64 rsrcLogicalSize;
    UInt64 rsrcPhysicalSize;
    UInt32 valence;
    TextEncoding textEncodingHint;
};

// The parameter block of PBGetCatInfoSync, for a file (hFileInfo) or a
// folder (dirInfo). Only the fields that calls here read or write are
// meaningful; the queue fields are carried for source compatibility.
struct HFileInfo {
    void* qLink;
    SInt16 qType;
    SInt16 ioTrap;
    Ptr ioCmdAddr;
    void* ioCompletion;
    OSErr ioResult;
    StringPtr ioNamePtr;  // in: name or partial path; out: the item's name
    SInt16 ioVRefNum;     // in/out: volume
    SInt16 ioFRefNum;
    SInt8 ioFVersNum;
    SInt8 filler1;
    SInt16
        ioFDirIndex;  // 0: by name; > 0: the nth item of the folder; < 0: the folder ioDirID itself
    SInt8 ioFlAttrib;  // 0x10 for a folder
    SInt8 ioACUser;
    FInfo ioFlFndrInfo;
    SInt32 ioDirID;  // in: the folder; out: a folder's own id
    UInt16 ioFlStBlk;
    SInt32 ioFlLgLen;  // data fork length (saturated at 0x7FFFFFFF)
    SInt32 ioFlPyLen;
    UInt16 ioFlRStBlk;
    SInt32 ioFlRLgLen;
    SInt32 ioFlRPyLen;
    UInt32 ioFlCrDat;  // seconds since 1 January 1904, local time
    UInt32 ioFlMdDat;
    UInt32 ioFlBkDat;
    FXInfo ioFlXFndrInfo;
    SInt32 ioFlParID;  // out: the parent folder
    SInt32 ioFlClpSiz;
};

struct DirInfo {
    void* qLink;
    SInt16 qType;
    SInt16 ioTrap;
    Ptr ioCmdAddr;
    void* ioCompletion;
    OSErr ioResult;
    StringPtr ioNamePtr;
    SInt16 ioVRefNum;
    SInt16 ioFRefNum;
    SInt8 ioFVersNum;
    SInt8 filler1;
    SInt16 ioFDirIndex;
    SInt8 ioFlAttrib;
    SInt8 ioACUser;
    DInfo ioDrUsrWds;
    SInt32 ioDrDirID;
    UInt16 ioDrNmFls;  // items in the folder
    SInt16 filler3[9];
    UInt32 ioDrCrDat;
    UInt32 ioDrMdDat;
    UInt32 ioDrBkDat;
    DXInfo ioDrFndrInfo;
    SInt32 ioDrParID;
};

union CInfoPBRec {
    HFileInfo hFileInfo;
    DirInfo dirInfo;
};
typedef CInfoPBRec* CInfoPBPtr;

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

// ---- FSSpec and FSRef ------------------------------------------------------

// FSRef of the item an FSSpec names; fnfErr when it does not exist.
OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef);
// An FSSpec from a volume, a folder and a name or partial HFS path (a Str255;
// a full path "Volume:dir:name" ignores vRefNum and dirID; a leading colon
// makes the path relative to dirID). vRefNum 0 is the root volume, dirID 0
// its root folder. fnfErr with *spec filled in when only the item itself is
// missing; dirNFErr when a folder on the way is; nsvErr for an unknown volume.
OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, FSSpec* spec);
// whichInfo may combine kFSCatInfoTextEncoding, NodeFlags, Volume,
// ParentDirID, NodeID, ContentMod, FinderInfo, FinderXInfo, DataSizes,
// RsrcSizes, Valence and Permissions; other bits give errFSBadInfoBitmap.
OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, FSSpec* fsSpec, FSRef* parentRef);
OSErr PBGetCatInfoSync(CInfoPBPtr paramBlock);

// Finder type and creator: what the file system keeps for the file (set by
// FSpSetFInfo), else a type from the file's kind ('APPL' for a desktop entry
// or an executable; 'TIFF', 'EPSF', 'JPEG', '8BPS', 'PNGf', 'GIFf' for
// pictures, told by their bytes, then by their extension) and creator '????'.
// Folders are no files: fnfErr.
OSErr FSpGetFInfo(const FSSpec* spec, FInfo* fndrInfo);
// Keeps the Finder info in the file's extended attributes; wrgVolTypErr where
// the file system keeps none.
OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* fndrInfo);

// Opens the data fork of the file an FSSpec names (as FSOpenFork).
OSErr FSpOpenDF(const FSSpec* spec, SInt8 permission, FSIORefNum* refNum);
