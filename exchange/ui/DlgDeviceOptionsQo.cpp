/*
 * Edits a private copy of a device's transfer settings: system number, batch files, export and
 * import folders, and an address. Control handlers keep the system number and derived folders in
 * the copy up to date and enable only the controls that fit the current choice. Paths and the
 * address matter only for system number 0, and a ticked address locks the paths. Confirm reads the
 * remaining controls into the copy, which the caller fetches after OK.
 */
#include "exchange/ui/DlgDeviceOptionsQo.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>

#include "foundation/FileDialog.h"
#include "foundation/ui/EditControls.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

constexpr uint32_t kIdsAllFilesFilter = 1192;

bool IsTzaFamily(DeviceType type) { return type == 32 || type == 64 || type == 128; }

}  // namespace

// Cuts after the last separator of either kind, so "/a/b\run.bat" gives "/a/b\".
std::u16string FolderOfPath(const std::u16string& path) {
  const size_t cut = path.find_last_of(u"/\\");
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
}

std::u16string FormatAddress(std::int32_t address) {
  // Unsigned, so that the shifts do not drag a sign bit along. The highest byte comes first:
  // 0x01020304 prints as the numbers 1 to 4 joined by dots.
  const auto a = static_cast<std::uint32_t>(address);
  char text[20];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", (a >> 24) & 0xFF, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
  return Utf8ToUtf16(text);
}

// Does not fail: characters other than digits and dots are skipped, and missing parts stay 0, so
// an empty text gives 0.
std::int32_t ParseAddress(const std::u16string& text) {
  std::uint32_t fields[4] = {};
  int field = 0;
  for (char16_t c : text) {
    if (c == u'.') {
      // A fourth dot ends the parse before the index can leave the array.
      if (++field > 3) break;
    } else if (c >= u'0' && c <= u'9') {
      // Limited after each digit, so a long number cannot overflow: "2567" runs through 2, 25, 255
      // and stays at 255.
      fields[field] = std::min<std::uint32_t>(255, fields[field] * 10 + (c - u'0'));
    }
  }
  // The inverse of FormatAddress. The parts are shifted unsigned, since a first part above 127
  // would not fit a signed value.
  return static_cast<std::int32_t>(fields[0] << 24 | fields[1] << 16 | fields[2] << 8 | fields[3]);
}

