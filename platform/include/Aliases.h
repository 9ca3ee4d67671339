// Alias Manager: alias records of files and folders.
//
// An alias made here names its target by identity (the target's FSRef) and
// by path, so it resolves while the item is there and, once the item has
// been replaced at that path, to what is there now. Only absolute aliases
// are made: the fromFile of a relative alias is accepted and ignored. An
// alias can only be made of an item that exists (fnfErr otherwise).
//
// The record is a Memory Manager handle: DisposeHandle frees it.
#pragma once

#include <Files.h>
#include <MacMemory.h>

#pragma pack(push, 2)
// The public head of an alias record; the rest of the handle is private.
struct AliasRecord {
    OSType userType;   // free for the caller; 0 when made
    UInt16 aliasSize;  // bytes of the whole record
};
#pragma pack(pop)
static_assert(sizeof(AliasRecord) == 6);

typedef AliasRecord* AliasPtr;
typedef AliasPtr* AliasHandle;

OSErr NewAlias(const FSSpec* fromFile, const FSSpec* target, AliasHandle* alias);
OSErr FSNewAlias(const FSRef* fromFile, const FSRef* target, AliasHandle* inAlias);
// The item an alias names; *wasChanged is true when it was found by path
// rather than by identity. fnfErr when it is gone; paramErr for a handle
// that is no alias record of ours.
OSErr FSResolveAlias(const FSRef* fromFile, AliasHandle alias, FSRef* target, Boolean* wasChanged);
