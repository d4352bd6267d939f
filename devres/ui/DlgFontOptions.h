#pragma once
// CDlgFontOptions: a project font's device name and number, which the user may change (not
// for a built-in font), and the TrueType face it was made from, shown only.
#include <wx/dialog.h>

#include <cstdint>
#include <string>

class CHalvornFont;
class wxCheckBox;
class wxTextCtrl;

namespace qel {

class CDlgFontOptions : public wxDialog {
 public:
  // font may be null: empty name, number 0.
  CDlgFontOptions(const CHalvornFont* font, wxWindow* parent);

  // After OK.
  const std::u16string& GetFontName() const { return m_name; }
  std::int32_t GetNumber() const { return m_number; }

  void EnableNameAndNumber(bool enable);
  // The number field left: its number limited to 60..78 and shown again.
  void OnNumberLeft();
  // OK without closing: name and number read from their fields. The number is not limited,
  // so Enter in its field takes it as typed.
  void Confirm();

  wxTextCtrl* NameEdit() const { return m_nameEdit; }
  wxTextCtrl* NumberEdit() const { return m_numberEdit; }
  wxTextCtrl* FaceEdit() const { return m_faceEdit; }
  wxTextCtrl* SizeEdit() const { return m_sizeEdit; }
  // 0 "Fett", 1 "Kursiv", 2 "Durchgestrichen", 3 "Unterstrichen".
  wxCheckBox* StyleBox(int index) const { return m_style[index]; }

 private:
  std::u16string m_name;
  std::int32_t m_number = 0;
  bool m_standard = false;
  wxWindow *m_nameLabel = nullptr, *m_numberLabel = nullptr;
  wxTextCtrl *m_nameEdit = nullptr, *m_numberEdit = nullptr, *m_faceEdit = nullptr, *m_sizeEdit = nullptr;
  wxCheckBox* m_style[4] = {};
};

}  // namespace qel
