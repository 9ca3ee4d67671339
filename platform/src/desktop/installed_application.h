// Whether a desktop entry is an installed application, with what told it.
#pragma once

#include <platform/DesktopEntry.h>

#include "desktop/file_stamps.h"

namespace macsys {

// IsInstalledApplication (platform/DesktopEntry.h); each path of a program
// it looked for goes into `noted` when given: an answer kept from it is
// outdated once a program appears, goes or changes mode there.
bool IsInstalledApplication(const DesktopEntry& entry, FileStamps* noted);

}  // namespace macsys
