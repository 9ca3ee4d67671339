// The processes the Process Manager knows, by serial number.
#pragma once

#include <Processes.h>

namespace macsys
{

enum class KnownProcess { none, self, fileManager };

// The serial numbers handed out for the two known processes.
inline constexpr ProcessSerialNumber kSelfPSN{0, 0x00010001};
inline constexpr ProcessSerialNumber kFileManagerPSN{0, 0x00010002};

// Which process a serial number names ({0, kCurrentProcess} is this one).
KnownProcess ProcessOf(const ProcessSerialNumber& psn);

} // namespace macsys
