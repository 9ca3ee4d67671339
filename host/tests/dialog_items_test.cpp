// The dialog items: what each item operation makes an item show, its
// history of changes, and what the getters read back.
#include "DialogTest.h"

namespace {

// ---------------------------------------------------------------------------
// Item operations: what each one makes the item show, and its history

struct OperationCase {
    const char* name;
    std::function<void()> operations;  // at initialisation
    SInt32 item;
    const char* line;  // the item's line of the text snapshot
    Strings history;   // "operation: detail", in order
};

const OperationCase kOperationCases[] = {
    {"Hidden",
     [] { XTSetItemState(2, kXDItemHidden); },
     2,
     "    2 static text     \"Label\"  hidden",
     {"XTSetItemState: hidden"}},
    {"DisabledThenEnabled",
     [] {
         XTSetItemState(5, kXDItemDisabled);
         XTSetItemState(5, kXDItemEnabled);
     },
     5,
     "    5 check box       \"Check\"  enabled, [ ]",
     {"XTSetItemState: disabled", "XTSetItemState: enabled"}},
    {"StyleAndBackColour",
     [] {
         XTTextSetStyle(2, 264);
         XTTextSetBackColor(2, &kYellow);
     },
     2,
     "    2 static text     \"Label\"  enabled, style 264, on FFFF FFFF 0000",
     {"XTTextSetStyle: style 264", "XTTextSetBackColor: back colour FFFF FFFF 0000"}},
    {"MetalistTextTwiceShowsTheSecond",
     [] {
         SetText(2, "First", 128);
         XTMetalistRef first = nullptr;
         XTTextGetMetalist(2, &first);
         SetText(2, "Caf\x8E", 1);
         XTMetalistRef second = nullptr;
         XTTextGetMetalist(2, &second);
         EXPECT_EQ(first, second);  // the item's metalist is reused
     },
     2,
     "    2 static text     \"Café\"  enabled, label \"Label\", flags 1",
     {"XTTextSetMetalist: text \"First\" flags 128", "XTTextSetMetalist: text \"Café\" flags 1"}},
    {"EmptyText",
     [] { SetText(2, "", 0); },
     2,
     "    2 static text     \"\"  enabled, label \"Label\"",
     {"XTTextSetMetalist: text \"\""}},
    {"PictureButtonPicture",
     [] { SetPicture(9, 11); },
     9,
     "    9 picture button  \"\"  enabled, picture 11",
     {"XTPictureButtonSetMetalist: picture 11"}},
    {"PictureButtonOptions",
     [] { XTPictureButtonSetOptions(9, 0, 0x80082, 0); },
     9,
     "    9 picture button  \"\"  enabled, picture 10",
     {"XTPictureButtonSetOptions: options 0x80082"}},
    {"MenuRowsSeparatorAndChosenRow",
     [] {
         XTListSetMenu(4, 0, 600);
         XTListInsertSeparator(4, 1, 0);
         XTListSetSelectedRow(4, 2);
     },
     4,
     "    4 pop-up          \"B\"  enabled, rows: \"A\" | - | *\"B\"",
     {"XTListSetMenu: rows of menu 600 (2)", "XTListInsertSeparator: separator at row 1",
      "XTListSetSelectedRow: chosen row 2"}},
    {"AppendAndInsertAtTop",
     [] {
         SInt32 row = -7;
         XTListInsertRow(4, kXDListAppend, &row);
         EXPECT_EQ(row, 3);
         QXStringRef gamma = HostString("Gamma");
         XTListSetRowText(4, row, gamma);
         XTDisposeString(gamma);
         XTListInsertRow(4, kXDListAtTop, nullptr);
         QXStringRef zero = HostString("Zero");
         XTListSetRowText(4, 0, zero);
         XTDisposeString(zero);
     },
     4,
     "    4 pop-up          \"\"  enabled, rows: \"Zero\" | \"Alpha\" | - | \"Beta\" | "
     "\"Gamma\"",
     {"XTListInsertRow: row inserted at 3", "XTListSetRowText: row 3 text \"Gamma\"",
      "XTListInsertRow: row inserted at 0", "XTListSetRowText: row 0 text \"Zero\""}},
    {"InsertingKeepsTheChosenRow",
     [] {
         XTListSetSelectedRow(4, 2);
         XTListInsertRow(4, 0, nullptr);
     },
     4,
     "    4 pop-up          \"Beta\"  enabled, rows: \"\" | \"Alpha\" | - | *\"Beta\"",
     {"XTListSetSelectedRow: chosen row 2", "XTListInsertRow: row inserted at 0"}},
    {"DeletingTheChosenRowChoosesNone",
     [] {
         XTListSetSelectedRow(4, 2);
         XTListDeleteRow(4, 2);
     },
     4,
     "    4 pop-up          \"\"  enabled, rows: \"Alpha\" | -",
     {"XTListSetSelectedRow: chosen row 2", "XTListDeleteRow: row 2 deleted"}},
    {"RowDisabledAndRedraw",
     [] {
         XTListSetRedraw(4, false);
         XTListSetRowEnabled(4, 0, false);
         XTListSetRedraw(4, true);
     },
     4,
     "    4 pop-up          \"\"  enabled, rows: \"Alpha\" (disabled) | - | \"Beta\"",
     {"XTListSetRedraw: drawing suspended", "XTListSetRowEnabled: row 0 disabled",
      "XTListSetRedraw: drawing resumed"}},
    {"ListOptions",
     [] { XTListSetOptions(4, -1, kXDListPopUpMenu, 0); },
     4,
     "    4 pop-up          \"\"  enabled, rows: \"Alpha\" | - | \"Beta\"",
     {"XTListSetOptions: menu width -1 options 0x80000000"}},
    {"ButtonOptionsAndTitle",
     [] {
         XTButtonSetOptions(3, kXDButtonBevel, kXDButtonDefault);
         QXStringRef title = HostString("Varnoscope\xC9");
         XTButtonSetTitle(3, title);
         XTDisposeString(title);
     },
     3,
     "    3 push button     \"Varnoscope…\"  enabled, label \"Nested\", default",
     {"XTButtonSetOptions: look 2 kind 1", "XTButtonSetTitle: title \"Varnoscope…\""}},
    // Generation 7's setters take length-prefixed Mac Roman texts.
    {"LengthPrefixedTextInPlaceOfTheMetalistText",
     [] {
         SetText(2, "First", 128);
         XTTextSetText(2, reinterpret_cast<const unsigned char*>("\x04"
                                                                 "Caf\x8E"));
     },
     2,
     "    2 static text     \"Caf\u00E9\"  enabled, label \"Label\"",
     {"XTTextSetMetalist: text \"First\" flags 128", "XTTextSetText: text \"Caf\u00E9\""}},
    {"LengthPrefixedRowText",
     [] {
         XTListSetRowText(4, 2,
                          reinterpret_cast<const unsigned char*>("\x05"
                                                                 "Gamma"));
     },
     4,
     "    4 pop-up          \"\"  enabled, rows: \"Alpha\" | - | \"Gamma\"",
     {"XTListSetRowText: row 2 text \"Gamma\""}},
    {"LengthPrefixedTitle",
     [] {
         XTButtonSetTitle(3, reinterpret_cast<const unsigned char*>("\x04"
                                                                    "\x86"
                                                                    "ber"));
     },
     3,
     "    3 push button     \"\u00DCber\"  enabled, label \"Nested\"",
     {"XTButtonSetTitle: title \"\u00DCber\""}},
    {"RadioGroupSelection",
     [] {
         XTButtonGroupRadios(6, 7, 1);
         XTButtonSelectRadio(6);
         XTButtonSelectRadio(7);
     },
     6,
     "    6 radio button    \"One\"  enabled, ( )",
     {"XTButtonGroupRadios: group 1", "XTButtonSelectRadio: on",
      "XTButtonSelectRadio: off (item 7 on)"}},
    {"CheckBoxValueAndOptions",
     [] {
         XTButtonSetCheckBoxOptions(5, 2);
         XTButtonSetValue(5, 1);
     },
     5,
     "    5 check box       \"Check\"  enabled, [x]",
     {"XTButtonSetCheckBoxOptions: options 2", "XTButtonSetValue: value 1"}},
    {"ImageItemOptions",
     [] { XTImageItemSetOptions(8, 324, 0, 0); },
     8,
     "    8 image item      \"\"  enabled, clickable",
     {"XTImageItemSetOptions: options 324"}},
    {"ItemOption",
     [] { XTSetItemOption(2, 0, 0); },
     2,
     "    2 static text     \"Label\"  enabled",
     {"XTSetItemOption: option 0 = 0"}},
};

class OperationTest : public DialogTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(OperationTest, ItemShowsWhatTheCallsSet)
{
    main_.onInit = GetParam().operations;
    std::string line;
    Strings history;
    driver_.on(500, [&](DialogSession& window) {
        line = ItemLine(window.snapshotText(), GetParam().item);
        for (const auto& change : window.item(GetParam().item)->history)
            history.push_back(std::string(change.operation) + ": " + change.detail);
        window.close();
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(line, GetParam().line);
    EXPECT_EQ(history, GetParam().history);
}

INSTANTIATE_TEST_SUITE_P(Operations, OperationTest, ::testing::ValuesIn(kOperationCases),
                         zptest::CaseName());

// A window kept open over many changes keeps only an item's last changes.
TEST_F(DialogTest, AnItemKeepsItsLastChanges)
{
    constexpr int kChanges = 10'000;
    main_.onInit = [] {
        for (int option = 1; option <= kChanges; ++option)
            XTSetItemOption(2, option, 0);
    };
    std::vector<xthost::ItemChange> history;
    driver_.on(500, [&](DialogSession& window) {
        history = window.item(2)->history;
        window.close();
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_GE(history.size(), xthost::DialogItem::kHistory);
    EXPECT_LE(history.size(), 2 * xthost::DialogItem::kHistory);
    EXPECT_EQ(history.back().detail, "option " + std::to_string(kChanges) + " = 0");
    EXPECT_EQ(history.front().detail,
              "option " + std::to_string(kChanges - int(history.size()) + 1) + " = 0")
        << "the last changes, in order";
}

TEST_F(DialogTest, GettersReadWhatTheItemsHold)
{
    main_.onInit = [] {
        XTButtonSetValue(5, 1);
        XTListSetSelectedRow(4, 2);
    };
    main_.onOpened = [] {
        SInt32 value = -5, count = -5, row = -5;
        EXPECT_EQ(XTButtonGetValue(5, &value), 0);
        EXPECT_EQ(value, 1);
        EXPECT_EQ(XTButtonGetValue(6, &value), 0);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(XTListGetRowCount(4, &count), 0);
        EXPECT_EQ(count, 3);
        EXPECT_EQ(XTListGetSelectedRow(4, &row), 0);
        EXPECT_EQ(row, 2);
        XTListSetSelectedRow(4, -1);
        XTListGetSelectedRow(4, &row);
        EXPECT_EQ(row, -1);
        Rect bounds = {}, portRect = {};
        EXPECT_EQ(XTGetItemBounds(8, &bounds), 0);
        EXPECT_EQ(XTGetItemPortRect(8, &portRect), 0);
        EXPECT_EQ(bounds.left, 220);
        EXPECT_EQ(bounds.bottom, 74);
        EXPECT_EQ(portRect.right, 284);
        XTMetalistRef none = reinterpret_cast<XTMetalistRef>(1);
        EXPECT_EQ(XTTextGetMetalist(2, &none), 0);
        EXPECT_EQ(none, nullptr);  // no metalist until one is given
    };
    EXPECT_EQ(Run(), 0);
}

}  // namespace
