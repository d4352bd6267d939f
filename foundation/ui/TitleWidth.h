#pragma once
// A dialog as wide as its title: a window manager cuts a title that is wider than the window
// ("Select langu… pe settings").
#include <wx/toplevel.h>

namespace qel {

// The width a title bar needs for the window's title beside its buttons.
int TitleBarWidth(const wxTopLevelWindow& window);
// Widens a laid-out window (after Fit) to TitleBarWidth; a wider window stays as it is.
void WidenToTitle(wxTopLevelWindow& window);

}  // namespace qel
