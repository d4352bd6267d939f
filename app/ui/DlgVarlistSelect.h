#pragma once
// CDlgVarlistSelect: which initial texts the variables of a new Ry project get, one of the
// languages of the shipped var-list file or the user's own file. The choice is kept in the
// registry ("VarLang", "GlobalVarFile") on OK.
#include <wx/dialog.h>

#include <cstdint>
#include <optional>
#include <string>

class wxButton;
class wxRadioButton;

namespace qel {
class CFilenameEdit;
}

namespace qel {

// The open dialog of the var-list buttons, starting at path; nullopt when cancelled.
std::optional<std::u16string> AskVarListFile(const std::u16string& path);

class CDlgVarlistSelect : public wxDialog {
 public:
  explicit CDlgVarlistSelect(wxWindow* parent);

  std::int32_t GetLanguage() const { return m_language; }
  const std::u16string& GetSection() const { return m_section; }
  const std::u16string& GetPath() const { return m_path; }
  // The file whose section the new project's variables take: the user's for language 6,
  // else the shipped "ryvarlist.txt".
  std::u16string GetVarListFile() const;

  void SelectLanguage(std::int32_t language);
  void EnableFileChoice(bool enable);
  bool Confirm();

  wxRadioButton* LanguageButton(std::int32_t language) const;
  CFilenameEdit* PathEdit() const { return m_pathEdit; }
  wxButton* BrowseButton() const { return m_browse; }

 private:
  std::int32_t m_language = 0;
  std::u16string m_section;
  std::u16string m_path;
  wxRadioButton* m_buttons[7] = {};
  CFilenameEdit* m_pathEdit = nullptr;
  wxButton* m_browse = nullptr;
};

}  // namespace qel
