/*
 * Shows the properties of a device font and lets the user change its name and number. The
 * constructor copies name, number and the internal flag out of the font, and Confirm reads the
 * first two back from the fields into the dialog's members, leaving the font itself unchanged.
 * Face, size and styles are for display only.
 */
#include "devres/ui/DlgFontOptions.h"

#include <wx/checkbox.h>

#include "devres/fonts/FontDialogRules.h"
#include "devres/resources/HalvornFont.h"
#include "devres/ui/DialogRows.h"
#include "foundation/Numbers.h"
#include "foundation/ui/Translate.h"

namespace qel {

using namespace dlgrows;

namespace {
constexpr struct {
  const char* text;
  // A bit mask: a format value of 6 ticks Fett (2) and Kursiv (4).
  std::int32_t flag;  // of WNDFNT_FMT
} kStyles[4] = {{N_("Fett"), 2}, {N_("Kursiv"), 4}, {N_("Durchgestrichen"), 8}, {N_("Unterstrichen"), 0x10}};
}  // namespace

CDlgFontOptions::CDlgFontOptions(const CHalvornFont* font, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Schrifteigenschaften")) {
  if (font) {
    m_name = font->GetName();
    m_number = font->GetNumber();
    m_standard = font->GetInternal() != 0;
  }
  auto* top = new wxBoxSizer(wxVERTICAL);
  wxFlexGridSizer* grid = NewGrid();
  m_nameEdit = AddField(this, grid, _("Schriftname"));
  // Relies on AddField creating the label directly before its edit field, as siblings are kept in
  // order of creation.
  m_nameLabel = m_nameEdit->GetPrevSibling();
  m_numberEdit = AddField(this, grid, _("Schriftnummer"));
  m_numberLabel = m_numberEdit->GetPrevSibling();
  m_faceEdit = AddField(this, grid, _("Windowsname"));
  m_sizeEdit = AddField(this, grid, _("Windowsgröße"));
  top->Add(grid, 0, wxEXPAND | wxALL, 8);
  auto* styles = new wxBoxSizer(wxHORIZONTAL);
  for (int i = 0; i < 4; ++i) {
    m_style[i] = new wxCheckBox(this, wxID_ANY, _(kStyles[i].text));
    m_style[i]->Disable();
    styles->Add(m_style[i], 0, wxRIGHT, 8);
  }
  top->Add(styles, 0, wxLEFT | wxRIGHT, 8);
  AddOkCancelRow(this, top);
  SetSizerAndFit(top);
  Centre();

  m_faceEdit->Disable();
  m_sizeEdit->Disable();
  ShowNumber(m_numberEdit, m_number);
  m_nameEdit->ChangeValue(ToWx(m_name));
  // An internal font has name and number locked, labels included.
  EnableNameAndNumber(!m_standard);
  if (font) {
    for (int i = 0; i < 4; ++i) m_style[i]->SetValue((font->WNDFNT_FMT & kStyles[i].flag) != 0);
    // The size is held in tenths and cut to whole points: 120 shows as 12 pt, 75 as 7 pt.
    m_sizeEdit->ChangeValue(wxString::Format(_("%d pt"), font->WNDFNT_SIZE / 10));
    m_faceEdit->ChangeValue(ToWx(font->WNDFNT_NAME));
  }

  BindLeave(m_numberEdit, [this] { OnNumberLeft(); });
  BindOk(this, [this] {
    Confirm();
    return true;
  });
}

void CDlgFontOptions::EnableNameAndNumber(bool enable) {
  for (wxWindow* w : {m_nameLabel, static_cast<wxWindow*>(m_nameEdit), m_numberLabel, static_cast<wxWindow*>(m_numberEdit)})
    w->Enable(enable);
}

void CDlgFontOptions::Confirm() {
  m_name = FromWx(m_nameEdit->GetValue());
  m_number = ParseSigned32(FromWx(m_numberEdit->GetValue()));
}

// Writes the limited number back into the field, where Confirm will read it; m_number doesn't
// change yet.
void CDlgFontOptions::OnNumberLeft() {
  ShowNumber(m_numberEdit, LimitFontNumber(ParseSigned32(FromWx(m_numberEdit->GetValue()))));
}

}  // namespace qel
