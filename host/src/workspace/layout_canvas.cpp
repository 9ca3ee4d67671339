#include "host/LayoutCanvas.h"

#include <cairo.h>

#include <algorithm>

#include "host/HostImages.h"

namespace xthost {

namespace {

struct Colour {
    double r, g, b;
};
constexpr Colour kPasteboard = {0.80, 0.80, 0.82};
constexpr Colour kPage = {1, 1, 1};
constexpr Colour kPageEdge = {0.35, 0.35, 0.35};
constexpr Colour kBoxFrame = {0.45, 0.45, 0.45};
constexpr Colour kEmptyMark = {0.70, 0.70, 0.70};
constexpr Colour kNoPreview = {0.88, 0.88, 0.88};
constexpr Colour kText = {0.15, 0.15, 0.15};
constexpr Colour kSelection = {0.10, 0.40, 0.95};

void SetColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

double Points(Fixed value) { return value / 65536.0; }

struct Frame {
    double x, y, w, h;
};

Frame FrameOf(const Box& box, ViewPoint origin)
{
    return {origin.h + Points(box.frame.left), origin.v + Points(box.frame.top),
            Points(box.frame.right) - Points(box.frame.left),
            Points(box.frame.bottom) - Points(box.frame.top)};
}

// An empty picture box: its frame crossed corner to corner, as layout
// programs show a box with nothing in it.
void PaintEmptyMark(cairo_t* cr, Frame f)
{
    SetColour(cr, kEmptyMark);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, f.x, f.y);
    cairo_line_to(cr, f.x + f.w, f.y + f.h);
    cairo_move_to(cr, f.x + f.w, f.y);
    cairo_line_to(cr, f.x, f.y + f.h);
    cairo_stroke(cr);
}

// The picture at the box's top-left corner at its scale, clipped to the
// frame; a picture without a preview is a grey area of its size.
void PaintPicture(cairo_t* cr, const Picture& picture, Frame f)
{
    const double width = Points(picture.imported.bounds.right - picture.imported.bounds.left) *
                         Points(picture.horizontalScale);
    const double height = Points(picture.imported.bounds.bottom - picture.imported.bounds.top) *
                          Points(picture.verticalScale);
    cairo_save(cr);
    cairo_rectangle(cr, f.x, f.y, f.w, f.h);
    cairo_clip(cr);
    cairo_surface_t* surface =
        picture.imported.preview != nullptr ? PreviewSurface(*picture.imported.preview) : nullptr;
    if (surface != nullptr && width > 0 && height > 0) {
        cairo_translate(cr, f.x, f.y);
        cairo_scale(cr, width / cairo_image_surface_get_width(surface),
                    height / cairo_image_surface_get_height(surface));
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_surface_destroy(surface);
    } else {
        SetColour(cr, kNoPreview);
        cairo_rectangle(cr, f.x, f.y, width > 0 ? width : f.w, height > 0 ? height : f.h);
        cairo_fill(cr);
        if (surface != nullptr)
            cairo_surface_destroy(surface);
    }
    cairo_restore(cr);
}

void PaintText(cairo_t* cr, const std::string& text, Frame f)
{
    cairo_save(cr);
    cairo_rectangle(cr, f.x, f.y, f.w, f.h);
    cairo_clip(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    SetColour(cr, kText);
    cairo_move_to(cr, f.x + 3, f.y + 12);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

void PaintSelection(cairo_t* cr, Frame f)
{
    SetColour(cr, kSelection);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, f.x, f.y, f.w, f.h);
    cairo_stroke(cr);
    const double handle = 6;
    for (double hx : {f.x, f.x + f.w / 2, f.x + f.w})
        for (double vy : {f.y, f.y + f.h / 2, f.y + f.h}) {
            if (hx == f.x + f.w / 2 && vy == f.y + f.h / 2)
                continue;
            cairo_rectangle(cr, hx - handle / 2, vy - handle / 2, handle, handle);
        }
    cairo_fill(cr);
}

void PaintBoxes(cairo_t* cr, const std::vector<Box>& boxes, ViewPoint origin, BoxID selected,
                LayoutView& view)
{
    for (const Box& box : boxes) {
        view.drawn.insert(box.id);
        const Frame f = FrameOf(box, origin);
        if (f.w <= 0 || f.h <= 0)
            continue;
        if (box.isPictureBox()) {
            if (box.picture)
                PaintPicture(cr, *box.picture, f);
            else
                PaintEmptyMark(cr, f);
        } else {
            PaintText(cr, box.text, f);
        }
        SetColour(cr, kBoxFrame);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, f.x + 0.5, f.y + 0.5, f.w - 1, f.h - 1);
        cairo_stroke(cr);
    }
    for (const Box& box : boxes)
        if (box.id == selected)
            PaintSelection(cr, FrameOf(box, origin));
}

void PaintPages(cairo_t* cr, int pages, ViewPoint origin)
{
    for (int page = 0; page < pages; ++page) {
        const double x = origin.h + page * kPageWidth;
        SetColour(cr, {0.62, 0.62, 0.64});
        cairo_rectangle(cr, x + 3, origin.v + 3, kPageWidth, kPageHeight);
        cairo_fill(cr);
        SetColour(cr, kPage);
        cairo_rectangle(cr, x, origin.v, kPageWidth, kPageHeight);
        cairo_fill(cr);
        SetColour(cr, kPageEdge);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, x + 0.5, origin.v + 0.5, kPageWidth - 1, kPageHeight - 1);
        cairo_stroke(cr);
    }
}

}  // namespace

