// The Core Foundation subset of the system-services layer. One header per
// type, as on Mac OS; this umbrella includes them all.
#pragma once

#include "CFBase.h"
#include "CFString.h"
#include "CFURL.h"
