#pragma once
// CDlgLanguageSelection: at the first start, the user-interface language and the device
// groups the program offers. OK needs at least one group; there is no cancel, and closing
// the dialog otherwise ends the start.
#include <wx/dialog.h>

#include <string>
#include <vector>

#include "app/LanguageCatalogue.h"

class wxButton;
class wxCheckBox;
class wxListBox;

namespace qel {

class CDlgLanguageSelection : public wxDialog {
 public:
  CDlgLanguageSelection(wxWindow* parent, const std::vector<LanguageCatalogueHead>& languages);

  std::u16string GetPath() const { return m_path; }
  bool IsIndustry() const { return m_industry; }
  bool IsRetail() const { return m_retail; }

  // What OK does: takes the choice; false (the dialog stays) without a device group.
  bool Confirm();

  wxListBox* List() const { return m_list; }
  wxCheckBox* IndustryBox() const { return m_industryBox; }
  wxCheckBox* RetailBox() const { return m_retailBox; }
  wxButton* OkButton() const { return m_ok; }

 private:
  void UpdateOkButton();

  std::vector<LanguageCatalogueHead> m_languages;
  std::u16string m_path;
  bool m_industry = false, m_retail = false;
  wxListBox* m_list;
  wxCheckBox *m_industryBox, *m_retailBox;
  wxButton* m_ok;
};

}  // namespace qel
