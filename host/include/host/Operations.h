// Every operation the host's function-group tables hold, one row each: the
// host function a table's slot names (XT_ENTRY's argument) and the name the
// call log records it under, the plug-in's name of the operation. A row's
// place in the list is the operation's number, by which the log counts its
// calls; XT_ENTRY looks the function up here when the table is compiled, so
// an operation that is not in the list does not build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace xthost {

struct OperationRow {
    std::string_view entry;  // the host function, as XT_ENTRY names it
    std::string_view name;   // the call log's name; empty: the operation records nothing
};

// The rows in the order of the files that define them; two slots that are
// one operation for the plug-in (a form taking a host string and one taking
// a length-prefixed string) share its name.
inline constexpr OperationRow kOperations[] = {
    // core_group
    {"CopyFunctionGroupOp", "copyFunctionGroup"},
    {"CheckInterface", "XTCheckInterface"},
    {"SetDefaultCallbackOption", "XTSetDefaultCallbackOption"},
    {"SetSetupCallback", "XTSetSetupCallback"},
    {"SetAddHooksCallback", "XTSetAddHooksCallback"},
    {"NewCallbackCodes", "XTNewCallbackCodes"},
    {"RegisterCallback", "XTRegisterCallback"},
    {"GetFunctionGroup", "XTGetFunctionGroup"},
    {"GetXTensionCallbackCode", "XTGetXTensionCallbackCode"},
    {"GetXTensionFunctionGroupID", "XTGetXTensionFunctionGroupID"},
    // layout_groups
    {"GetCurrentDocID", "XTGetCurrentDocID"},
    {"GetDocRef", "XTGetDocRef"},
    {"GetDocLayout", "XTGetDocLayout"},
    {"GetCurrentBox", "XTGetCurrentBox"},
    {"GetSpreadCount", "XTGetSpreadCount"},
    {"GetSpreadFirstBox", "XTGetSpreadFirstBox"},
    {"GetNextBox", "XTGetNextBox"},
    {"GetPreviousBox", "XTGetPreviousBox"},
    {"GetBoxSpreadNumber", "XTGetBoxSpreadNumber"},
    {"GetBoxExtraData", "XTGetBoxExtraData"},
    {"GetBoxExtraFlag", "XTGetBoxExtraFlag"},
    {"ReimportPicture", "reimportpic"},
    {"GoToBox", "XTGoToBox"},
    {"IsMasterDisplayed", "XTIsMasterDisplayed"},
    {"GetDisplayedPage", "XTGetDisplayedPage"},
    {"GotoMaster", "XTGotoMaster"},
    {"GoToPage", "XTGoToPage"},
    {"RefreshDisplay", "XTRefreshDisplay"},
    {"SetZeroOrigin", "XTSetZeroOrigin"},
    {"MousePage", "xtmousepage"},
    {"SetSpreadOrigin", "XTSetSprdOrigin"},
    {"GetBoxAtMouse", "XTGetBoxAtMouse"},
    // box_groups
    {"GetBoxRecord", "XTGetBoxRecord"},
    {"DisposeBoxRecord", "disposextbox"},
    {"IsPictureBox", "XTIsPictureBox"},
    {"GetBoxPicture", "XTGetBoxPicture"},
    // picture_groups
    {"GetPictureKind", "XTGetPictureKind"},
    {"GetPictureKindName", "XTGetPictureKindName"},
    {"GetPictureLinkInfo", "XTGetPictureLinkInfo"},
    {"IsPictureEmpty", "XTIsPictureEmpty"},
    {"GetPictureBounds", "XTGetPictureBounds"},
    {"GetPictureFile", "XTGetPictureFile"},
    {"GetPictureModDate", "XTGetPictureModDate"},
    {"GetPictureFileType", "XTGetPictureFileType"},
    {"GetPictureResolution", "XTGetPictureResolution"},
    {"GetPictureColorSpace", "XTGetPictureColorSpace"},
    {"GetBoxEPSInfo", "XTGetBoxEPSInfo"},
    {"ReleaseEPSInfo", "XTReleaseEPSInfo"},
    {"GetPreviewImage", "XTGetPreviewImage"},
    {"GetBoxPictureRecord", "XTGetBoxPictureRecord"},
    {"GetPictureKindText", "XTGetPictureKindText"},
    {"GetEPSRecord", "XTGetEPSRecord"},
    {"DisposeEPSRecord", "XTDisposeEPSRecord"},
    // file_groups
    {"OpenNamedFile", "XTOpenNamedFile"},
    {"CreateNamedFile", "XTCreateNamedFile"},
    {"CloseFile", "XTCloseFile"},
    {"fileops::FileIsLinked", "XTFileIsLinked"},
    {"fileops::GetFilePath", "XTGetFilePath"},
    {"fileops::GetFileInfo", "XTGetFileInfo"},
    {"fileops::FileIsAvailable", "XTFileIsAvailable"},
    {"fileops::GetFileFSRef", "XTGetFileFSRef"},
    {"fileops::FSRefIsValid", "XTFSRefIsValid"},
    {"fileops::ReleaseFile", "XTReleaseFile"},
    {"MakeFSSpecFromPath", "XTFSMakeFSSpecEX"},
    {"OpenNamedFileByPString", "XTOpenNamedFile"},
    {"CreateNamedFileByPString", "XTCreateNamedFile"},
    {"ClassicMakeFSSpecFromPath", "XTFSMakeFSSpecEX"},
    {"ReportErrorCode", "XTReportErrorCode"},
    // string_groups
    {"CreateStringFromStr255", "XTCreateStringFromStr255"},
    {"DisposeString", "XTDisposeString"},
    {"CopyCFString", "XTCopyCFString"},
    {"GetStringLength", "XTGetStringLength"},
    {"GetUniCharBuffer", "XTGetUniCharBuffer"},
    {"CopyPString", ""},
    {"AppendPString", ""},
    {"ComparePString", ""},
    {"EqualPStrings", ""},
    // mutable_string_groups
    {"NewMutableStringCopy", "XTNewMutableStringCopy"},
    {"ReduceToFileName", "XTReduceToFileName"},
    {"MutableStringAsString", "XTMutableStringAsString"},
    {"DisposeMutableString", "XTDisposeMutableString"},
    // unicode_groups
    {"UniCharsToLocalText", "XTUniCharsToLocalText"},
    // measure_groups
    {"ValueToText", "val2strbufEX"},
    {"ClearMemory", "XTClearMemory"},
    // menu_groups
    {"GetMenuRefOp", "XTGetMenuRef"},
    {"DoMenuCommand", "XTDoMenuCommand"},
    {"GetHostResFile", "XTGetHostResFile"},
    {"MenuNewItemID", "XTMenuNewItemID"},
    {"MenuAppendSeparator", "XTMenuAppendSeparator"},
    {"MenuAppendItem", "XTMenuAppendItem"},
    {"MenuEnableItem", "XTMenuEnableItem"},
    {"MenuDisableItem", "XTMenuDisableItem"},
    {"FinishContextMenu", "XTFinishContextMenu"},
    // resource_groups
    {"NewBundleResSpec", "XTNewBundleResSpec"},
    {"AddResourceFile", "XTAddResourceFile"},
    {"GetResourceString", "XTGetResourceString"},
    {"GetXTensionResFile", "XTGetXTensionResFile"},
    {"GetXTensionStatus", "XTGetXTensionStatus"},
    // error_frame_groups
    {"PushErrorFrame", "XTPushErrorFrame"},
    {"RaiseFrameError", "XTRaiseFrameError"},
    {"PopErrorFrame", "XTPopErrorFrame"},
    // dialog_groups
    {"DoDialog", "XTDoDialog"},
    {"GetDialogID", "XTGetDialogID"},
    {"GetDialogWindow", "XTGetDialogWindow"},
    {"SetItemState", "XTSetItemState"},
    {"SetItemOption", "XTSetItemOption"},
    {"BeginDialogAccess", "XTBeginDialogAccess"},
    {"EndDialogAccess", "XTEndDialogAccess"},
    {"GetItemBounds", "XTGetItemBounds"},
    {"GetItemPortRect", "XTGetItemPortRect"},
    {"GetModalDialogState", "XTGetModalDialogState"},
    {"GetToolMode", "XTGetToolMode"},
    {"GetFrontWindow", "XTGetFrontWindow"},
    {"ContentToolChosen", "XTContentToolChosen"},
    {"MetalistNew", "XTMetalistNew"},
    {"MetalistClear", "XTMetalistClear"},
    {"MetalistAddText", "XTMetalistAddText"},
    {"MetalistAddPicture", "XTMetalistAddPicture"},
    // control_groups
    {"TextSetStyle", "XTTextSetStyle"},
    {"TextSetBackColor", "XTTextSetBackColor"},
    {"TextGetMetalist", "XTTextGetMetalist"},
    {"TextSetMetalist", "XTTextSetMetalist"},
    {"TextSetTextPString", "XTTextSetText"},
    {"ListSetOptions", "XTListSetOptions"},
    {"ListSetMenu", "XTListSetMenu"},
    {"ListInsertRow", "XTListInsertRow"},
    {"ListInsertSeparator", "XTListInsertSeparator"},
    {"ListDeleteRow", "XTListDeleteRow"},
    {"ListSetRowText", "XTListSetRowText"},
    {"ListSetRowEnabled", "XTListSetRowEnabled"},
    {"ListGetRowCount", "XTListGetRowCount"},
    {"ListGetSelectedRow", "XTListGetSelectedRow"},
    {"ListSetSelectedRow", "XTListSetSelectedRow"},
    {"ListSetRedraw", "XTListSetRedraw"},
    {"ListSetRowTextPString", "XTListSetRowText"},
    {"ButtonSetOptions", "XTButtonSetOptions"},
    {"ButtonSetTitle", "XTButtonSetTitle"},
    {"ButtonGroupRadios", "XTButtonGroupRadios"},
    {"ButtonSelectRadio", "XTButtonSelectRadio"},
    {"ButtonGetValue", "XTButtonGetValue"},
    {"ButtonSetValue", "XTButtonSetValue"},
    {"ButtonSetCheckBoxOptions", "XTButtonSetCheckBoxOptions"},
    {"ButtonSetTitlePString", "XTButtonSetTitle"},
    {"ImageItemSetOptions", "XTImageItemSetOptions"},
    {"PictureButtonSetOptions", "XTPictureButtonSetOptions"},
    {"PictureButtonGetMetalist", "XTPictureButtonGetMetalist"},
    {"PictureButtonSetMetalist", "XTPictureButtonSetMetalist"},
    // draw_groups
    {"NewPortContext", "XTDrawNewPortContext"},
    {"NewDrawer", "XTDrawNewDrawer"},
    {"DrawImageInRect", "XTDrawImageInRect"},
    {"ReleaseContext", "XTDrawReleaseContext"},
    {"ReleaseDrawer", "XTDrawReleaseDrawer"},
    {"ImageRelease", "XTImageRelease"},
    // xtension_registry
    {"GetFullResPreview", "XTGetFullResPreview"},
    {"SetFullResPreview", "XTSetFullResPreview"},
};

using OperationNumber = std::uint16_t;
inline constexpr std::size_t kOperationCount = std::size(kOperations);

// The number of the operation whose host function is `entry`. Called only
// where a constant is needed, so a function missing from the list stops the
// build there.
consteval OperationNumber OperationNumberOf(std::string_view entry)
{
    for (std::size_t number = 0; number < kOperationCount; ++number)
        if (kOperations[number].entry == entry)
            return static_cast<OperationNumber>(number);
    throw "an operation of a table is missing from kOperations";
}

// Each host function has one row.
consteval bool EntriesDiffer()
{
    for (std::size_t a = 0; a < kOperationCount; ++a)
        for (std::size_t b = a + 1; b < kOperationCount; ++b)
            if (kOperations[a].entry == kOperations[b].entry)
                return false;
    return true;
}
static_assert(EntriesDiffer(), "a host function has two rows in kOperations");

}  // namespace xthost
