// Icon Services over the desktop's icons: which image an item shows (its
// desktop entry's Icon for an application, its content type's icon for
// anything else, the built-in generic icons when the theme has none), and
// drawing it into the current port (run when the port's pixels are read).
// Which image that is is found out at the first drawing, not when the icon
// is asked for: a window that is never looked at reads no icon theme.
#include <Icons.h>

#include <cairo.h>
#include <gio/gio.h>
#include <sys/stat.h>

#include <platform/DesktopBackend.h>
#include <platform/DesktopEntry.h>
#include <platform/HFSPaths.h>
#include <platform/MimeApps.h>
#include <platform/WindowPorts.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "desktop/file_stamps.h"
#include "files/PosixCalls.h"
#include "windows/GenericIcons.h"
#include "windows/SvgLibrary.h"
#include "windows/WindowObjects.h"

namespace {
struct LazyIcon;
}

struct OpaqueIconRef {
    long references = 1;
    std::shared_ptr<LazyIcon> icon;  // shared with the drawings made of it
};

namespace {

// The size the theme is asked for: the picture window's icon area.
constexpr int kIconSize = 32;

// Holds the icons not yet fully released. Looking a handle up here compares addresses and does not
// read through it, so a handle to a deleted icon can be refused.
std::set<OpaqueIconRef*> gLiveIcons;

bool EndsWith(const std::string& text, const char* suffix)
{
    std::string tail(suffix);
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A decoded image, shared by the icons made from it; neither is changed
// once decoded.
struct Image {
    cairo_surface_t* bitmap = nullptr;
    RsvgHandle* drawing = nullptr;

    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image()
    {
        if (bitmap != nullptr)
            cairo_surface_destroy(bitmap);
        if (drawing != nullptr)
            g_object_unref(drawing);
    }
    bool empty() const { return bitmap == nullptr && drawing == nullptr; }
};

// The image in an image file, PNG or SVG; none when it cannot be read.
void Decode(const std::string& file, Image* image)
{
    if (EndsWith(file, ".svg") || EndsWith(file, ".svgz")) {
        if (const macsys::svg::Library* svg = macsys::svg::Load())
            image->drawing = svg->newFromFile(file.c_str(), nullptr);
        return;
    }
    cairo_surface_t* bitmap = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(bitmap) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_width(bitmap) <= 0) {
        cairo_surface_destroy(bitmap);
        return;
    }
    image->bitmap = bitmap;
}

// The images of the icon files shown, kept for the process: the picture
// window shows its application's icon on every opening. A file is decoded
// again once it changed.
macsys::KeptReadings<std::shared_ptr<const Image>> gKeptImages(32);

// The image in an image file; empty when it cannot be read as PNG or SVG.
std::shared_ptr<const Image> LoadIconFile(const std::string& file)
{
    return gKeptImages.Get(file, [&](macsys::FileStamps* stamps) {
        stamps->Add(file);
        auto image = std::make_shared<Image>();
        Decode(file, image.get());
        return std::shared_ptr<const Image>(std::move(image));
    });
}

// The built-in generic icons, made once.
const Image& GenericImage(bool application)
{
    static const auto made = [](std::string_view svg) {
        auto* image = new Image;  // kept for the process
        if (const macsys::svg::Library* library = macsys::svg::Load())
            image->drawing = library->newFromData(reinterpret_cast<const guint8*>(svg.data()),
                                                  svg.size(), nullptr);
        return image;
    };
    static const Image* applicationIcon = made(macsys::kGenericApplicationIcon);
    static const Image* documentIcon = made(macsys::kGenericDocumentIcon);
    return *(application ? applicationIcon : documentIcon);
}

// An application is a desktop entry of type Application.
bool IsApplicationEntry(const std::string& path)
{
    if (!EndsWith(path, ".desktop"))
        return false;
    auto entry = macsys::LoadDesktopEntry(path);
    return entry.ok() && entry.value.type == "Application";
}

// The icon names of the item's content type, most specific first.
std::vector<std::string> ContentTypeIconNames(const std::string& path)
{
    std::vector<std::string> names;
    auto type = macsys::ContentTypeOfFile(path);
    if (!type.ok())
        return names;
    GIcon* icon = g_content_type_get_icon(type.value.c_str());
    // The name array belongs to the icon, so the names are copied out before the icon is
    // unreferenced.
    if (icon != nullptr && G_IS_THEMED_ICON(icon))
        for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); *name; ++name)
            names.emplace_back(*name);
    if (icon != nullptr)
        g_object_unref(icon);
    return names;
}

