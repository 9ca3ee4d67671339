// Groups whose operations the plug-in has not needed yet. Each table is
// bound and checked at set-up like every other; operations are appended here
// (or in a header of their own) as the plug-in comes to call them.
#pragma once

#include "XTTypes.h"

#define XT_EMPTY_GROUP(name)                                                                       \
    struct name##_group {                                                                          \
        xtgroupheader header;                                                                      \
    };                                                                                             \
    static_assert(sizeof(name##_group) == XTGROUPSIZE(0));                                         \
    extern const name##_group* name##_funchndl;

XT_EMPTY_GROUP(xtxtbox)
XT_EMPTY_GROUP(xtmaster)
XT_EMPTY_GROUP(xtpage)

#undef XT_EMPTY_GROUP

// The named service groups without operations of their own yet.
struct xtservice_group {
    xtgroupheader header;
};
static_assert(sizeof(xtservice_group) == XTGROUPSIZE(0));
