#include "document/import/TiffClient.h"

#include <algorithm>
#include <cstdio>

namespace xthost::import {

namespace {

tmsize_t ReadRange(thandle_t handle, void* buffer, tmsize_t count)
{
    auto* range = static_cast<TIFFByteRange*>(handle);
    if (count <= 0 || range->position >= range->size)
        return 0;
    std::uint64_t wanted =
        std::min<std::uint64_t>(std::uint64_t(count), range->size - range->position);
    std::size_t got = range->file->readInto(range->start + range->position, std::size_t(wanted),
                                            static_cast<unsigned char*>(buffer));
    range->position += got;
    return static_cast<tmsize_t>(got);
}

tmsize_t RefuseWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t SeekRange(thandle_t handle, toff_t offset, int whence)
{
    auto* range = static_cast<TIFFByteRange*>(handle);
    std::uint64_t base = whence == SEEK_CUR   ? range->position
                         : whence == SEEK_END ? range->size
                                              : 0;
    range->position = base + offset;  // a read past the end gives nothing
    return range->position;
}

int CloseRange(thandle_t) { return 0; }
toff_t SizeOfRange(thandle_t handle) { return static_cast<TIFFByteRange*>(handle)->size; }
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

}  // namespace

TIFF* OpenTIFFRange(TIFFByteRange* range, const char* name, TIFFOpenOptions* options)
{
    // "m": never map; a mapped file that another program cuts short while
    // it is read kills the reader with SIGBUS, a read only comes up short.
    return TIFFClientOpenExt(name, "rm", range, ReadRange, RefuseWrite, SeekRange, CloseRange,
                             SizeOfRange, NoMap, NoUnmap, options);
}

}  // namespace xthost::import