// The image the desktop shows for the item at `path`, or null.
std::shared_ptr<const Image> DesktopImage(const std::string& path, bool application)
{
    macsys::DesktopBackend& desktop = macsys::CurrentDesktopBackend();
    if (application) {
        auto icon = desktop.ApplicationIcon(path);
        if (!icon.ok())
            return nullptr;
        if (icon.value.kind == macsys::AppIcon::Kind::file)
            return LoadIconFile(icon.value.value);
        auto file = macsys::FindIconFile(desktop.IconSearch(), {icon.value.value}, kIconSize);
        return file ? LoadIconFile(*file) : nullptr;
    }
    auto file = macsys::FindIconFile(desktop.IconSearch(), ContentTypeIconNames(path), kIconSize);
    return file ? LoadIconFile(*file) : nullptr;
}

// Screens the handles passed to the public calls: returns the icon itself if it is live, else
// reports the misuse under `call` and returns null.
OpaqueIconRef* LiveIcon(IconRef icon, const char* call)
{
    if (gLiveIcons.count(icon) != 0)
        return icon;
    macsys::ReportWindowMisuse(call, icon == nullptr ? "NULL icon" : "not a live icon");
    return nullptr;
}

// What an icon shows, held by reference: the kept image may be decoded
// again after a change while a drawing made of it waits.
struct IconPicture {
    std::shared_ptr<cairo_surface_t> bitmap;
    std::shared_ptr<RsvgHandle> drawing;
};

IconPicture PictureOf(const Image& image)
{
    IconPicture picture;
    if (image.bitmap != nullptr)
        picture.bitmap = {cairo_surface_reference(image.bitmap), cairo_surface_destroy};
    if (image.drawing != nullptr)
        picture.drawing = {static_cast<RsvgHandle*>(g_object_ref(image.drawing)), g_object_unref};
    return picture;
}

// The icon of an item, found when it is first drawn: the desktop's image
// for it, else the generic one. Held by the icon and by every drawing made
// of it, so it lives on after the icon is released.
struct LazyIcon {
    std::string path;
    bool application = false;
    bool found = false;
    IconPicture picture;

    const IconPicture& Picture()
    {
        if (!found) {
            found = true;
            std::shared_ptr<const Image> image = DesktopImage(path, application);
            picture =
                PictureOf(image != nullptr && !image->empty() ? *image : GenericImage(application));
        }
        return picture;
    }
};

