// Linux-only helpers of the Apple Event Manager: the count of live
// descriptors, and the coercions between the file descriptor types.
#pragma once

#include <AEDataModel.h>
#include <AppleEvents.h>

#include <cstddef>
#include <string>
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

// What the last reveal event given to AESend held, for tests: the send
// mode, and the descriptor type and items of its direct object and of its
// selection parameter ('fsel'; the types of a list's items). All empty
// before the first, and after ForgetSentRevealEvent.
struct SentRevealEvent {
    AESendMode mode = 0;
    DescType directType = 0;
    std::vector<std::string> direct;
    DescType selectionType = 0;
    std::vector<DescType> selectionItemTypes;
    std::vector<std::string> selection;
};
const SentRevealEvent& LastSentRevealEvent();
void ForgetSentRevealEvent();

}  // namespace macsys