CDlgDeviceOptionsQo::CDlgDeviceOptionsQo(const CHalvornDeviceQo& device, DeviceType type, wxWindow* parent)
    : CDlgDeviceOptions(parent), m_copy(std::make_unique<CHalvornDeviceQo>()) {
  // The caller's device is only read here; all later changes go to the copy.
  m_copy->Assign(device);

  auto pathRow = [this](wxSizer* box, CFilenameEdit*& edit, wxButton*& button) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    edit = new CFilenameEdit(this, wxID_ANY);
    edit->SetMinSize(wxSize(340, -1));
    // As wide as its label: a fixed narrow width shows a GTK button empty.
    button = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    row->Add(edit, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(button, 0, wxLEFT, 4);
    box->Add(row, 0, wxEXPAND | wxALL, 4);
  };

  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* head = new wxFlexGridSizer(2, 2, 2, 10);
  head->Add(new wxStaticText(this, wxID_ANY, _("Name")));
  head->Add(new wxStaticText(this, wxID_ANY, _("Übertragungssystem")));
  m_name = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, -1));
  m_system = new wxChoice(this, wxID_ANY);
  head->Add(m_name, 1, wxEXPAND);
  head->Add(m_system, 1, wxEXPAND);
  head->AddGrowableCol(0);
  head->AddGrowableCol(1);
  top->Add(head, 0, wxEXPAND | wxALL, 10);

  auto* down = new wxStaticBoxSizer(wxVERTICAL, this, _("DeDoz Download"));
  pathRow(down, m_down, m_downBrowse);
  m_sameExport = new wxCheckBox(this, wxID_ANY, _("Gleiches DeDoz-Exportverzeichnis"));
  down->Add(m_sameExport, 0, wxLEFT | wxRIGHT, 4);
  pathRow(down, m_export, m_exportBrowse);
  top->Add(down, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

  auto* up = new wxStaticBoxSizer(wxVERTICAL, this, _("DeDoz Upload"));
  pathRow(up, m_up, m_upBrowse);
  m_sameImport = new wxCheckBox(this, wxID_ANY, _("Gleiches DeDoz-Importverzeichnis"));
  up->Add(m_sameImport, 0, wxLEFT | wxRIGHT, 4);
  pathRow(up, m_import, m_importBrowse);
  top->Add(up, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

  auto* address = new wxBoxSizer(wxHORIZONTAL);
  m_useAddress = new wxCheckBox(this, wxID_ANY, _("Nutze Adresse"));
  m_address = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(160, -1));
  address->Add(m_useAddress, 0, wxALIGN_CENTER_VERTICAL);
  address->Add(m_address, 0, wxLEFT, 10);
  top->Add(address, 0, wxALL, 10);

  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);

  // Opening state.
  const CHalvornDeviceQo& c = *m_copy;
  m_name->ChangeValue(ToWx(c.GetName()));
  m_up->SetPath(c.QOCOMUP, false);
  m_down->SetPath(c.QOCOMDOWN, false);
  m_export->SetPath(c.QOEXPORT, false);
  m_import->SetPath(c.QOIMPORT, false);
  // The tick is not stored but worked out from the paths: the batch file's path begins with the
  // folder. An empty folder also matches.
  if (c.QOCOMDOWN.starts_with(c.QOEXPORT)) {
    m_sameExport->SetValue(true);
    // SetValue sends no event, so the handler is called by hand. The path fields must be filled by
    // now, because it reads them back, and the address box is still unticked, so ApplySameFolders
    // does not return early.
    OnSameFolder(true);
  }
  if (m_copy->QOCOMUP.starts_with(m_copy->QOIMPORT)) {
    m_sameImport->SetValue(true);
    OnSameFolder(false);
  }
  m_useAddress->SetValue(m_copy->QOUSEIPADR != 0);
  m_address->ChangeValue(ToWx(FormatAddress(m_copy->QOIPADR)));
  OnUseAddress();
  // The client data carries the system number, as list positions differ: without this entry,
  // number 1 stands at position 0.
  if (!IsTzaFamily(type)) m_system->Append("DeDoz", reinterpret_cast<void*>(std::intptr_t{0}));
  for (int i = 1; i <= 9; ++i)
    m_system->Append(wxString::Format(_("KYT (System: %d)"), i), reinterpret_cast<void*>(std::intptr_t{i}));
  // A number that is not in the list falls back to the first entry. For types 32, 64 and 128 a
  // stored 0 selects number 1, and OnSystemChanged then writes 1 into the copy.
  int selected = 0;
  for (unsigned i = 0; i < m_system->GetCount(); ++i)
    if (reinterpret_cast<std::intptr_t>(m_system->GetClientData(i)) == m_copy->KYTSYSTEMNR) selected = static_cast<int>(i);
  m_system->SetSelection(selected);
  // Comes after OnUseAddress, which ignores the system number; this call has the last word on what
  // is enabled.
  OnSystemChanged();

  m_system->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSystemChanged(); });
  m_useAddress->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnUseAddress(); });
  m_sameExport->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSameFolder(true); });
  m_sameImport->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSameFolder(false); });
  for (CFilenameEdit* batch : {m_down, m_up})
    batch->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
      // After the edit has taken the typed path.
      CallAfter([this] { ApplySameFolders(); });
      // Lets the edit's own focus handling run as well.
      e.Skip();
    });
  m_downBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseBatch(true); });
  m_upBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseBatch(false); });
  m_exportBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseFolder(true); });
  m_importBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseFolder(false); });
  FindWindow(wxID_OK)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    Confirm();
    EndModal(wxID_OK);
  });
}

CDlgDeviceOptionsQo::~CDlgDeviceOptionsQo() = default;

// Stores the chosen number and recomputes the enabled state of every path and address control.
// With number 3 all of them are off; with 0 the address box decides between the address field and
// the paths.
void CDlgDeviceOptionsQo::OnSystemChanged() {
  const int index = m_system->GetSelection();
  if (index != wxNOT_FOUND)
    m_copy->KYTSYSTEMNR = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(m_system->GetClientData(index)));
  const bool s = m_copy->KYTSYSTEMNR == 0, a = m_useAddress->GetValue();
  const bool e = m_sameExport->GetValue(), i = m_sameImport->GetValue();
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_down, m_downBrowse, m_sameExport, m_up, m_upBrowse, m_sameImport})
    w->Enable(s && !a);
  // A ticked same-folder box locks its folder, because ApplySameFolders would overwrite anything
  // typed there.
  m_export->Enable(s && !a && !e);
  m_exportBrowse->Enable(s && !a && !e);
  m_import->Enable(s && !a && !i);
  m_importBrowse->Enable(s && !a && !i);
  m_useAddress->Enable(s);
  m_address->Enable(s && a);
}

