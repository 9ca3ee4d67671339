// The picture window's controller and its globals.
#pragma once

#include "XTTypes.h"

extern Boolean G_ZORVANEDIALOGOPEN;

XTResult ZorvaneProWap(void* record);
