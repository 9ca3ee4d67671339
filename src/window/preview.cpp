// The picture window's preview and application icon: the host's preview
// image of the box is drawn into item 17 with the picture's proportions, on
// black, and the Finder icon of the Open-With application into item 20, on
// black. An area with nothing to show is erased to the window's background,
// so it reads as an empty frame, not as a black picture or icon.
#include "window/Preview.h"

#include <FixMath.h>
#include <Icons.h>
#include <QuickDraw.h>

#include "XTBuildSwitches.h"
#include "apps/Preferences.h"
#include "inspect/PictureInfo.h"
#include "window/ControlHelpers.h"
#include "window/Controller.h"
#include "window/Navigation.h"

namespace {

// Plots `icon` into `area` and releases it; nothing for none.
void PlotIcon(IconRef icon, const Rect& area)
{
    if (icon == nullptr)
        return;
    PlotIconRef(&area, kAlignNone, kTransformNone, kIconServicesNormalUsageFlag, icon);
    ReleaseIconRef(icon);
}

// The Finder icon of `file`; null when it has none.
IconRef FileIcon(const FSSpec* file)
{
    IconRef icon = nullptr;
    SInt16 label = 0;
    return GetIconRefFromFile(file, &icon, &label) == noErr ? icon : nullptr;
}

// Erases the item's rectangle to the window's background; gives the
// rectangle.
Rect EraseItem(SInt32 item)
{
    Rect area = {};
    XTGetItemPortRect(item, &area);
    EraseRect(&area);
    return area;
}

#if XT_PREVIEW
constexpr RGBColor kBlack = {0x0000, 0x0000, 0x0000};

// Paints the item's rectangle black, keeping the port's pen colour; gives
// the rectangle.
Rect PaintItemBlack(SInt32 item)
{
    Rect area = {};
    XTGetItemPortRect(item, &area);
    RGBColor saved = {};
    GetForeColor(&saved);
    RGBForeColor(&kBlack);
    PaintRect(&area);
    RGBForeColor(&saved);
    return area;
}

// The picture object of the box and, when it holds a picture, its preview
// image (*image stays null when the host has none to give).
XTError AskForPreview(UInt32 box, XTImageRef* image, Boolean* empty)
{
    *image = nullptr;
    *empty = true;
    XTPictureRef picture = nullptr;
    if (XTGetBoxPicture(box, &picture) != 0 || picture == nullptr)
        return paramErr;
    if (XTIsPictureEmpty(picture, empty) != 0 || *empty)
        return 0;
    return XTGetPreviewImage(picture, image);
}

// Draws the image into the window's port at `destination`; each step only
// after the one before worked.
void DrawImage(XTImageRef image, const Rect& destination)
{
    XTDrawContextRef context = nullptr;
    XTDrawerRef drawer = nullptr;
    if (XTDrawNewPortContext(GetWindowPort(G_DIALOGWPTR), &context) == 0 &&
        XTDrawNewDrawer(context, &drawer) == 0) {
        xtdrawrect rect = {double(destination.left), double(destination.top),
                           double(destination.right), double(destination.bottom)};
        XTDrawImageInRect(drawer, &rect, image);
    }
    if (drawer != nullptr)
        XTDrawReleaseDrawer(drawer);
    if (context != nullptr)
        XTDrawReleaseContext(context);
}

void DrawPictPreview()
{
    Rect area = {};
    XTBeginDialogAccess(G_DIALOGID);
    XTGetItemBounds(kPreviewItem, &area);
    XTEndDialogAccess();

    BOX* record = XTGetBoxRecord(0, G_INFO.boxID, 1);
    if (record == nullptr)
        return;
    Rect destination = FitPreviewToArea(area, record->picRect.right - record->picRect.left,
                                        record->picRect.bottom - record->picRect.top);

    XTImageRef image = nullptr;
    Boolean empty = true;
    XTError error = AskForPreview(G_INFO.boxID, &image, &empty);
    if (!empty && image == nullptr) {
        // The host draws previews lazily: showing the box's page once
        // makes it render one.
        GoToBoxAndReturn(G_INFO.boxID);
        error = AskForPreview(G_INFO.boxID, &image, &empty);
    }
    if (!empty && error == 0 && image != nullptr) {
        PaintItemBlack(kPreviewItem);
        DrawImage(image, destination);
    }
    if (image != nullptr)
        XTImageRelease(image);
    disposextbox(record, 1);
}

#else
// Generation 7 has no preview: item 17 shows the picture file's icon, or
// one of the plug-in's pictures for a picture whose file is missing or not
// on disk.
enum : SInt16 { kMissingFilePicture = 23334, kNoDiskFilePicture = 23335 };

// The image item shows `picture` of the plug-in's resources, or nothing
// for 0, through its metalist (reused when it has one).
void ShowItemPicture(SInt32 item, SInt16 picture)
{
    XTMetalistRef existing = nullptr;
    XTTextGetMetalist(item, &existing);
    XTMetalistRef metalist = ReusedMetalist(existing);
    if (picture != 0)
        XTMetalistAddPicture(metalist, kXTMetalistContentKey, 0, picture, 0);
    XTTextSetMetalist(item, metalist);
}
#endif

}  // namespace

#if XT_PREVIEW
Rect FitPreviewToArea(const Rect& area, int width, int height)
{
    Rect destination = area;
    int areaWidth = area.right - area.left;
    int areaHeight = area.bottom - area.top;
    if (width >= height) {
        Fixed scale = FixDiv(Long2Fix(areaWidth), Long2Fix(width));
        short fitted = FixRound(FixMul(scale, Long2Fix(height)));
        destination.bottom = short(destination.top + fitted);
        OffsetRect(&destination, 0, short((areaHeight - fitted) / 2));
    } else {
        Fixed scale = FixDiv(Long2Fix(areaHeight), Long2Fix(height));
        short fitted = FixRound(FixMul(scale, Long2Fix(width)));
        destination.right = short(destination.left + fitted);
        OffsetRect(&destination, short((areaWidth - fitted) / 2), 0);
    }
    return destination;
}

void DrawFileAndOpenWithIcons()
{
    SetPortWindowPort(G_DIALOGWPTR);
    EraseItem(kPreviewItem);
    DrawPictPreview();
    if (G_INFO.pictureKind == 1 || G_INFO.isNoDiskPicture)
        return;  // item 20 keeps what it shows
    IconRef icon = FileIcon(&G_USERPREFS.openWithApp);
    PlotIcon(icon, icon != nullptr ? PaintItemBlack(kApplicationIconItem)
                                   : EraseItem(kApplicationIconItem));
}
#else
void DrawFileAndOpenWithIcons()
{
    SetPortWindowPort(G_DIALOGWPTR);
    Rect fileArea = EraseItem(kPreviewItem);
    if (G_INFO.pictureKind == kPictureKindMissing || G_INFO.isNoDiskPicture) {
        ShowItemPicture(kPreviewItem, G_INFO.pictureKind == kPictureKindMissing
                                          ? kMissingFilePicture
                                          : kNoDiskFilePicture);
        return;  // item 20 keeps what it shows
    }
    ShowItemPicture(kPreviewItem, 0);
    PlotIcon(FileIcon(&G_INFO.fileRef), fileArea);
    PlotIcon(FileIcon(&G_USERPREFS.openWithApp), EraseItem(kApplicationIconItem));
}
#endif
