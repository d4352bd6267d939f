/*
 * Lets the user pick a file or folder and imports the resources of one kind from it into the
 * project. The constructor looks the kind up in a small table and restores the last path from the
 * registry. Browse and Import both start by reading the path field into m_pathText, so typed text
 * counts as much as a browsed choice. Import checks the path against the whole-folder box and
 * hands over to DoImport, which picks the project call for the kind. The dialog passes itself to
 * the folder imports and the code import as the window for SetItemName and GetProgress.
 */
#include "exchange/ui/DlgRscImportFrom.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "devres/fonts/FontConverterException.h"
#include "foundation/MessageInserts.h"
#include "foundation/ui/GaugeProgress.h"
#include "foundation/FileDialog.h"
#include "foundation/Message.h"
#include "foundation/Registry.h"
#include "foundation/UtilsSystemOps.h"
#include "foundation/ui/EditControls.h"
#include "foundation/ui/WxText.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

constexpr char16_t kPathes[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes";
constexpr uint32_t kIdsFolderMissing = 1089, kIdsNotAFolder = 1173, kIdsIsAFolder = 1174, kIdsAllFiles = 1192;

// What each kind's import calls itself and where it keeps its last path.
struct KindEntry {
  ResourceKind kind;
  uint32_t title;
  const char16_t* registryValue;
  uint32_t filter;
};
// A kind without a row here gets an empty title, no remembered path and the file filter of
// kIdsAllFiles.
constexpr KindEntry kKinds[] = {
    {kResourceLabel, 1131, u"lastUsedLayoDir", 1200},
    {kResourceLogo, 1132, u"lastUsedLogoDir", 1198},
    {kResourceFont, 1130, u"lastUsedFontDir", 1197},
    {kResourceCode, 1129, u"lastUsedCodeDir", 1193},
};

// Points into the static table, so the result stays valid; null means the kind has no row, and
// callers test for it.
const KindEntry* FindKind(ResourceKind kind) {
  for (const KindEntry& e : kKinds)
    if (e.kind == kind) return &e;
  return nullptr;
}

bool PathExists(const std::u16string& path) {
  // With an error_code, exists() returns false on a failing lookup instead of throwing.
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(std::filesystem::path(Utf16ToUtf8(path)), ec);
}

}  // namespace

CDlgRscImportFrom::CDlgRscImportFrom(ResourceKind kind, CSolution* project, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_kind(kind),
      m_project(project) {
  const KindEntry* entry = FindKind(kind);
  if (entry) m_pathText = CRegistry(HKEY_CURRENT_USER).ReadStringOr(kPathes, entry->registryValue, u"");

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY, _("Datei bzw. Verzeichnis für den Import")), 0,
           wxLEFT | wxRIGHT | wxTOP, 10);
  auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
  m_path = new CFilenameEdit(this, wxID_ANY);
  m_path->SetMinSize(wxSize(420, -1));
  pathRow->Add(m_path, 1, wxALIGN_CENTER_VERTICAL);
  auto* browse = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  pathRow->Add(browse, 0, wxLEFT, 6);
  top->Add(pathRow, 0, wxEXPAND | wxALL, 10);
  m_wholeFolder = new wxCheckBox(this, wxID_ANY, _("Ganzes Verzeichnis importieren"));
  top->Add(m_wholeFolder, 0, wxLEFT | wxRIGHT, 10);
  m_report = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(-1, 110),
                            wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL | wxTE_DONTWRAP);
  top->Add(m_report, 1, wxEXPAND | wxALL, 10);
  m_status = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
  top->Add(m_status, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  m_gauge = new wxGauge(this, wxID_ANY, 100);
  // The window deletes the gauge as its child, after m_progress is gone, so the wrapper does not
  // outlive it.
  m_progress = std::make_unique<CWxGaugeProgress>(m_gauge);
  top->Add(m_gauge, 0, wxEXPAND | wxALL, 10);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  // wxID_OK would end the dialog by default; the handler bound below does not skip the event, so
  // that default does not run. Cancel has no handler here and closes as usual.
  auto* import = new wxButton(this, wxID_OK, _("Import"));
  buttons->Add(import, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, _("Schließen")));
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  import->SetDefault();

  // Opening state.
  m_path->SetPath(m_pathText, false);
  m_wholeFolder->SetValue(true);
  SetTitle(entry ? QelText(entry->title) : wxString());
  if (kind == kResourceCode) {
    // An older code file is always one file.
    m_wholeFolder->SetValue(false);
    // Unchecked and locked, the box makes Browse ask for a file and Import refuse a folder.
    m_wholeFolder->Enable(false);
  }

  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
  // "Import" keeps the dialog open.
  import->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Import(); });
}

// Defined here because the header only forward-declares CWxGaugeProgress, and unique_ptr needs the
// complete type to delete it.
CDlgRscImportFrom::~CDlgRscImportFrom() = default;

