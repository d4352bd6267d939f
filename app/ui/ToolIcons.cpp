/*
 * Finds the pictures for toolbar commands and for the trees. A command id leads through a fixed
 * table to a theme icon name and the name of an SVG file in the data folder; the theme is tried
 * first and the file is the fallback. Bundles may come back empty, while the bitmap form always
 * has the size asked for, so that callers can use it without a check.
 */
#include "app/ui/ToolIcons.h"

#include <wx/artprov.h>
#include <wx/filename.h>

#include <map>

#include "foundation/DataFolder.h"
#include "foundation/ui/WxText.h"

namespace qel {

namespace {

// Each entry holds the theme name first and the file name second. A null theme name sends ToolIcon
// straight to the file, which suits commands that have no common desktop icon. Several commands
// may share one fallback: the four zoom entries all fall back to "auto-size", so they look the
// same where the theme has none of their icons. The table is built on the first call and kept for
// the rest of the run, so references to it stay valid.
const std::map<int, ToolIconNames>& IconTable() {
  static const std::map<int, ToolIconNames> table = {
      // project and labels
      {32806, {nullptr, "project-new"}},
      {32808, {"document-open", "document-generic"}},
      {32812, {"document-save", "document-generic"}},
      {32805, {nullptr, "label-update"}},
      {32865, {nullptr, "label-new"}},
      {32807, {nullptr, "label-open"}},
      {57607, {"document-print", "print"}},
      {57608, {"document-print", "print"}},
      {57635, {"edit-cut", "document-generic"}},
      {57634, {"edit-copy", "document-generic"}},
      {57637, {"edit-paste", "document-generic"}},
      {57632, {"edit-delete", "fill-none"}},
      {57643, {"edit-undo", "rotate-field"}},
      {57644, {"edit-redo", "rotate-field"}},
      // view switches and zoom
      {32882, {nullptr, "view-grid"}},
      {32880, {nullptr, "view-crosshair"}},
      {32881, {nullptr, "view-frame"}},
      {32879, {nullptr, "align-to-grid"}},
      {32884, {nullptr, "decorative-picture"}},
      {32902, {"zoom-in", "auto-size"}},
      {32903, {"zoom-out", "auto-size"}},
      {32904, {"zoom-fit-best", "auto-size"}},
      {32935, {"zoom-original", "auto-size"}},
      // fill shades and patterns
      {32852, {nullptr, "shade-100"}},
      {32845, {nullptr, "shade-75"}},
      {32846, {nullptr, "shade-50"}},
      {32849, {nullptr, "shade-25"}},
      {32853, {nullptr, "shade-0"}},
      {32850, {nullptr, "pattern-interleave"}},
      {32848, {nullptr, "pattern-hatch"}},
      {32847, {nullptr, "pattern-gray10"}},
      {32851, {nullptr, "pattern-diamond"}},
      // frames and text attributes
      {32821, {nullptr, "frame-none"}},
      {32822, {nullptr, "frame-normal"}},
      {32823, {nullptr, "frame-round"}},
      {32820, {nullptr, "frame-double"}},
      {32819, {nullptr, "frame-thick"}},
      {32824, {nullptr, "frame-shadow"}},
      {32818, {nullptr, "fill-none"}},
      {32817, {nullptr, "fill-inverted"}},
      {32815, {nullptr, "fill-grey"}},
      {32816, {nullptr, "font-grey"}},
      {32814, {nullptr, "font-strike"}},
      // text alignment in the field
      {32769, {nullptr, "text-left"}},
      {32768, {nullptr, "text-centre"}},
      {32770, {nullptr, "text-right"}},
      {32775, {nullptr, "text-top"}},
      {32774, {nullptr, "text-middle"}},
      {32773, {nullptr, "text-bottom"}},
      // fields aligned with each other, spaced, against the label's edges
      {32779, {nullptr, "fields-right"}},
      {32778, {nullptr, "fields-left"}},
      {32781, {nullptr, "fields-top"}},
      {32777, {nullptr, "fields-bottom"}},
      {32876, {nullptr, "fields-space-h"}},
      {32877, {nullptr, "fields-space-v"}},
      {32826, {nullptr, "label-edge-left"}},
      {32827, {nullptr, "label-edge-right"}},
      {32828, {nullptr, "label-edge-top"}},
      {32825, {nullptr, "label-edge-bottom"}},
      // size, grid, rotation
      {32776, {nullptr, "auto-size"}},
      {32780, {nullptr, "snap-to-grid"}},
      {32771, {nullptr, "rotate-field"}},
      {32772, {nullptr, "rotate-label"}},
      // devices and resources
      {32862, {nullptr, "fetch-from-devices"}},
      {32874, {nullptr, "send-to-devices"}},
      {32861, {nullptr, "font-new"}},
      {32869, {nullptr, "logo-new"}},
      {32854, {nullptr, "code-structure-new"}},
      {32858, {nullptr, "device-new"}},
      // field kinds to insert
      {32794, {nullptr, "field-new"}},
      {32801, {nullptr, "field-weight"}},
      {32797, {nullptr, "field-price"}},
      {32791, {nullptr, "field-date"}},
      {32790, {nullptr, "field-code"}},
      {32798, {nullptr, "field-text"}},
      {32799, {nullptr, "field-special-text"}},
      {32795, {nullptr, "field-number"}},
      {32796, {nullptr, "field-special-number"}},
      {32793, {nullptr, "field-graphic"}},
      {32800, {nullptr, "field-user"}},
      // layers
      {32836, {nullptr, "layer-forward"}},
      {32837, {nullptr, "layer-backward"}},
      {32838, {nullptr, "layer-front"}},
      {32835, {nullptr, "layer-back"}},
  };
  return table;
}

}  // namespace

// An id outside the table gives two null names, which ToolIcon turns into an empty bundle.
ToolIconNames ToolIconNamesOf(int id) {
  auto it = IconTable().find(id);
  return it == IconTable().end() ? ToolIconNames{nullptr, nullptr} : it->second;
}

wxBitmapBundle DesignerIcon(const char* name) {
  if (!name) return {};
  // The name "field-text" becomes icons/field-text.svg below the data folder.
  const wxFileName file(ToWx(GetDataFolder()) + "/icons", wxString::FromUTF8(name) + ".svg");
  // Testing first makes a missing file an ordinary case with an empty result, and the loader is
  // not asked to open it.
  if (!file.FileExists()) return {};
  // The size is only the default one; the bundle draws the SVG anew for other sizes, which keeps
  // it sharp on scaled displays.
  return wxBitmapBundle::FromSVGFile(file.GetFullPath(), wxSize(16, 16));
}

// Builds on DesignerIcon and replaces an empty bundle by a transparent square. The tree image
// lists rely on this: each picture added must take its place, or the numbers of those after it
// would shift.
wxBitmap DesignerBitmap(const char* name, int side) {
  const wxBitmapBundle bundle = DesignerIcon(name);
  if (bundle.IsOk()) return bundle.GetBitmap(wxSize(side, side));
  wxImage empty(side, side);
  empty.InitAlpha();
  // InitAlpha makes the image opaque, and a new image is black, so the alpha bytes must be cleared
  // to give an invisible picture: 256 of them for a side of 16.
  std::fill_n(empty.GetAlpha(), side * side, 0);
  return wxBitmap(empty);
}

wxBitmapBundle ToolIcon(int id) {
  const ToolIconNames names = ToolIconNamesOf(id);
  if (names.theme) {
    // The desktop theme's picture of a common command, where the theme has one.
    const wxBitmapBundle themed = wxArtProvider::GetBitmapBundle(names.theme, wxART_TOOLBAR, wxSize(16, 16));
    // An empty bundle means that the theme lacks this icon, and the search goes on with our own
    // file.
    if (themed.IsOk()) return themed;
  }
  return DesignerIcon(names.own);
}

}  // namespace qel
