#pragma once
// CEditDimension: a text control holding a length in micrometres, shown in millimetres
// ("12.50 mm") or in dots of the label's resolution; its owner sets the unit. The text is
// normalised when the control loses the focus, and reading the length reads the text first,
// so a value typed without leaving the control counts.
#include <wx/textctrl.h>

#include "label/LengthText.h"

namespace qel {

class CEditDimension : public wxTextCtrl {
 public:
  CEditDimension(wxWindow* parent, wxWindowID id);

  std::int32_t GetDots();
  MicrometreCoord GetMicrometres();
  void SetDots(std::int32_t dots);
  void SetMicrometres(MicrometreCoord micrometres);
  // Reads the window text; with show the standard form is written back.
  void ParseText(bool show);
  // With show the typed text counts in the old unit and is shown in the new one.
  void SetUnit(int unit, bool show);
  void SetResolution(DotsPerMetre dpm) { m_length.SetResolution(dpm); }
  void FormatText();

 private:
  void OnKillFocus(wxFocusEvent& event);
  CLengthValue m_length{LengthStyle::kEdit, 0, nullptr, kDefaultDotsPerMetre, kUnitMillimetres};
};

}  // namespace qel
