// The Open-With pop-up of the picture window (item 31): the picture's
// default application, the applications picked before, and a row that
// browses for another; and its check box (item 32).
#pragma once

#include "PluginGlobals.h"
#include "XTTypes.h"

// Rebuilds pop-up 31 for G_INFO and the picked applications.
void LoadOpenWithListPopUp();
// Keeps openWithApp, just chosen in the browse dialog, among the picked
// applications and shows it in the pop-up.
void UpdatePostAppList();
// Selects the row of the picked application named like openWithApp; none
// when there is none.
void SetPostAppListPopUpSelection();
// The user chose a row of pop-up 31.
void HandleOpenWithPopUpSelection();
