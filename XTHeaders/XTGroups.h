// All function groups of the host interface, their handles and their
// binding functions.
#pragma once

#include "XTBoxOps.h"
#include "XTCore.h"
#include "XTDialogOps.h"
#include "XTDrawOps.h"
#include "XTErrorFrameOps.h"
#include "XTFileOps.h"
#include "XTGroupList.h"
#include "XTLayoutOps.h"
#include "XTMeasureOps.h"
#include "XTMenuOps.h"
#include "XTOtherOps.h"
#include "XTPictureOps.h"
#include "XTResourceOps.h"
#include "XTScreenOps.h"
#include "XTStringOps.h"

// One binding function per layer group: asks the host for the group, checks
// that the table is large enough and that every operation is set. 0 on
// success, else an error (the handle is then null).
#define XT_DECLARE_SETUP(name, id) XTError setup_##name##_group();
XT_FOR_EACH_LAYER_GROUP(XT_DECLARE_SETUP)
#undef XT_DECLARE_SETUP

#define XT_DECLARE_NAMED(handle, type, id) extern const type* handle;
XT_FOR_EACH_NAMED_GROUP(XT_DECLARE_NAMED)
#undef XT_DECLARE_NAMED

// Binds every layer group in list order; the first failure is returned.
XTError setup_all_layer_groups();

// Checks a table the host handed out: at least `expectedSize` bytes (the
// group's xtgroupsize for the build's generation) and no unset operation in
// them.
bool xtgroupiscomplete(const void* table, size_t expectedSize);