// Does not look at the system number. That is enough because the box can be clicked only for
// number 0, and the constructor calls OnSystemChanged afterwards.
void CDlgDeviceOptionsQo::OnUseAddress() {
  const bool a = m_useAddress->GetValue();
  m_address->Enable(a);
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_down, m_downBrowse, m_sameExport, m_up, m_upBrowse, m_sameImport})
    w->Enable(!a);
  m_export->Enable(!a && !m_sameExport->GetValue());
  m_exportBrowse->Enable(!a && !m_sameExport->GetValue());
  m_import->Enable(!a && !m_sameImport->GetValue());
  m_importBrowse->Enable(!a && !m_sameImport->GetValue());
}

// Derives the folder at once when the box is ticked. Unticking keeps the last derived folder and
// opens it for editing.
void CDlgDeviceOptionsQo::OnSameFolder(bool download) {
  ApplySameFolders();
  wxCheckBox* box = download ? m_sameExport : m_sameImport;
  (download ? m_export : m_import)->Enable(!box->GetValue());
  (download ? m_exportBrowse : m_importBrowse)->Enable(!box->GetValue());
}

void CDlgDeviceOptionsQo::ApplySameFolders() {
  // With an address in use the paths are locked, so they are left as they are.
  if (m_useAddress->GetValue()) return;
  if (m_sameExport->GetValue()) {
    m_copy->QOCOMDOWN = m_down->GetPath();
    // Updates both the copy and the field, since Confirm later reads the folder from the field.
    m_copy->QOEXPORT = FolderOfPath(m_copy->QOCOMDOWN);
    m_export->SetPath(m_copy->QOEXPORT, false);
  }
  if (m_sameImport->GetValue()) {
    m_copy->QOCOMUP = m_up->GetPath();
    m_copy->QOIMPORT = FolderOfPath(m_copy->QOCOMUP);
    m_import->SetPath(m_copy->QOIMPORT, false);
  }
}

void CDlgDeviceOptionsQo::BrowseBatch(bool download) {
  FileDialogRequest request;
  // A program here is known by its right to run, not by "*.exe, *.com, *.bat".
  request.filter = LoadQelString(kIdsAllFilesFilter);
  request.executables = true;
  request.hideReadOnly = true;
  request.initialPath = download ? m_copy->QOCOMDOWN : m_copy->QOCOMUP;
  const std::optional<std::u16string> chosen = AskOpenPath(request);
  if (!chosen || chosen->empty()) return;
  (download ? m_down : m_up)->SetPath(*chosen, false);
  // A chosen file does not come through the focus handler, so the folders are derived here.
  ApplySameFolders();
}

void CDlgDeviceOptionsQo::BrowseFolder(bool download) {
  wxDirDialog dlg(this, wxDirSelectorPromptStr, ToWx(download ? m_copy->QOEXPORT : m_copy->QOIMPORT));
  // Cancel keeps the folder. An accepted one goes into the field only and reaches the copy in
  // Confirm.
  if (dlg.ShowModal() != wxID_OK) return;
  (download ? m_export : m_import)->SetPath(FromWx(dlg.GetPath()), false);
}

void CDlgDeviceOptionsQo::Confirm() {
  // Must come before the folders are read below: OK can arrive while a batch edit still has the
  // focus and its delayed update has not run.
  ApplySameFolders();
  m_copy->SetName(FromWx(m_name->GetValue()));
  m_copy->QOIPADR = ParseAddress(FromWx(m_address->GetValue()));
  m_copy->QOUSEIPADR = m_useAddress->GetValue() ? 1 : 0;
  // Disabled fields are read too, so the paths are kept while an address or another system is in
  // use.
  m_copy->QOCOMDOWN = m_down->GetPath();
  m_copy->QOCOMUP = m_up->GetPath();
  m_copy->QOEXPORT = m_export->GetPath();
  m_copy->QOIMPORT = m_import->GetPath();
  if (const int index = m_system->GetSelection(); index != wxNOT_FOUND)
    m_copy->KYTSYSTEMNR = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(m_system->GetClientData(index)));
}

}  // namespace qel
