// Memory Manager: relocatable blocks (handles) and non-relocatable blocks
// (pointers) on the C heap, with the Mac OS result codes.
//
// - A Handle points to a master pointer that points to the block. Blocks do
//   not move while locked: SetHandleSize that would have to move a locked
//   block fails with memFullErr; unlocked blocks may move on any resize.
// - Every call sets MemError(): noErr, or the failure (memFullErr when the
//   block cannot be had, memSCErr for a negative size, nilHandleErr for a
//   NULL handle, memWZErr for a handle that is not a live block).
// - Blocks larger than kMaxBlockSize are refused with memFullErr rather than
//   asked of the system.
// - Live handles and pointers are counted (platform/FaultInjection.h).
#pragma once

#include <MacTypes.h>

enum : OSErr {
    memROZErr = -99,
    memAdrErr = -110,
    memPurErr = -112,
    memAZErr = -113,
    memPCErr = -114,
    memBCErr = -115,
    memSCErr = -116,
    memLockedErr = -117,
};

// The largest block the Memory Manager hands out.
inline constexpr Size kMaxBlockSize = Size(1) << 30;

OSErr MemError(void);

Handle NewHandle(Size byteCount);
Handle NewHandleClear(Size byteCount);
Handle NewEmptyHandle(void);  // master pointer NULL, size 0
void DisposeHandle(Handle h);
Size GetHandleSize(Handle h);
void SetHandleSize(Handle h, Size newSize);
void HLock(Handle h);
void HUnlock(Handle h);
SInt8 HGetState(Handle h);  // 0x80 when locked
void HSetState(Handle h, SInt8 flags);
OSErr PtrToHand(const void* srcPtr, Handle* dstHndl, long size);
OSErr HandToHand(Handle* theHndl);

Ptr NewPtr(Size byteCount);
Ptr NewPtrClear(Size byteCount);
void DisposePtr(Ptr p);
Size GetPtrSize(Ptr p);

// Copies count bytes; the ranges may overlap.
void BlockMove(const void* srcPtr, void* destPtr, Size byteCount);
void BlockMoveData(const void* srcPtr, void* destPtr, Size byteCount);