std::u16string CDlgRscImportFrom::FieldPath() const { return m_path->GetPath(); }

void CDlgRscImportFrom::Browse() {
  // Typed text becomes the starting point of either dialog; on cancel the field keeps what it
  // showed.
  m_pathText = FieldPath();
  if (m_wholeFolder->GetValue()) {
    // If the field holds a file or a path that does not exist, the folder dialog opens without a
    // start folder.
    const wxString start =
        CUtilsSystemOps::IsDirectory(m_pathText) ? ToWx(CUtilsSystemOps::AddTrailingSlash(m_pathText, true)) : wxString();
    wxDirDialog dlg(this, wxDirSelectorPromptStr, start, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return;
    m_pathText = FromWx(dlg.GetPath());
  } else {
    const KindEntry* entry = FindKind(m_kind);
    FileDialogRequest request;
    request.initialPath = m_pathText;
    request.filter = LoadQelString(entry ? entry->filter : kIdsAllFiles);
    request.fileMustExist = true;
    const std::optional<std::u16string> chosen = AskOpenPath(request);
    if (!chosen || chosen->empty()) return;
    m_pathText = *chosen;
  }
  m_path->SetPath(m_pathText, false);
}

bool CDlgRscImportFrom::Import() {
  m_pathText = FieldPath();
  // The path is remembered whether it holds or not.
  if (const KindEntry* entry = FindKind(m_kind))
    CRegistry(HKEY_CURRENT_USER).WriteString(kPathes, entry->registryValue, m_pathText);
  // The check and the message use the path without its trailing slash, while m_pathText and the
  // stored value keep it as entered.
  const std::u16string bare = CUtilsSystemOps::RemoveTrailingSlash(m_pathText);
  if (!PathExists(bare)) {
    QelAppMessageBox(FormatMessageInserts(LoadQelString(kIdsFolderMissing), {bare}), MB_OK | MB_ICONWARNING);
    return false;
  }
  const bool folder = CUtilsSystemOps::IsDirectory(bare);
  // Box and path must agree: a checked box needs a folder, an unchecked one needs something that
  // is not a folder. Nothing is imported on a mismatch.
  if (m_wholeFolder->GetValue() && !folder) {
    QelAppMessageBox(LoadQelString(kIdsNotAFolder), MB_OK | MB_ICONWARNING);
    return false;
  }
  if (!m_wholeFolder->GetValue() && folder) {
    QelAppMessageBox(LoadQelString(kIdsIsAFolder), MB_OK | MB_ICONWARNING);
    return false;
  }
  DoImport();
  return true;
}

void CDlgRscImportFrom::DoImport() {
  if (!m_project) return;
  // The folder calls get the path with a trailing slash, the file calls get it without one,
  // whichever way it was typed.
  const std::u16string folder = CUtilsSystemOps::AddTrailingSlash(m_pathText, true);
  const std::u16string file = CUtilsSystemOps::RemoveTrailingSlash(m_pathText);
  const bool whole = m_wholeFolder->GetValue();
  m_project->ResetImportCounters();
  std::u16string report;
  std::u16string text;
  m_project->CheckDeviceFileName(file, 1, text);
  wxBusyCursor busy;
  switch (m_kind) {
    // Folder calls return a count, file calls just success, so a folder giving 5 followed by one
    // good file leaves m_imported at 6.
    case kResourceLabel:
      if (whole)
        m_imported += m_project->AddLabelsFromFolder(folder, &report, this);
      else if (m_project->AddLabel(file, text, nullptr, &report))
        ++m_imported;
      break;
    case kResourceLogo:
      if (whole)
        m_imported += m_project->AddLogosFromFolder(folder, true, &report, this);
      else if (m_project->ImportLogoFile(file, text, &report, nullptr))
        ++m_imported;
      break;
    case kResourceFont:
      if (whole)
        m_imported += m_project->AddFontsFromFolder(folder, true, &report, this);
      else if (m_project->ImportFontFile(file, text, &report))
        ++m_imported;
      break;
    case kResourceCode:
      // A positive result counts as one import here, however large it is.
      if (m_project->ImportOldCodeFile(file, &report, this) > 0) ++m_imported;
      break;
    default:
      break;
  }
  // The report lines end in "\r\n"; the edit shows plain lines.
  std::u16string lines;
  // Dropping the '\r' turns "a\r\nb" into "a\nb".
  for (char16_t c : report)
    if (c != u'\r') lines += c;
  m_report->AppendText(ToWx(lines));
}

void CDlgRscImportFrom::SetItemName(const std::u16string& name) {
  m_status->SetLabel(ToWx(name));
  // The import runs inside the button handler, so no paint event is handled meanwhile; Update
  // draws the new name at once.
  m_status->Update();
}

// The dialog keeps ownership, so the pointer must not be deleted or used after the dialog is gone.
CRangeProgressControl* CDlgRscImportFrom::GetProgress() { return m_progress.get(); }

}  // namespace qel
