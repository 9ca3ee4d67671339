// The body of FSOpenFork, for the calls that open a fork on the way
// (FSpOpenDF) without being counted twice by fault injection.
#pragma once

#include <Files.h>

namespace macsys::files {

OSErr OpenDataFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName,
                   SInt8 permissions, FSIORefNum* forkRefNum);

}  // namespace macsys::files
