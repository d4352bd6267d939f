/*
 * Shows the advanced conversion settings for editing and writes the converted font as C source on
 * request. The dialog works on its own copy of the settings, which ReadFields refreshes from the
 * controls when OK is pressed and the caller fetches with GetSettings. Writing the source is
 * independent of that: it uses the font as it stands and doesn't take in edited fields.
 */
#include "devres/ui/DlgFontConvertOpt.h"

#include <wx/checkbox.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include "devres/fonts/FontDialogRules.h"
#include "devres/fonts/VyFont.h"
#include "devres/ui/DialogRows.h"
#include "foundation/FileDialog.h"
#include "foundation/Message.h"
#include "foundation/Numbers.h"
#include "foundation/ui/EditControls.h"
#include "foundation/ui/Translate.h"

namespace qel {

using namespace dlgrows;

namespace {
// Accepts hexadecimal as well as decimal input; text that can't be parsed counts as 0 and raises
// no message.
std::int32_t ReadNumber(const wxTextCtrl* edit) { return ParseHexOrDecimal(FromWx(edit->GetValue())).value_or(0); }
}  // namespace

CDlgFontConvertOpt::CDlgFontConvertOpt(CVyFont* font, const FontConvertSettings& settings, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Erweiterte Eigenschaften")), m_font(font), m_settings(settings) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_longOffsets = new wxCheckBox(this, wxID_ANY, _("Vektoren-Offsettabelle als LONG"));
  m_wordTables = new wxCheckBox(this, wxID_ANY, _("Neue Kerning- und Weitentabelle"));
  top->Add(m_longOffsets, 0, wxALL, 8);
  top->Add(m_wordTables, 0, wxLEFT | wxRIGHT, 8);
  wxFlexGridSizer* grid = NewGrid();
  m_first = AddField(this, grid, _("Von"));
  m_last = AddField(this, grid, _("Bis"));
  m_threshold = AddField(this, grid, _("Anzahl Vektoren"));
  m_fontId = AddField(this, grid, _("Schrift-Id"), wxTE_READONLY);
  m_vectorCount = AddField(this, grid, _("Vektoren"), wxTE_READONLY);
  top->Add(grid, 0, wxEXPAND | wxALL, 8);

  auto* file = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Dateieigenschaften"));
  m_path = new CFilenameEdit(file->GetStaticBox(), wxID_ANY);
  auto* browse = new wxButton(file->GetStaticBox(), wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  auto* write = new wxButton(file->GetStaticBox(), wxID_ANY, _("Datei schreiben"));
  file->Add(m_path, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
  file->Add(browse, 0, wxALL, 3);
  file->Add(write, 0, wxALL, 3);
  top->Add(file, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  AddOkCancelRow(this, top);
  SetSizerAndFit(top);
  // Widens the dialog to at least 420 pixels; the -1 keeps the fitted height.
  SetSize(wxSize(std::max(GetSize().x, 420), -1));
  Centre();

  ShowNumber(m_first, settings.first);
  ShowNumber(m_last, settings.last);
  ShowNumber(m_threshold, settings.threshold);
  ShowNumber(m_vectorCount, settings.vectorCount);
  // Without a font the id is shown as -1.
  ShowNumber(m_fontId, font ? font->GetFontNumber() : -1);
  // The user's home folder stands where the C source went by default.
  m_path->SetPath(FromWx(wxGetHomeDir()) + u"/hlvfont.c");
  m_longOffsets->SetValue(settings.longVectorOffsets);
  m_wordTables->SetValue(settings.wordTables);

  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowsePath(); });
  write->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { WriteSourceFile(); });
  BindOk(this, [this] {
    ReadFields();
    return true;
  });
}

void CDlgFontConvertOpt::BrowsePath() {
  FileDialogRequest request;
  request.initialPath = m_path->GetPath();
  request.hideReadOnly = true;
  request.overwritePrompt = true;
  // A cancelled file dialog returns no path and the field keeps its old one. Nothing is written
  // until the write button is pressed.
  if (const std::optional<std::u16string> path = AskOpenPath(request)) m_path->SetPath(*path);
}

bool CDlgFontConvertOpt::WriteSourceFile() {
  // The whole path, whatever the field shows shortened.
  const std::u16string path = FontSourcePath(m_path->GetPath());
  bool written = false;
  {
    // The inner block ends the busy cursor before the message box appears.
    wxBusyCursor wait;
    // A null font counts as not written, so no message follows.
    written = m_font && m_font->WriteSource(path);
  }
  // The file helper has told why a file could not be written: it is not reported as finished.
  if (written) QelAppMessageBox(FromWx(_("Write finished")), MB_OK | MB_ICONINFORMATION);
  return written;
}

// Runs on OK only, so after Cancel GetSettings still returns what the constructor was given.
// vectorCount is display only and isn't read back. The range isn't checked here; OpenAdvanced cuts
// first and last to 16 bits.
void CDlgFontConvertOpt::ReadFields() {
  m_settings.longVectorOffsets = m_longOffsets->GetValue();
  m_settings.wordTables = m_wordTables->GetValue();
  m_settings.threshold = ReadNumber(m_threshold);
  m_settings.first = ReadNumber(m_first);
  m_settings.last = ReadNumber(m_last);
}

}  // namespace qel
