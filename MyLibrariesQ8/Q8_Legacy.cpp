#include "Q8_Legacy.h"
#include "XTBuildSwitches.h"

// Generation 7's host takes these texts as length-prefixed strings: that
// build has no setters of its own.
#if XT_HOST_STRINGS

// Runs `operation` with a host string of `text`; leaves the control
// untouched when the host cannot make the string.
template <class Operation>
static void WithHostString(ConstStr255Param text, Operation operation)
{
    QXStringRef string = nullptr;
    if (XTCreateStringFromStr255(text, 0, text[0], &string) == 0 && string != nullptr)
        operation(string);
    if (string != nullptr)
        XTDisposeString(string);
}

void xd_lst_setrowtext(long control, long row, ConstStr255Param text)
{
    WithHostString(text, [&](QXStringRef string) {
        XTListSetRowText(static_cast<SInt32>(control), static_cast<SInt32>(row), string);
    });
}

void xd_btn_settext(long control, ConstStr255Param text)
{
    WithHostString(
        text, [&](QXStringRef string) { XTButtonSetTitle(static_cast<SInt32>(control), string); });
}

void xmenu_AppendMenuItem(MenuRef menu, UInt16 itemID, ConstStr255Param text)
{
    WithHostString(text, [&](QXStringRef string) { XTMenuAppendItem(menu, itemID, string); });
}
#endif
