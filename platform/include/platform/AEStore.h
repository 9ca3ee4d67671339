// Linux-only helpers of the Apple Event Manager: the count of live
// descriptors, and the coercions between the file descriptor types.
#pragma once

#include <AEDataModel.h>

#include <cstddef>
#include <vector>

namespace macsys {

// Descriptors whose data has not been disposed of (lists and records count
// once, with each item they hold).
std::size_t LiveAEDescCount();

// The data of a plain descriptor of `from` as type `to`: the same bytes for
// the same type or typeWildCard; typeFSRef, typeFSS and typeFileURL of an
// existing item into one another, typeAlias into any of them. False (and
// *out untouched) when there is no such coercion or the item is gone.
bool CoerceDescData(DescType from, const std::vector<UInt8>& data, DescType to,
                    std::vector<UInt8>* out);

}  // namespace macsys
