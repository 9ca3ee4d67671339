// The path pop-up (item 4): one row for the file and for each folder above
// it, the volume last; the reveal target of a row comes from apps/Reveal.h.
#include "window/PathPopUp.h"

#include <cstring>

#include "Q8_Legacy.h"
#include "XTBuildSwitches.h"
#include "apps/Reveal.h"
#include "inspect/PictureFile.h"
#include "inspect/PictureInfo.h"
#include "window/ControlHelpers.h"
#include "window/Controller.h"

namespace {

// Puts a new row at the top of the pop-up with `text`; every row text of
// the pop-up is set here (generation-7 hosts take them as length-prefixed
// strings).
void InsertRowAtTop(SInt32 control, ConstStr255Param text)
{
    if (XTListInsertRow(control, kXDListAtTop, nullptr) == 0)
#if XT_HOST_STRINGS
        xd_lst_setrowtext(control, 0, text);
#else
        XTListSetRowText(control, 0, text);
#endif
}

}  // namespace

void BuildPicturePathInPopUp(ConstStr255Param path, SInt32 control)
{
    MyEmptyPopUp(control);
    Str255 component;
    component[0] = 0;
    if (G_INFO.isNoDiskPicture) {
        std::memcpy(component, G_INFO.fileName, size_t(G_INFO.fileName[0]) + 1);
    } else {
        // Every row goes in at the top, so the volume ends up last and the
        // file name first.
        for (int i = 1; i <= path[0]; ++i) {
            if (path[i] == ':') {
                InsertRowAtTop(control, component);
                component[0] = 0;
            } else {
                component[++component[0]] = path[i];
            }
        }
        // A path cut to fit its row: the mark stands for the folders left
        // out, and the file's own name is the first row.
        if (IsCutPath(path, G_INFO.fileName)) {
            InsertRowAtTop(control, component);
            std::memcpy(component, G_INFO.fileName, size_t(G_INFO.fileName[0]) + 1);
        }
    }
    InsertRowAtTop(control, component);
}

OSErr MyMakeFolderFSSpec(FSSpec* spec, SInt16 row, ConstStr255Param path)
{
    // The file of a path cut to fit is named by its own reference.
    if (row == 0 && IsCutPath(path, G_INFO.fileName))
        return MakePictureFileSpec(G_INFO.fileRef, spec);
    SInt32 rows = 0;
    XTListGetRowCount(kPathPopUp, &rows);
    // Row 0 is the whole path, the last row the volume alone.
    return MakePathLevelSpec(path, rows - row, spec);
}