void Draw(const IconPicture& icon, cairo_t* cr, const Rect& r)
{
    double width = r.right - r.left, height = r.bottom - r.top;
    if (RsvgHandle* drawing = icon.drawing.get()) {
        // A handle was made through the library, so it is loaded.
        const macsys::svg::Library& svg = *macsys::svg::Load();
        // A drawing without a viewBox is not scaled by its viewport: scale
        // its own size to the rectangle, proportions kept and centred.
        double drawingWidth = 0, drawingHeight = 0;
        if (svg.intrinsicSizeInPixels(drawing, &drawingWidth, &drawingHeight) && drawingWidth > 0 &&
            drawingHeight > 0) {
            double scale = std::min(width / drawingWidth, height / drawingHeight);
            cairo_translate(cr, r.left + (width - drawingWidth * scale) / 2,
                            r.top + (height - drawingHeight * scale) / 2);
            cairo_scale(cr, scale, scale);
            RsvgRectangle viewport = {0, 0, drawingWidth, drawingHeight};
            svg.renderDocument(drawing, cr, &viewport, nullptr);
            return;
        }
        RsvgRectangle viewport = {double(r.left), double(r.top), width, height};
        svg.renderDocument(drawing, cr, &viewport, nullptr);
        return;
    }
    cairo_surface_t* bitmap = icon.bitmap.get();
    double iconWidth = cairo_image_surface_get_width(bitmap);
    double iconHeight = cairo_image_surface_get_height(bitmap);
    double scale = std::min(width / iconWidth, height / iconHeight);
    cairo_translate(cr, r.left + (width - iconWidth * scale) / 2,
                    r.top + (height - iconHeight * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, bitmap, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
}

}  // namespace

namespace macsys {

std::size_t LiveIconRefCount() { return gLiveIcons.size(); }

std::size_t IconFileDecodeCount() { return gKeptImages.Reads(); }

}  // namespace macsys

OSErr GetIconRefFromFile(const FSSpec* theFile, IconRef* theIconRef, SInt16* theLabel)
{
    if (theIconRef == nullptr)
        return paramErr;
    *theIconRef = nullptr;
    if (theFile == nullptr || theLabel == nullptr)
        return paramErr;
    *theLabel = 0;
    // A cleared FSSpec (no parent folder) names no item: it is what a
    // caller holds when it found no application.
    if (theFile->parID == 0 && theFile->name[0] == 0)
        return fnfErr;
    std::string path;
    if (OSErr error = macsys::PosixPathFromFSSpec(*theFile, &path); error != noErr)
        return error;
    if (macsys::files::FileStatus info; macsys::files::sysStatPath(path.c_str(), &info) != 0)
        return fnfErr;
    auto* icon = new OpaqueIconRef;
    icon->icon = std::make_shared<LazyIcon>();
    icon->icon->path = std::move(path);
    icon->icon->application = IsApplicationEntry(icon->icon->path);
    gLiveIcons.insert(icon);
    *theIconRef = icon;
    return noErr;
}

OSErr PlotIconRef(const Rect* theRect, IconAlignmentType align, IconTransformType transform,
                  IconServicesUsageFlags theIconServicesUsageFlags, IconRef theIconRef)
{
    OpaqueIconRef* icon = LiveIcon(theIconRef, "PlotIconRef");
    if (icon == nullptr)
        return invalidIconRefErr;
    if (theRect == nullptr)
        return paramErr;
    if (align != kAlignNone || transform != kTransformNone ||
        theIconServicesUsageFlags != kIconServicesNormalUsageFlag) {
        macsys::ReportWindowMisuse("PlotIconRef",
                                   "alignments, transforms and usages are not drawn");
        return paramErr;
    }
    OpaqueGrafPtr* port = macsys::CurrentPort("PlotIconRef");
    if (port == nullptr)
        return paramErr;
    if (EmptyRect(theRect))
        return noErr;
    const Rect r = *theRect;
    macsys::PortDrawing plot;
    plot.touched = macsys::TouchedPixels(r.left, r.top, r.right, r.bottom);
    plot.draw = [lazy = icon->icon, r](cairo_surface_t* surface) {
        const IconPicture& picture = lazy->Picture();
        if (picture.bitmap == nullptr && picture.drawing == nullptr)
            return;  // not even the generic icon (no SVG library)
        cairo_t* cr = cairo_create(surface);
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_clip(cr);
        Draw(picture, cr, r);
        cairo_destroy(cr);
    };
    macsys::DeferDrawing(port, std::move(plot));
    return noErr;
}

OSErr AcquireIconRef(IconRef theIconRef)
{
    OpaqueIconRef* icon = LiveIcon(theIconRef, "AcquireIconRef");
    if (icon == nullptr)
        return invalidIconRefErr;
    ++icon->references;
    return noErr;
}

OSErr ReleaseIconRef(IconRef theIconRef)
{
    OpaqueIconRef* icon = LiveIcon(theIconRef, "ReleaseIconRef");
    if (icon == nullptr)
        return invalidIconRefErr;
    if (--icon->references > 0)
        return noErr;
    gLiveIcons.erase(icon);
    delete icon;
    return noErr;
}
