// Filling the picture window for one picture box.
#pragma once

// Shows the picture box G_INFO.boxID of spread G_INFO.spreadNumber (whose
// list G_SPREADBOXES holds): collects its picinfo record from scratch and
// writes every row, the position counter, the path and Open-With pop-ups,
// the picture kind's colour, the control states and the picture-usage
// button's title. The window's items must exist.
void HandleDisplayPictureInfo();
// Its two halves: the record collected and cleaned up, and then shown.
// Generation 7's opening message asks for the window between them.
void CollectShownPicture();
void ShowCollectedPicture();

// Shows MakeDimensionsText in the picture window's dimensions item (24).
void HandleDimensionsUnitsChange();
