#include "app/ui/ToolIcons.h"

#include <wx/dcmemory.h>

#include "app/ui/Menus.h"

namespace qel {

wxBitmap ToolIcon(int id) {
  wxBitmap bmp(16, 16, 24);
  wxMemoryDC dc(bmp);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  // A colour per group of ids, and the first letter of the command's text.
  static const wxColour kColours[] = {{0x2e, 0x5e, 0xaa}, {0x3c, 0x8d, 0x2f}, {0xb3, 0x5c, 0x1e},
                                      {0x7b, 0x3f, 0x9e}, {0x1f, 0x7f, 0x80}, {0x99, 0x2a, 0x2a}};
  const wxColour& c = kColours[(id / 7) % 6];
  dc.SetPen(wxPen(c));
  dc.SetBrush(wxBrush(c.ChangeLightness(170)));
  dc.DrawRoundedRectangle(0, 0, 16, 16, 3);
  wxString text = CommandText(id);
  wxString letter = text.empty() ? wxString("?") : text.Left(1).Upper();
  wxFont font(wxFontInfo(8).Bold());
  dc.SetFont(font);
  dc.SetTextForeground(c.ChangeLightness(50));
  wxSize ext = dc.GetTextExtent(letter);
  dc.DrawText(letter, (16 - ext.x) / 2, (16 - ext.y) / 2);
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

}  // namespace qel
