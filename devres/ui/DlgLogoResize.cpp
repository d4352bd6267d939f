/*
 * Asks for a new pixel size and shows what it comes to in millimetres. Typing in one side goes
 * through OnSideChanged, which recalculates the other side if the box is checked and then
 * refreshes the millimetres; Confirm copies the fields into the results.
 */
#include "devres/ui/DlgLogoResize.h"

#include <wx/checkbox.h>

#include "devres/logos/LogoDialogRules.h"
#include "devres/ui/DialogRows.h"
#include "foundation/Numbers.h"
#include "foundation/ui/Translate.h"

namespace qel {

using namespace dlgrows;

namespace {
// In the order of the m_mm fields, whose labels name the same three values.
constexpr double kDotsPerMillimetre[3] = {7.5, 8, 12};

std::int32_t ReadDecimal(const wxTextCtrl* edit) { return ParseSigned32(FromWx(edit->GetValue())); }
}  // namespace

CDlgLogoResize::CDlgLogoResize(std::int32_t pictureWidth, std::int32_t pictureHeight, std::int32_t width,
                               std::int32_t height, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Logogröße ändern")),
      m_pictureWidth(pictureWidth),
      m_pictureHeight(pictureHeight),
      m_width(width),
      m_height(height) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  wxFlexGridSizer* grid = NewGrid();
  wxTextCtrl* original = AddField(this, grid, _("Originalgröße (Pixel)"), wxTE_READONLY);
  m_widthEdit = AddField(this, grid, _("Breite (neu)"));
  m_heightEdit = AddField(this, grid, _("Höhe (neu)"));
  grid->AddSpacer(0);
  m_proportional = new wxCheckBox(this, wxID_ANY, _("Proportional"));
  grid->Add(m_proportional);
  m_mm[0] = AddField(this, grid, _("Größe (mm) bei 7,5 Dot/mm"), wxTE_READONLY);
  m_mm[1] = AddField(this, grid, _("Größe (mm) bei 8 Dot/mm"), wxTE_READONLY);
  m_mm[2] = AddField(this, grid, _("Größe (mm) bei 12 Dot/mm"), wxTE_READONLY);
  top->Add(grid, 1, wxEXPAND | wxALL, 8);
  AddOkCancelRow(this, top);
  SetSizerAndFit(top);
  Centre();

  ShowNumber(m_widthEdit, width);
  ShowNumber(m_heightEdit, height);
  original->ChangeValue(wxString::Format("%d x %d", pictureWidth, pictureHeight));
  // Checked only after both sides are shown, and nothing is recalculated here: a size passed in
  // with other proportions stays until the user types.
  m_proportional->SetValue(true);
  UpdateMillimetres();

  m_widthEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSideChanged(true); });
  m_heightEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSideChanged(false); });
  BindOk(this, [this] {
    Confirm();
    return true;
  });
}

void CDlgLogoResize::OnSideChanged(bool width) {
  // ChangeValue sends no change event, so the two fields do not answer each other.
  if (m_proportional->GetValue()) {
    if (width)
      ShowNumber(m_heightEdit, ProportionalSide(m_pictureHeight, ReadDecimal(m_widthEdit), m_pictureWidth));
    else
      ShowNumber(m_widthEdit, ProportionalSide(m_pictureWidth, ReadDecimal(m_heightEdit), m_pictureHeight));
  }
  UpdateMillimetres();
}

void CDlgLogoResize::Confirm() {
  m_width = ReadDecimal(m_widthEdit);
  m_height = ReadDecimal(m_heightEdit);
}

void CDlgLogoResize::UpdateMillimetres() {
  // Read from the fields, because m_width and m_height change only in Confirm.
  const std::int32_t w = ReadDecimal(m_widthEdit), h = ReadDecimal(m_heightEdit);
  for (int i = 0; i < 3; ++i) m_mm[i]->ChangeValue(ToWx(LogoMillimetres(w, h, kDotsPerMillimetre[i])));
}

}  // namespace qel
