/*
 * Asks for a language and at least one of two modes. The constructor fills the list from its own
 * copy of the catalogue heads, and the check boxes drive the OK button through UpdateOkButton. OK
 * runs Confirm, which copies the controls' state into members so that the getters can answer once
 * the dialog has closed; until then they give an empty path and two false flags.
 */
#include "app/ui/DlgLanguageSelection.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "foundation/UtilsDlgItems.h"
#include "foundation/ui/TitleWidth.h"
#include "foundation/ui/WxText.h"
#include "foundation/ui/Translate.h"

namespace qel {

CDlgLanguageSelection::CDlgLanguageSelection(wxWindow* parent, const std::vector<LanguageCatalogueHead>& languages)
    : wxDialog(parent, wxID_ANY, _("Select language and device type settings")), m_languages(languages) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(260, 120));
  // The user's locale language first chosen.
  CUtilsDlgItems::FillLanguageList(m_list, LanguageEntries(m_languages), {});
  top->Add(m_list, 1, wxALL | wxEXPAND, 8);
  top->Add(new wxStaticText(this, wxID_ANY, _("Start in:")), 0, wxLEFT | wxRIGHT, 8);
  m_industryBox = new wxCheckBox(this, wxID_ANY, _("Industry mode"));
  m_retailBox = new wxCheckBox(this, wxID_ANY, _("Retail mode"));
  top->Add(m_industryBox, 0, wxALL, 4);
  top->Add(m_retailBox, 0, wxALL, 4);
  auto* hint = new wxStaticText(
      this, wxID_ANY, _("To change these selections later, goto the Default settings and modify the settings."));
  hint->Wrap(260);
  top->Add(hint, 0, wxALL, 8);
  m_ok = new wxButton(this, wxID_OK, "OK");
  top->Add(m_ok, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);
  WidenToTitle(*this);
  Centre();
  // Both boxes start unchecked, so OK starts disabled.
  UpdateOkButton();
  m_industryBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateOkButton(); });
  m_retailBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateOkButton(); });
  // The event is not skipped, so wxDialog's own OK handling does not run and a false from Confirm
  // keeps the dialog open.
  m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Confirm()) EndModal(wxID_OK);
  });
}

bool CDlgLanguageSelection::Confirm() {
  const int sel = m_list->GetSelection();
  // The selected row is used as an index into m_languages, so the list must keep the order of the
  // heads. No selection is -1 and gives an empty path, which does not stop OK.
  m_path = sel >= 0 && sel < static_cast<int>(m_languages.size()) ? m_languages[static_cast<size_t>(sel)].path
                                                                     : std::u16string();
  m_industry = m_industryBox->GetValue();
  m_retail = m_retailBox->GetValue();
  return m_industry || m_retail;
}

void CDlgLanguageSelection::UpdateOkButton() {
  m_ok->Enable(m_industryBox->GetValue() || m_retailBox->GetValue());
}

}  // namespace qel
