// The loadable module's own translation unit. The plug-in's code comes from
// the build's static library (linked whole); this unit only makes sure the
// entry point is part of the module.
#include "core/Registration.h"

[[maybe_unused]] static auto* const kEntryPoint = &XTActivateCallback;
