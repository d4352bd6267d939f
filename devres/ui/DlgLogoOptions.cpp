/*
 * Edits name, number and compression of a project logo on a CGofLogo of its own, loaded from the
 * resource, so trying out modes leaves the project's logo alone. Clicks on the checkbox and the
 * radio buttons go through ApplyCompression, which lets the logo choose, sets the controls to the
 * mode really taken and shows its size. m_mode keeps that answer, while name and number are read
 * from their fields in Confirm.
 */
#include "devres/ui/DlgLogoOptions.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>

#include "devres/logos/GofLogo.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/logos/LogoDialogRules.h"
#include "devres/ui/DialogRows.h"
#include "foundation/Numbers.h"
#include "foundation/ui/Translate.h"

namespace qel {

using namespace dlgrows;

namespace {
// File data no longer than this holds the header alone and no rows.
constexpr std::uint32_t kLogoHeaderBytes = 4;
}  // namespace

CDlgLogoOptions::CDlgLogoOptions(const CHalvornLogo* logo, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Logoeigenschaften")) {
  if (logo) {
    m_mode = logo->GetLogoCompression();
    m_name = logo->GetName();
    m_number = logo->GetNumber();
    m_logo = std::make_unique<CGofLogo>();
    m_logo->LoadFromResource(logo);
  }

  auto* top = new wxBoxSizer(wxVERTICAL);
  wxFlexGridSizer* grid = NewGrid();
  m_nameEdit = AddField(this, grid, _("Logoname"));
  m_numberEdit = AddField(this, grid, _("Logonummer"));
  m_sizeEdit = AddField(this, grid, _("Logogröße Bytes (unkomprimiert)"), wxTE_READONLY);
  top->Add(grid, 0, wxEXPAND | wxALL, 8);
  m_compress = new wxCheckBox(this, wxID_ANY, _("Logo komprimieren"));
  top->Add(m_compress, 0, wxLEFT | wxRIGHT, 8);
  auto* kind = new wxStaticBoxSizer(wxVERTICAL, this, _("Kompressionsart"));
  m_rows = new wxRadioButton(kind->GetStaticBox(), wxID_ANY, _("Zeilenweise"), wxDefaultPosition, wxDefaultSize,
                             wxRB_GROUP);
  m_whole = new wxRadioButton(kind->GetStaticBox(), wxID_ANY, _("Über das Gesamte"));
  kind->Add(m_rows, 0, wxALL, 3);
  kind->Add(m_whole, 0, wxALL, 3);
  top->Add(kind, 0, wxEXPAND | wxALL, 8);
  wxFlexGridSizer* sizes = NewGrid();
  m_compressedEdit = AddField(this, sizes, _("Logogröße Bytes"), wxTE_READONLY);
  top->Add(sizes, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  AddOkCancelRow(this, top);
  SetSizerAndFit(top);
  Centre();

  ShowNumber(m_numberEdit, m_number);
  m_nameEdit->ChangeValue(ToWx(m_name));
  if (m_logo) {
    // Read before ChooseCompression, because the same size field gives the size in the chosen mode
    // afterwards.
    ShowNumber(m_sizeEdit, m_logo->GetInfo().size);
    // The best compression is proposed, whatever the project logo stored.
    m_mode = m_logo->ChooseCompression(2, true);
  }
  // Without a logo ApplyCompression returns before it touches a control, so the two buttons have
  // to be disabled here. Its -1 is kept out of m_mode, which then stays 0.
  m_rows->Disable();
  m_whole->Disable();
  if (const std::int32_t m = ApplyCompression(m_mode); m != -1) m_mode = m;

  m_compress->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCompressClicked(); });
  m_rows->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnModeClicked(1); });
  m_whole->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnModeClicked(2); });
  BindLeave(m_numberEdit, [this] { OnNumberLeft(); });
  BindOk(this, [this] {
    Confirm();
    return true;
  });
}

CDlgLogoOptions::~CDlgLogoOptions() = default;

std::int32_t CDlgLogoOptions::ShowCompressedSize() {
  if (!m_logo) return -1;
  const std::int32_t size = m_logo->GetInfo().size;
  ShowNumber(m_compressedEdit, size);
  return size;
}

std::int32_t CDlgLogoOptions::ApplyCompression(std::int32_t mode) {
  if (!m_logo) return -1;
  // The mode taken may differ from the one asked for: if 2 is requested and 0 comes back, the box
  // is unchecked and both buttons go grey; if 1 comes back, the row button is selected.
  const std::int32_t m = m_logo->ChooseCompression(mode, true);
  m_compress->SetValue(m != 0);
  m_rows->Enable(m != 0);
  m_whole->Enable(m != 0);
  if (m == 1) m_rows->SetValue(true);
  if (m == 2) m_whole->SetValue(true);
  ShowCompressedSize();
  return m;
}

void CDlgLogoOptions::OnCompressClicked() {
  // A logo without rows has nothing to compress.
  if (!m_logo || m_logo->GetFileData(nullptr, 0) <= kLogoHeaderBytes) {
    // The click has already flipped the box, so it is set back to match the mode still in force.
    m_compress->SetValue(m_mode != 0);
    return;
  }
  std::int32_t requested = 0;
  if (m_compress->GetValue()) {
    // Checking the box asks for the kind whose button is selected; unchecking it leaves the
    // request at 0.
    requested = m_rows->GetValue() ? 1 : 2;
    m_rows->Enable();
    m_whole->Enable();
  } else {
    m_rows->Disable();
    m_whole->Disable();
  }
  m_mode = ApplyCompression(requested);
}

// Takes the answer and not the request, since the logo may settle on another mode.
void CDlgLogoOptions::OnModeClicked(std::int32_t mode) { m_mode = ApplyCompression(mode); }

void CDlgLogoOptions::Confirm() {
  m_name = FromWx(m_nameEdit->GetValue());
  m_number = ParseSigned32(FromWx(m_numberEdit->GetValue()));
}

void CDlgLogoOptions::OnNumberLeft() {
  m_number = LimitLogoPropertiesNumber(ParseSigned32(FromWx(m_numberEdit->GetValue())));
  ShowNumber(m_numberEdit, m_number);
}

}  // namespace qel
