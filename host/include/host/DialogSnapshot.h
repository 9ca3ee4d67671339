// Snapshots of a window as a person sees it: a text rendering, one line per
// item (its kind, what it shows, its state, label, style, colour and value),
// and a PNG picture of the window with its items laid out as its window
// description places them, over what the plug-in drew into the window's
// port.
#pragma once

#include <filesystem>
#include <string>

typedef struct _cairo cairo_t;

namespace xthost {

struct Dialog;
class DialogRuntime;

// For example:
//   window 23333 "About" 360 x 200
//     1 push button     "OK"  enabled, closes
//     2 static text     "Tolme Zorvane Pro"  enabled, style 3
std::string RenderDialogText(const Dialog& dialog);

// The lines of the text rendering `after` that differ from `before`, each
// with its newline: one line an item, in the same order each time, so they
// are the items that changed.
std::string ChangedLines(const std::string& before, const std::string& after);

struct SnapshotOptions {
    int scale = 2;  // device pixels per window pixel
};

// Writes the PNG; false with `error` when the window has closed or the file
// cannot be written.
bool WriteDialogPNG(const Dialog& dialog, const DialogRuntime& runtime,
                    const std::filesystem::path& file, std::string* error,
                    SnapshotOptions options = {});

// Paints the window's content (what the plug-in drew into its port, its
// items on top) at the origin of `cr`, one unit a window pixel: the drawing
// of the PNG snapshot, inside its frame, so a window on a screen shows the
// snapshot's pixels. False when the window has closed or has no pixels.
bool PaintDialogContent(cairo_t* cr, const Dialog& dialog, const DialogRuntime& runtime);

// The size in pixels of the snapshot's frame around the content: its left
// and right edges, and above the content the title bar with the top edge.
inline constexpr int kSnapshotFrame = 1;
inline constexpr int kSnapshotTitleBar = 22;

}  // namespace xthost
