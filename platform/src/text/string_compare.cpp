#include <algorithm>

#include "TextUtils.h"
#include "platform/MacRoman.h"

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

// Primary ordering: the letters without regard to case, then the length.
int ComparePrimary(ConstStr255Param a, ConstStr255Param b)
{
    int common = std::min(a[0], b[0]);
    for (int i = 1; i <= common; ++i)
        if (int diff = int(macsys::MacRomanFoldCase(a[i])) - int(macsys::MacRomanFoldCase(b[i])))
            return Sign(diff);
    return Sign(int(a[0]) - int(b[0]));
}

}  // namespace

SInt16 CompareString(ConstStr255Param a, ConstStr255Param b, Handle)
{
    if (a == nullptr || b == nullptr)
        return SInt16(Sign(int(a != nullptr) - int(b != nullptr)));
    if (int primary = ComparePrimary(a, b))
        return SInt16(primary);
    // Equal but for case: the byte order of the texts decides.
    for (int i = 1; i <= a[0]; ++i)
        if (a[i] != b[i])
            return SInt16(Sign(int(a[i]) - int(b[i])));
    return 0;
}
