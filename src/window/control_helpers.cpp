#include "XTBuildSwitches.h"
#include "window/ControlHelpers.h"

XTMetalistRef ReusedMetalist(XTMetalistRef existing)
{
    if (existing != nullptr) {
        XTMetalistClear(existing);
        return existing;
    }
    XTMetalistRef fresh = nullptr;
    XTMetalistNew(&fresh);
    return fresh;
}

// Generation 7 sets texts directly and has no picture buttons.
#if XT_METALISTS
void SetOneMetalistTextField(SInt32 item, ConstStr255Param text, SInt16 flags)
{
    XTMetalistRef existing = nullptr;
    XTTextGetMetalist(item, &existing);
    XTMetalistRef metalist = ReusedMetalist(existing);
    QXStringRef string = nullptr;
    XTCreateStringFromStr255(text, 0, text[0], &string);
    XTMetalistAddText(metalist, kXTMetalistContentKey, 1, SInt32(flags), 0, string);
    XTTextSetMetalist(item, metalist);
    if (string != nullptr)
        XTDisposeString(string);
}

void SetOnePCBItemPictureMetalist(SInt32 item, SInt16 picture)
{
    XTMetalistRef existing = nullptr;
    XTPictureButtonGetMetalist(item, &existing, 0);
    XTMetalistRef metalist = ReusedMetalist(existing);
    XTMetalistAddPicture(metalist, kXTMetalistContentKey, 0, picture, 0);
    XTPictureButtonSetMetalist(item, metalist, 0);
}
#endif

// Rows count from 0.
void MyEmptyPopUp(SInt32 item)
{
    XTListSetRedraw(item, 0);
    SInt32 count = 0;
    XTListGetRowCount(item, &count);
    // Deleting from the end keeps the remaining indices valid: three rows go as 2, 1, 0.
    for (SInt32 row = count - 1; row >= 0; --row)
        XTListDeleteRow(item, row);
    XTListSetRedraw(item, 1);
}

void DisableAllPopUpRows(SInt32 item)
{
    XTListSetRedraw(item, 0);
    SInt32 count = 0;
    XTListGetRowCount(item, &count);
    for (SInt32 row = 0; row < count; ++row)
        XTListSetRowEnabled(item, row, false);
    XTListSetRedraw(item, 1);
}

// The wider result lets -32768 become 32768, which SInt16 cannot hold.
SInt32 myabs(SInt16 value) { return value < 0 ? -SInt32(value) : SInt32(value); }
