/*
 * Builds a dialog for two program paths and a start option, fills it from the application defaults
 * and writes them back on OK. Each path row has a browse button that fills only its edit field, so
 * a chosen file is not stored until Confirm runs. Cancel leaves the defaults untouched.
 */
#include "exchange/ui/DlgCommApps.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "foundation/DefaultAttributes.h"
#include "foundation/FileDialog.h"
#include "foundation/ui/EditControls.h"
#include "foundation/ui/WxText.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {
constexpr uint32_t kIdsAllFilesFilter = 1192;
}

CDlgCommApps::CDlgCommApps(wxWindow* parent) : wxDialog(parent, wxID_ANY, _("Kommunikationsprogramme")) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* note = new wxBoxSizer(wxHORIZONTAL);
  note->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)));
  note->Add(new wxStaticText(this, wxID_ANY, _("Hinweis: Diese Einstellungen werden global geändert!")), 1,
            wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
  top->Add(note, 0, wxEXPAND | wxALL, 10);
  // Creates the edit through a reference to the member pointer, so m_kib and m_vyRecord are null
  // until their row is built.
  auto pathRow = [this, top](const char* label, CFilenameEdit*& edit) {
    top->Add(new wxStaticText(this, wxID_ANY, label), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    edit = new CFilenameEdit(this, wxID_ANY);
    edit->SetMinSize(wxSize(420, -1));
    auto* browse = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // The click handler outlives this call, so it captures a copy of the pointer and not the
    // reference parameter.
    CFilenameEdit* field = edit;
    browse->Bind(wxEVT_BUTTON, [this, field](wxCommandEvent&) { Browse(field); });
    row->Add(edit, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(browse, 0, wxLEFT, 4);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  };
  pathRow(_("KIB (QEL)"), m_kib);
  pathRow("VyRecord", m_vyRecord);
  m_launch = new wxCheckBox(this, wxID_ANY, _("Versuche Applikation zu starten"));
  top->Add(m_launch, 0, wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);

  const CDefaultAttributes& d = QelGetDefaults();
  m_kib->SetPath(d.KibApp, false);
  m_vyRecord->SetPath(d.VyRecordApp, false);
  m_launch->SetValue(d.LaunchCommApp);
  // The event is not skipped, so the dialog's standard OK handling does not run after it; the
  // handler has to store the values and close the dialog itself.
  FindWindow(wxID_OK)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    Confirm();
    EndModal(wxID_OK);
  });
}

void CDlgCommApps::Browse(CFilenameEdit* field) {
  FileDialogRequest request;
  // A program here is known by its right to run, not by "*.exe, *.com, *.bat".
  request.filter = LoadQelString(kIdsAllFilesFilter);
  request.executables = true;
  request.initialPath = field->GetPath();
  request.hideReadOnly = true;
  request.fileMustExist = true;
  const std::optional<std::u16string> chosen = AskOpenPath(request);
  // A cancelled or empty choice keeps the path already in the field.
  if (chosen && !chosen->empty()) field->SetPath(*chosen, false);
}

void CDlgCommApps::Confirm() {
  // A reference to the shared defaults: the new values count at once in this run, and Save then
  // makes them lasting.
  CDefaultAttributes& d = QelGetDefaults();
  d.KibApp = m_kib->GetPath();
  d.VyRecordApp = m_vyRecord->GetPath();
  d.LaunchCommApp = m_launch->GetValue();
  d.Save();
}

void ShowCommApps(wxWindow* parent) {
  CDlgCommApps dlg(parent);
  // The result is not needed, since Confirm has already saved by the time OK closes the dialog.
  dlg.ShowModal();
}

}  // namespace qel
