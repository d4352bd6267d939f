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

}  // namespace qel
