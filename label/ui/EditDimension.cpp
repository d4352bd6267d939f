#include "label/ui/EditDimension.h"

#include "foundation/ui/WxText.h"

namespace qel {

CEditDimension::CEditDimension(wxWindow* parent, wxWindowID id) : wxTextCtrl(parent, id) {
  Bind(wxEVT_KILL_FOCUS, &CEditDimension::OnKillFocus, this);
}

void CEditDimension::OnKillFocus(wxFocusEvent& event) {
  event.Skip();
  ParseText(true);
}

void CEditDimension::ParseText(bool show) {
  // The text as shown last stands for the whole value, not its rounded form.
  const std::u16string text = FromWx(GetValue());
  if (text != m_length.Text()) m_length.ParseValue(false, text);
  if (show) FormatText();
}

void CEditDimension::FormatText() {
  m_length.FormatValue();
  ChangeValue(ToWx(m_length.Text()));
}

std::int32_t CEditDimension::GetDots() {
  ParseText(false);
  return m_length.GetDots();
}

MicrometreCoord CEditDimension::GetMicrometres() {
  ParseText(false);
  return m_length.GetMicrometres();
}

void CEditDimension::SetDots(std::int32_t dots) {
  m_length.SetDots(dots);
  FormatText();
}

void CEditDimension::SetMicrometres(MicrometreCoord micrometres) {
  m_length.SetMicrometres(micrometres);
  FormatText();
}

void CEditDimension::SetUnit(int unit, bool show) {
  if (show) ParseText(false);
  m_length.UpdateUnit(unit, false);
  if (show) FormatText();
}

}  // namespace qel
