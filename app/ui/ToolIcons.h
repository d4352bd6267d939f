#pragma once
// The 16 x 16 toolbar pictures, drawn here rather than taken from the desktop theme, whose
// small icons are pale and do not know our commands.
#include <wx/bitmap.h>

namespace qel {

wxBitmap ToolIcon(int id);

}  // namespace qel
