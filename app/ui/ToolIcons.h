#pragma once
// The toolbar and tree pictures. Commands with a common meaning (open, save, print, cut,
// undo, zoom) take the desktop theme's freedesktop icon; the label designer's own commands
// take SVG files of our own from the data folder ("icons/*.svg"), which stay sharp at any
// scale. A missing file gives an empty bundle, never a crash.
#include <wx/bmpbndl.h>

namespace qel {

// The picture of a toolbar command; empty for a command without one.
wxBitmapBundle ToolIcon(int id);
// One of our own pictures by file name without ".svg"; empty when the file is missing.
wxBitmapBundle DesignerIcon(const char* name);
// The same at one size, on a transparent background; an empty bitmap of that size when
// the file is missing.
wxBitmap DesignerBitmap(const char* name, int side = 16);
// The freedesktop icon name and our own file name of a toolbar command (either may be null).
struct ToolIconNames {
  const char* theme;
  const char* own;
};
ToolIconNames ToolIconNamesOf(int id);

}  // namespace qel
