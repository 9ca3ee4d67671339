// The processes the Process Manager knows, by serial number.
#pragma once

#include <Processes.h>

namespace macsys {

enum class KnownProcess { none, self, fileManager };

// The serial numbers handed out for the two known processes.
inline constexpr ProcessSerialNumber kSelfPSN{0, 0x00010001};
inline constexpr ProcessSerialNumber kFileManagerPSN{0, 0x00010002};

// Whether the file manager's process is there: while the desktop has a
// file manager to take its requests.
bool FileManagerRuns();

// Which process a serial number names ({0, kCurrentProcess} is this one);
// the file manager's number names none while it is not there.
KnownProcess ProcessOf(const ProcessSerialNumber& psn);

}  // namespace macsys