int SpreadTopOnCanvas(int spread) { return (spread - 1) * kSpreadPitch; }

CanvasSize LayoutCanvasSize(const Document& document, const LayoutView& view)
{
    int widest = 1;
    int spreads = 1;
    if (view.shownMaster == 0) {
        for (const Spread& spread : document.layout().spreads)
            widest = std::max(widest, int(spread.pages.size()));
        spreads = std::max(1, document.spreadCount());
    }
    return {2 * kPasteboardMargin + widest * kPageWidth,
            2 * kPasteboardMargin + spreads * kPageHeight + (spreads - 1) * kSpreadGap};
}

int SpreadAtCanvas(const Document& document, int v)
{
    if (document.spreadCount() == 0)
        return 0;
    const int spread = v < 0 ? 1 : v / kSpreadPitch + 1;
    return std::min(spread, document.spreadCount());
}

ViewPoint CanvasToWindow(const Document& document, const LayoutView& view, ViewPoint canvas)
{
    return {canvas.h, canvas.v - SpreadTopOnCanvas(ShownSpread(document, view))};
}

ViewPoint WindowToCanvas(const Document& document, const LayoutView& view, ViewPoint window)
{
    return {window.h, window.v + SpreadTopOnCanvas(ShownSpread(document, view))};
}

void PaintLayout(cairo_t* cr, const Document& document, LayoutView& view, ViewPoint clipTopLeft,
                 ViewPoint clipBottomRight)
{
    const CanvasSize size = LayoutCanvasSize(document, view);
    SetColour(cr, kPasteboard);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_fill(cr);
    const BoxID selected = document.selectedBox();
    if (view.shownMaster != 0) {
        const auto& masters = document.layout().masters;
        if (view.shownMaster > int(masters.size()))
            return;
        const ViewPoint origin = {kPasteboardMargin, kPasteboardMargin};
        PaintPages(cr, 1, origin);
        PaintBoxes(cr, masters[view.shownMaster - 1].boxes, origin, selected, view);
        return;
    }
    for (int number = 1; number <= document.spreadCount(); ++number) {
        const int top = SpreadTopOnCanvas(number);
        if (top + kSpreadPitch + kPasteboardMargin < clipTopLeft.v || top > clipBottomRight.v)
            continue;
        const Spread& spread = document.layout().spreads[number - 1];
        const ViewPoint origin = {kPasteboardMargin, kPasteboardMargin + top};
        PaintPages(cr, int(spread.pages.size()), origin);
        PaintBoxes(cr, spread.boxes, origin, selected, view);
    }
}

}  // namespace xthost
