#pragma once
// Texts between qel (UTF-16) and wx.
#include <wx/string.h>

#include <string>
#include <string_view>

#include "foundation/StringTable.h"
#include "foundation/TextConv.h"

namespace qel {

inline wxString ToWx(std::u16string_view text) { return wxString::FromUTF8(Utf16ToUtf8(text)); }
inline std::u16string FromWx(const wxString& text) { return Utf8ToUtf16(text.utf8_string()); }
// A string of the table, up to its line break (the rest is a description).
inline wxString QelText(uint32_t id) {
  std::u16string s = LoadQelString(id);
  if (size_t nl = s.find(u'\n'); nl != std::u16string::npos) s.resize(nl);
  return ToWx(s);
}

// The cell of a text of several lines shows each line break as this mark; the mark typed
// into the cell is a line break. No device code page has it, so no text of a field does.
inline constexpr wchar_t kLineBreakMark = L'\u21B5';
inline wxString LinesToCell(const wxString& text) {
  wxString cell = text;
  cell.Replace(wxS("\r\n"), wxS("\n"));
  cell.Replace(wxS("\n"), wxString(kLineBreakMark));
  return cell;
}
inline wxString CellToLines(const wxString& cell) {
  wxString text = cell;
  text.Replace(wxString(kLineBreakMark), wxS("\n"));
  return text;
}

}  // namespace qel
