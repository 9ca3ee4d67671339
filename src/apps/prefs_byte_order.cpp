// A record written by a build of the other byte order, turned into this
// build's: the same fields, each integer's bytes reversed. The record is
// packed (68K alignment), so the integers are reached by their offsets.
#include "apps/PrefsByteOrder.h"

#include <algorithm>
#include <cstddef>

namespace {

void ReverseAt(unsigned char* record, size_t offset, size_t width)
{
    std::reverse(record + offset, record + offset + width);
}

void SwapSpecAt(unsigned char* record, size_t spec)
{
    ReverseAt(record, spec + offsetof(FSSpec, vRefNum), sizeof(SInt16));
    ReverseAt(record, spec + offsetof(FSSpec, parID), sizeof(SInt32));
}

}  // namespace

void SwapUserPrefsByteOrder(UserPrefs* prefs)
{
    unsigned char* record = reinterpret_cast<unsigned char*>(prefs);
    SwapSpecAt(record, offsetof(UserPrefs, openWithApp));
    const size_t info = offsetof(UserPrefs, openWithAppInfo);
    ReverseAt(record, info + offsetof(FInfo, fdType), sizeof(OSType));
    ReverseAt(record, info + offsetof(FInfo, fdCreator), sizeof(OSType));
    ReverseAt(record, info + offsetof(FInfo, fdFlags), sizeof(UInt16));
    ReverseAt(record, info + offsetof(FInfo, fdLocation) + offsetof(Point, v), sizeof(SInt16));
    ReverseAt(record, info + offsetof(FInfo, fdLocation) + offsetof(Point, h), sizeof(SInt16));
    ReverseAt(record, info + offsetof(FInfo, fdFldr), sizeof(SInt16));
    // Stale entries too: they are FSSpecs of the same writer.
    for (size_t i = 0; i < kPostAppListMax; ++i)
        SwapSpecAt(record, offsetof(UserPrefs, postAppList) + i * sizeof(FSSpec));
    ReverseAt(record, offsetof(UserPrefs, postAppCount), sizeof(SInt16));
    ReverseAt(record, offsetof(UserPrefs, dimensionUnits), sizeof(SInt32));
    for (size_t i = 0; i < 8; ++i)
        ReverseAt(record, offsetof(UserPrefs, prefsReserved) + i * sizeof(SInt32), sizeof(SInt32));
}
