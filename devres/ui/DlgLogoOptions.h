#pragma once
// CDlgLogoOptions: name, number and compression of a project logo. The compression shown is
// always the one the logo's rows really take: a mode that does not shorten them gives way to
// the other mode, or to none.
#include <wx/dialog.h>

#include <cstdint>
#include <memory>
#include <string>

class CGofLogo;
class CHalvornLogo;
class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

namespace qel {

class CDlgLogoOptions : public wxDialog {
 public:
  // logo may be null: the dialog then offers name and number only.
  CDlgLogoOptions(const CHalvornLogo* logo, wxWindow* parent);
  ~CDlgLogoOptions() override;

  // After OK.
  const std::u16string& GetLogoName() const { return m_name; }
  std::int32_t GetNumber() const { return m_number; }
  std::int32_t GetMode() const { return m_mode; }

  // The compression taken for the requested mode, with the controls settled; -1 without a logo.
  std::int32_t ApplyCompression(std::int32_t mode);
  // The size in the current mode shown and returned; -1 without a logo.
  std::int32_t ShowCompressedSize();

  wxTextCtrl* NameEdit() const { return m_nameEdit; }
  wxTextCtrl* NumberEdit() const { return m_numberEdit; }
  wxTextCtrl* SizeEdit() const { return m_sizeEdit; }
  wxTextCtrl* CompressedSizeEdit() const { return m_compressedEdit; }
  wxCheckBox* CompressBox() const { return m_compress; }
  wxRadioButton* RowsButton() const { return m_rows; }
  wxRadioButton* WholeButton() const { return m_whole; }

  // The command of each control, as a click or leaving the field gives it.
  void OnCompressClicked();
  void OnModeClicked(std::int32_t mode);
  void OnNumberLeft();
  // OK without closing: name and number read from their fields (the number not limited).
  void Confirm();

 private:
  std::u16string m_name;
  std::int32_t m_number = 0;
  std::int32_t m_mode = 0;
  std::unique_ptr<CGofLogo> m_logo;
  wxTextCtrl *m_nameEdit = nullptr, *m_numberEdit = nullptr, *m_sizeEdit = nullptr, *m_compressedEdit = nullptr;
  wxCheckBox* m_compress = nullptr;
  wxRadioButton *m_rows = nullptr, *m_whole = nullptr;
};

}  // namespace qel
