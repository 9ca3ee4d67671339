// The PNG snapshot of a window: its frame and title bar, what the plug-in
// drew into its port, and its items drawn on top where the window
// description places them.
#include <cairo.h>

#include <platform/WindowPorts.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>

#include "dialogs/DialogText.h"
#include "host/DialogRuntime.h"
#include "host/DialogSnapshot.h"
#include "host/OutputFiles.h"

namespace xthost {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTitleBar = kSnapshotTitleBar;
constexpr double kFrame = kSnapshotFrame;
constexpr const char* kFontFamily = "DejaVu Sans";

struct Colour {
    double r, g, b;
};
constexpr Colour kText = {0.10, 0.10, 0.10};
constexpr Colour kBorder = {0.48, 0.48, 0.48};
constexpr Colour kFace = {0.98, 0.98, 0.98};
constexpr Colour kAccent = {0.23, 0.49, 0.87};

void SetColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

struct Box {
    double x, y, w, h;
};

// A Rect holds edges, a Box an origin and a size: left 10 and right 110 become x 10 and w 100.
Box BoxOf(const Rect& r)
{
    return {double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
}

// Leaves a closed path on the context and paints nothing; the caller fills or strokes it.
void RoundedRect(cairo_t* cr, Box b, double radius)
{
    // Half a unit inwards on each side, so that a stroke one unit wide covers whole pixels at
    // scale 1. For x 10 and w 100 the line runs from 10.5 to 109.5 and paints 10 to 110.
    double x = b.x + 0.5, y = b.y + 0.5, w = b.w - 1, h = b.h - 1;
    // A larger radius would make the corner arcs overlap. A 12 x 12 box with radius 6 is 11 x 11
    // by now, so the radius becomes 5.5 and the shape a circle; radio buttons rely on this.
    radius = std::min(radius, std::min(w, h) / 2);
    // Without a new sub-path cairo would draw a line from the current point, if there is one, to
    // the first arc.
    cairo_new_sub_path(cr);
    // With y pointing down, cairo's angles grow clockwise. The arcs go from the top right corner
    // round to the top left, and cairo joins them with the straight sides.
    cairo_arc(cr, x + w - radius, y + radius, radius, -kPi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, kPi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void Face(cairo_t* cr, Box b, double radius, Colour border, double lineWidth)
{
    RoundedRect(cr, b, radius);
    SetColour(cr, kFace);
    // The path must survive the fill, because the border strokes the same one.
    cairo_fill_preserve(cr);
    SetColour(cr, border);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

void SelectFont(cairo_t* cr, TextStyle style)
{
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, style.size);
}

// Measures with the font now selected in `cr`, so SelectFont has to come first. The advance,
// unlike the inked width, also counts spaces at the ends.
double TextWidth(cairo_t* cr, const std::string& text)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

// Cuts `text` to fit `width`, ending it with an ellipsis, on a character
// boundary of the UTF-8 text.
std::string Truncated(cairo_t* cr, const std::string& text, double width)
{
    if (TextWidth(cr, text) <= width)
        return text;
    std::string cut = text;
    while (!cut.empty()) {
        do
            cut.pop_back();
        while (!cut.empty() && (UInt8(cut.back()) & 0xC0) == 0x80);
        if (!cut.empty() && (UInt8(cut.back()) & 0xC0) == 0xC0)
            cut.pop_back();
        // The ellipsis is measured together with the text before it, so the whole result fits and
        // not just the part that was kept.
        if (TextWidth(cr, cut + "\u2026") <= width)
            return cut + "\u2026";
    }
    // Reached when not even the ellipsis fits. It is returned all the same, and the clip in
    // DrawText cuts it off.
    return "\u2026";
}

// Greedy word wrap of each paragraph to `width`.
std::vector<std::string> Wrapped(cairo_t* cr, const std::string& text, double width)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // `<=` lets a text that ends in a newline give one last, empty line: for "a\n" the start
    // reaches 2, the size of the text, and the result is "a" and "".
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? end : end - start);
        std::string line;
        size_t i = 0;
        while (i < paragraph.size()) {
            size_t space = paragraph.find(' ', i);
            std::string word = paragraph.substr(i, space == std::string::npos ? space : space - i);
            std::string tried = line.empty() ? word : line + " " + word;
            // A word goes on an empty line whatever its width, so a word wider than `width` is not
            // broken but stands on a line of its own.
            if (!line.empty() && TextWidth(cr, tried) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = tried;
            }
            // Steps over exactly one space. Two spaces in a row give an empty word between them,
            // which keeps both spaces inside a line.
            i = space == std::string::npos ? paragraph.size() : space + 1;
        }
        // Also runs for an empty paragraph, so a blank line in the text keeps its height.
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Draws `text` in `b`: one line centred vertically when only one fits (cut
// to the width), otherwise wrapped from the top; clipped to the box.
void DrawText(cairo_t* cr, const std::string& text, Box b, TextAlign align, TextStyle style,
              SInt32 flags, Colour colour)
{
    if (text.empty())
        return;
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    cairo_clip(cr);
    if (flags & kXDTextEmphasis)
        style.bold = true;
    SelectFont(cr, style);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    double inset = 2;
    double width = b.w - 2 * inset;
    bool oneLine = (flags & kXDTextTruncate) || (!(flags & kXDTextWrap) && b.h < 2 * font.height &&
                                                 text.find('\n') == std::string::npos);
    // A line that does not fit is cut with an ellipsis at a character
    // boundary, asked for or not: never in the middle of a letter.
    std::vector<std::string> lines =
        oneLine ? std::vector<std::string>{Truncated(cr, text, width)} : Wrapped(cr, text, width);
    double y = oneLine ? b.y + (b.h - font.height) / 2 + font.ascent : b.y + font.ascent + 1;
    SetColour(cr, colour);
    for (const auto& line : lines) {
        double x = b.x + inset;
        double lineWidth = TextWidth(cr, line);
        if (align == TextAlign::right)
            x = b.x + b.w - inset - lineWidth;
        else if (align == TextAlign::center)
            x = b.x + (b.w - lineWidth) / 2;
        cairo_move_to(cr, x, y);
        cairo_show_text(cr, line.c_str());
        y += font.height;
    }
    cairo_restore(cr);
}

// Loads each picture once per snapshot and owns the surfaces. What get() returns is borrowed:
// callers must not destroy it or use it after this object is gone. The dialog and the runtime are
// held by reference and must outlive it.
class Pictures {
public:
    Pictures(const Dialog& dialog, const DialogRuntime& runtime)
        : dialog_(dialog), runtime_(runtime)
    {
    }
    ~Pictures()
    {
        for (auto& [key, surface] : loaded_)
            if (surface != nullptr)
                cairo_surface_destroy(surface);
    }
    // A copy would hold the same surfaces and destroy them a second time.
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // The picture, or null when it cannot be had.
    cairo_surface_t* get(XTResSpecRef resourceSet, SInt32 id)
    {
        auto key = std::make_pair(resourceSet, id);
        // A picture that could not be had is kept as null, so a second item that uses it does not
        // try the file again.
        auto it = loaded_.find(key);
        if (it != loaded_.end())
            return it->second;
        cairo_surface_t* surface = nullptr;
        if (auto path = runtime_.picturePath(dialog_, resourceSet, id)) {
            surface = cairo_image_surface_create_from_png(path->c_str());
            // Cairo reports a failed load through the surface's status, not with a null pointer,
            // and the error surface is released like any other.
            if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(surface);
                surface = nullptr;
            }
        }
        loaded_[key] = surface;
        return surface;
    }

private:
    const Dialog& dialog_;
    const DialogRuntime& runtime_;
    std::map<std::pair<XTResSpecRef, SInt32>, cairo_surface_t*> loaded_;
};

// Paints `picture` centred in `b`, scaled down (or to fit) when asked.
void DrawPicture(cairo_t* cr, cairo_surface_t* picture, Box b, bool scaleToFit)
{
    double pw = cairo_image_surface_get_width(picture);
    double ph = cairo_image_surface_get_height(picture);
    // An empty picture would divide by zero below.
    if (pw <= 0 || ph <= 0)
        return;
    // The smaller ratio keeps the proportions: a 200 x 100 picture in a 100 x 100 box gets scale
    // 0.5, is 100 x 50 and starts 25 below the top.
    double scale = std::min(b.w / pw, b.h / ph);
    // Without scale-to-fit a picture only shrinks. A 20 x 20 one in a 100 x 100 box keeps its size
    // here, and would grow to 100 x 100 with it.
    if (!scaleToFit)
        scale = std::min(scale, 1.0);
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    cairo_clip(cr);
    // The move comes before the scaling because its offsets are in the box's units, not the
    // picture's.
    cairo_translate(cr, b.x + (b.w - pw * scale) / 2, b.y + (b.h - ph * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// An item without a style counts as code 0, and a code HostTextStyle does not know falls back to
// plain 11.
TextStyle ItemStyle(const DialogItem& item)
{
    return HostTextStyle(item.style.value_or(0)).value_or(TextStyle{11, false});
}

// Two triangles 7 wide, pointing up and down with a gap of 3 around `midY`, filled together as one
// path.
void DrawPopUpArrows(cairo_t* cr, double x, double midY)
{
    SetColour(cr, kText);
    cairo_move_to(cr, x, midY - 1.5);
    cairo_line_to(cr, x + 3.5, midY - 5.5);
    cairo_line_to(cr, x + 7, midY - 1.5);
    cairo_close_path(cr);
    cairo_move_to(cr, x, midY + 1.5);
    cairo_line_to(cr, x + 3.5, midY + 5.5);
    cairo_line_to(cr, x + 7, midY + 1.5);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Item bounds count from the top left of the window's content, so the caller must have moved the
// origin there.
void DrawItem(cairo_t* cr, const DialogItem& item, Pictures& pictures)
{
    Box b = BoxOf(item.bounds);
    TextStyle style = ItemStyle(item);
    std::string text = item.shownText();
    switch (item.kind) {
    case ItemKind::staticText:
        // Colour components have 16 bits, and cairo wants 0 to 1: 65535 becomes 1.0. The
        // background goes first so that the text lies on it.
        if (item.backColor) {
            cairo_set_source_rgb(cr, item.backColor->red / 65535.0, item.backColor->green / 65535.0,
                                 item.backColor->blue / 65535.0);
            cairo_rectangle(cr, b.x, b.y, b.w, b.h);
            cairo_fill(cr);
        }
        DrawText(cr, text, b, item.align, style, item.shownTextFlags(), kText);
        break;
    case ItemKind::pushButton: {
        bool isDefault = item.buttonKind == kXDButtonDefault;
        Face(cr, b, item.look == kXDButtonBevel ? 2 : 5, isDefault ? kAccent : kBorder,
             isDefault ? 2 : 1);
        DrawText(cr, text, b, TextAlign::center, style, 0, kText);
        break;
    }
    case ItemKind::checkBox:
    case ItemKind::radioButton: {
        double size = 12;
        // The mark is 12 square, one unit in from the left and centred on the item's height.
        Box mark = {b.x + 1, b.y + (b.h - size) / 2, size, size};
        bool radio = item.kind == ItemKind::radioButton;
        Face(cr, mark, radio ? size / 2 : 2, kBorder, 1);
        // Only the value 1 is drawn as set; any other value looks like an empty mark.
        if (item.value == 1) {
            SetColour(cr, kText);
            if (radio) {
                cairo_arc(cr, mark.x + size / 2, mark.y + size / 2, 2.5, 0, 2 * kPi);
                cairo_fill(cr);
            } else {
                cairo_set_line_width(cr, 1.8);
                cairo_move_to(cr, mark.x + 2.5, mark.y + 6);
                cairo_line_to(cr, mark.x + 5, mark.y + 9);
                cairo_line_to(cr, mark.x + 9.5, mark.y + 2.5);
                cairo_stroke(cr);
            }
        }
        // The label begins 16 to the right of the item: the mark ends at 13, which leaves 3, and
        // DrawText adds its inset of 2.
        DrawText(cr, text, {b.x + size + 4, b.y, b.w - size - 4, b.h}, TextAlign::left, style, 0,
                 kText);
        break;
    }
    case ItemKind::popUp:
        Face(cr, b, 4, kBorder, 1);
        // The text gives up 22 units of the width: 4 on the left and 18 on the right, where the
        // arrows take up the 7 that start 14 before the edge.
        DrawText(cr, text, {b.x + 4, b.y, b.w - 22, b.h}, TextAlign::left, style, kXDTextTruncate,
                 kText);
        DrawPopUpArrows(cr, b.x + b.w - 14, b.y + b.h / 2);
        break;
    case ItemKind::imageItem:
        // Picture 0 means that the item has none. Image items look in resource set 0, while
        // picture buttons name their own set.
        if (item.picture != 0)
            if (cairo_surface_t* picture = pictures.get(0, item.picture))
                DrawPicture(cr, picture, b, (item.imageOptions & kXDImageScaleToFit) != 0);
        if (item.imageOptions & kXDImageFramed) {
            SetColour(cr, kBorder);
            cairo_set_line_width(cr, 1);
            cairo_rectangle(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1);
            cairo_stroke(cr);
        }
        break;
    case ItemKind::pictureButton: {
        cairo_surface_t* picture =
            item.picture != 0 ? pictures.get(item.pictureSet, item.picture) : nullptr;
        // A button whose picture cannot be had shows its text instead, so it can still be told
        // apart in the snapshot.
        if (picture != nullptr)
            DrawPicture(cr, picture, b, false);
        else
            DrawText(cr, text, b, TextAlign::center, style, 0, kAccent);
        if (item.pictureOptions & kXDPictureFramed) {
            SetColour(cr, kBorder);
            cairo_set_line_width(cr, 1);
            RoundedRect(cr, b, 3);
            cairo_stroke(cr);
        }
        // Comes last so that the shade darkens the picture and its frame alike.
        if (item.pressed) {
            cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
            cairo_rectangle(cr, b.x, b.y, b.w, b.h);
            cairo_fill(cr);
        }
        break;
    }
    // Nothing is added on top; whatever the port already holds at this place stays visible.
    case ItemKind::userItem: break;
    }
}

// `width` and `height` are those of the content. The inside is left unpainted for the port, which
// the caller draws next.
void DrawFrame(cairo_t* cr, const Dialog& dialog, double width, double height)
{
    double total = kTitleBar + height + 2 * kFrame;
    cairo_pattern_t* bar = cairo_pattern_create_linear(0, 0, 0, kTitleBar);
    cairo_pattern_add_color_stop_rgb(bar, 0, 0.93, 0.93, 0.93);
    cairo_pattern_add_color_stop_rgb(bar, 1, 0.82, 0.82, 0.82);
    cairo_rectangle(cr, 0, 0, width + 2 * kFrame, kTitleBar + kFrame);
    cairo_set_source(cr, bar);
    cairo_fill(cr);
    cairo_pattern_destroy(bar);
    SetColour(cr, kBorder);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, width + 2 * kFrame - 1, total - 1);
    cairo_stroke(cr);
    // Asks the window itself and not its description, so the close box follows the window's
    // present attributes.
    WindowAttributes attributes = 0;
    GetWindowAttributes(dialog.window, &attributes);
    if (attributes & kWindowCloseBoxAttribute) {
        cairo_arc(cr, 13, kTitleBar / 2 + kFrame, 6, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0.93, 0.33, 0.30);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.70, 0.20, 0.18);
        cairo_stroke(cr);
    }
    DrawText(cr, dialog.description.title, {0, kFrame, width + 2 * kFrame, kTitleBar},
             TextAlign::center, TextStyle{12, true}, kXDTextTruncate, kText);
}

}  // namespace

bool PaintDialogContent(cairo_t* cr, const Dialog& dialog, const DialogRuntime& runtime)
{
    if (dialog.window == nullptr)
        return false;
    cairo_surface_t* port = macsys::PortSurface(GetWindowPort(dialog.window));
    if (port == nullptr)
        return false;
    cairo_save(cr);
    cairo_set_source_surface(cr, port, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    Pictures pictures(dialog, runtime);
    for (const auto& item : dialog.items) {
        if (!item.visible())
            continue;
        if (item.enabled()) {
            DrawItem(cr, item, pictures);
            continue;
        }
        cairo_push_group(cr);
        DrawItem(cr, item, pictures);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.45);
    }
    cairo_restore(cr);
    return true;
}

bool WriteDialogPNG(const Dialog& dialog, const DialogRuntime& runtime,
                    const std::filesystem::path& file, std::string* error, SnapshotOptions options)
{
    if (dialog.window == nullptr) {
        *error = "window " + std::to_string(dialog.description.id) + " has closed";
        return false;
    }
    cairo_surface_t* port = macsys::PortSurface(GetWindowPort(dialog.window));
    if (port == nullptr) {
        *error = "window " + std::to_string(dialog.description.id) + ": no memory for its pixels";
        return false;
    }
    double width = cairo_image_surface_get_width(port);
    double height = cairo_image_surface_get_height(port);
    int scale = std::max(1, std::min(options.scale, 8));
    cairo_surface_t* out =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int((width + 2 * kFrame) * scale),
                                   int((kTitleBar + height + 2 * kFrame) * scale));
    cairo_t* cr = cairo_create(out);
    cairo_scale(cr, scale, scale);
    DrawFrame(cr, dialog, width, height);
    cairo_translate(cr, kFrame, kFrame + kTitleBar);
    PaintDialogContent(cr, dialog, runtime);
    cairo_destroy(cr);
    // Encoded in memory, then written whole: the file is never left cut
    // short, and a failure names its cause rather than the encoder's
    // "error while writing to output stream".
    std::string png;
    cairo_status_t status = cairo_surface_write_to_png_stream(
        out,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(out);
    if (status != CAIRO_STATUS_SUCCESS) {
        *error = file.string() + ": " + cairo_status_to_string(status);
        return false;
    }
    return WriteWholeFile(file, png, error);
}

}  // namespace xthost

// Text drawing loads fontconfig's configuration once and keeps it for the
// life of the process; LeakSanitizer would report those allocations at exit
// in every sanitized program that drew a snapshot. The toolkit of the window
// library (run --window) keeps its display, types and bus connection the
// same way. Read only by the sanitizer runtime.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libdbus-1.so\n";
}
