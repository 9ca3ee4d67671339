// The private layout of this layer's alias records.
#pragma once

#include <Files.h>

#include <cstddef>

namespace macsys {

// Resolves the bytes of an alias record (the whole record, head included).
// noErr with *target set; fnfErr when the item is gone; paramErr when the
// bytes are no alias record of ours.
OSErr ResolveAliasData(const UInt8* data, std::size_t size, FSRef* target, bool* byPath);

}  // namespace macsys
