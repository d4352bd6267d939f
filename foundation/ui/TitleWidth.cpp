#include "foundation/ui/TitleWidth.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>

namespace qel {

int TitleBarWidth(const wxTopLevelWindow& window) {
  // Title bars draw their text bold, at least as large as the dialog's own font.
  wxFont font = window.GetFont().IsOk() ? window.GetFont() : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  font.MakeBold();
  wxClientDC dc(const_cast<wxTopLevelWindow*>(&window));
  dc.SetFont(font);
  const wxSize text = dc.GetTextExtent(window.GetTitle());
  // Room for the close button and the bar's margins on either side: about three text lines.
  return text.x + 4 * std::max(text.y, 16);
}

void WidenToTitle(wxTopLevelWindow& window) {
  const int need = TitleBarWidth(window);
  const wxSize size = window.GetSize();
  if (size.x >= need) return;
  window.SetMinSize(wxSize(need, size.y));
  window.SetSize(wxSize(need, size.y));
}

}  // namespace qel
