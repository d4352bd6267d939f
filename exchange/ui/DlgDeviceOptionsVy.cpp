/*
 * Builds and runs the dialog that picks how a Vy device is reached, working on a private copy so
 * that cancelling leaves the caller's device alone. Every transfer kind has its own list of
 * candidate entries in m_lists, and its choice box holds bare pointers into that list. Selecting,
 * reading a version or browsing for a transfer file writes to the selected entry, not to the copy.
 * Confirm then carries the entry's settings, the version field and the name field over to the
 * copy, so it must run before Copy is read. Replacing a list means refilling its box straight
 * away.
 */
#include "exchange/ui/DlgDeviceOptionsVy.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdio>

#include "exchange/ui/DlgCommApps.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/FileDialog.h"
#include "foundation/Message.h"
#include "foundation/Registry.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/ui/EditControls.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

constexpr char16_t kPathes[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes";
constexpr uint32_t kIdsAllFiles = 1192, kIdsIniFilter = 1199, kIdsVersionRead = 1204, kIdsVersionDefault = 1205,
                   kIdsVersionTyped = 1206, kIdsNoDevices = 1354;
constexpr DeviceType kRyTerminal = 8;

// The number holds the version times 100, with the remainder padded to two digits: 1205 gives
// "12.05" and 5 gives "0.05".
std::u16string VersionText(std::int32_t rvt) {
  char text[24];
  std::snprintf(text, sizeof text, "%d.%02d", static_cast<int>(rvt / 100), static_cast<int>(rvt % 100));
  return Utf8ToUtf16(text);
}

// Says where the version came from: 0 is the default, 1 typed by the user, 2 read from the device.
// Other values give an empty text.
std::u16string OriginText(std::int32_t userChange) {
  switch (userChange) {
    case 0: return LoadQelString(kIdsVersionDefault);
    case 1: return LoadQelString(kIdsVersionTyped);
    case 2: return LoadQelString(kIdsVersionRead);
    default: return {};
  }
}

// Decided from the device's own type text, not from the project's DeviceType, so entries of one
// list can differ in the answer.
bool IsWubDevice(const CHalvornDeviceVy& d) { return EqualsNoCase(d.NUX_DEVTYPE, u"40"); }

// A path that names its drive or root, so that no program folder goes before it.
bool IsRootedPath(const std::u16string& path) {
  // An empty path is not rooted, one leading slash of either sort is enough, and a drive letter
  // counts even without a slash after the colon. So "\\srv\a", "/a" and "C:a" are rooted, while
  // "a\b" is not.
  if (path.empty()) return false;
  if (path[0] == u'/' || path[0] == u'\\') return true;
  return path.size() >= 2 && path[1] == u':' &&
         ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
}

wxString Formatted(const std::u16string& first, const std::u16string& second, const char* closing) {
  return ToWx(first + u" (" + second + Utf8ToUtf16(closing));
}

}  // namespace

CDlgDeviceOptionsVy::CDlgDeviceOptionsVy(const CHalvornDeviceVy& device, DeviceType type, bool newDevice,
                                         wxWindow* parent, CNuxInterface* nux, CNuxInfoInterface* info)
    : CDlgDeviceOptions(parent),
      m_copy(std::make_unique<CHalvornDeviceVy>()),
      m_type(type),
      m_new(newDevice),
      m_nux(nux),
      m_info(info) {
  m_copy->Assign(device);
  m_kind = m_copy->COMMTYPE;
  // Kept apart because the name field of a new device is rewritten with each selection; the shown
  // name is rebuilt from this one and so does not grow.
  m_openName = m_copy->GetName();
  // An interface is created only where the caller passed none. The owning pointer keeps it alive
  // for the dialog's life, while m_nux is the one used in either case; a passed one has to outlive
  // the dialog.
  if (!m_nux) m_nux = (m_ownNux = std::make_unique<CNuxInterface>()).get();
  if (!m_info) m_info = (m_ownInfo = std::make_unique<CNuxInfoInterface>()).get();

  auto readOnly = [this](long style = 0) {
    return new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY | style);
  };
  // As wide as its label: a fixed narrow width shows a GTK button empty.
  auto small = [this](const wxString& text) {
    return new wxButton(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, text == "..." ? wxBU_EXACTFIT : 0);
  };

  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* head = new wxFlexGridSizer(2, 3, 2, 6);
  head->Add(new wxStaticText(this, wxID_ANY, _("Name")));
  head->Add(new wxStaticText(this, wxID_ANY, _("Programmstand")));
  head->AddSpacer(0);
  m_name = readOnly();
  m_name->SetMinSize(wxSize(260, -1));
  m_version = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(80, -1));
  m_readVersion = small("...");
  m_readVersion->SetToolTip(ToWx(u"Programmstand aus dem Gerät lesen"));
  head->Add(m_name, 1, wxEXPAND);
  head->Add(m_version);
  head->Add(m_readVersion);
  head->AddGrowableCol(0);
  top->Add(head, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  m_origin = readOnly();
  top->Add(m_origin, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  top->Add(new wxStaticText(this, wxID_ANY, _("Empfangene Versionnummer")), 0, wxLEFT | wxRIGHT | wxTOP, 10);
  m_versionText = readOnly(wxTE_RIGHT);
  top->Add(m_versionText, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

  auto* kinds = new wxStaticBoxSizer(wxVERTICAL, this, _("Übertragungsart"));
  auto* grid = new wxFlexGridSizer(3, 3, 4, 6);
  const char* names[3] = {"NUX", "KIB", "VyRecord"};
  for (int k = 0; k < 3; ++k) {
    m_radio[k] = new wxRadioButton(this, wxID_ANY, names[k], wxDefaultPosition, wxDefaultSize, k == 0 ? wxRB_GROUP : 0);
    // The box sorts its items, so an item's position says nothing about the entry's position in
    // m_lists. That is why each item carries a pointer to its entry.
    m_combo[k] = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(160, -1), 0, nullptr, wxCB_SORT);
    m_refresh[k] = small(_("Aktualisieren"));
    grid->Add(m_radio[k], 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_combo[k], 1, wxEXPAND);
    grid->Add(m_refresh[k]);
  }
  grid->AddGrowableCol(1);
  // A group always has a checked button: this hidden one stands for a device of another kind.
  m_noKind = new wxRadioButton(this, wxID_ANY, wxString());
  m_noKind->Hide();
  kinds->Add(grid, 0, wxEXPAND | wxALL, 4);
  kinds->Add(new wxStaticText(this, wxID_ANY, _("VyRecord Konfigurationsdatei")), 0, wxLEFT | wxTOP, 4);
  auto* iniRow = new wxBoxSizer(wxHORIZONTAL);
  m_ini = new CFilenameEdit(this, wxID_ANY, wxTE_READONLY);
  m_iniBrowse = small("...");
  iniRow->Add(m_ini, 1);
  iniRow->Add(m_iniBrowse, 0, wxLEFT, 4);
  kinds->Add(iniRow, 0, wxEXPAND | wxALL, 4);
  top->Add(kinds, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

  auto* files = new wxStaticBoxSizer(wxVERTICAL, this, _("KIB/VyRecord Übertragungsdatei"));
  m_receive = new CFilenameEdit(this, wxID_ANY, wxTE_READONLY);
  files->Add(m_receive, 0, wxEXPAND | wxALL, 4);
  m_updateInfo = small(_("Aktualisiere Informationen"));
  files->Add(m_updateInfo, 0, wxLEFT | wxRIGHT, 4);
  files->Add(new wxStaticText(this, wxID_ANY, _("Verwendete Übertragungsdatei")), 0, wxLEFT | wxTOP, 4);
  auto* inputRow = new wxBoxSizer(wxHORIZONTAL);
  m_input = new CFilenameEdit(this, wxID_ANY);
  m_inputBrowse = small("...");
  inputRow->Add(m_input, 1);
  inputRow->Add(m_inputBrowse, 0, wxLEFT, 4);
  files->Add(inputRow, 0, wxEXPAND | wxALL, 4);
  auto* lastRow = new wxBoxSizer(wxHORIZONTAL);
  m_absolute = new wxCheckBox(this, wxID_ANY, _("System enthält absolute Pfade"), wxDefaultPosition, wxDefaultSize,
                              wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER);
  m_programs = small(_("Programme"));
  lastRow->Add(m_absolute, 1, wxALIGN_CENTER_VERTICAL);
  lastRow->Add(m_programs);
  files->Add(lastRow, 0, wxEXPAND | wxALL, 4);
  top->Add(files, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);

  // Opening state.
  const CHalvornDeviceVy& c = *m_copy;
  // The third state means that each path decides for itself; see ResolveTransferFile.
  m_absolute->Set3StateValue(wxCHK_UNDETERMINED);
  // These devices show a fixed text in place of a number, so the field is locked and no version
  // can be read.
  if (m_type == kRyTerminal || IsWubDevice(c)) {
    m_version->ChangeValue(m_type == kRyTerminal ? "RY" : _("WUB-I F"));
    m_version->Enable(false);
    m_readVersion->Enable(false);
  } else {
    m_version->ChangeValue(ToWx(VersionText(c.RVT)));
  }
  m_name->ChangeValue(ToWx(c.GetName()));
  m_versionText->ChangeValue(ToWx(c.RVTSTRING));
  m_origin->ChangeValue(ToWx(OriginText(c.RVT_USER_CHANGE)));
  m_receive->SetPath(c.VYRECVINPUT, false);
  m_input->SetPath(c.VYINPUT, false);
  m_ini->SetPath(c.SYSINIFILE, false);
  // A device without a server name is listed under its own name, so its item in the boxes is not
  // blank.
  const std::u16string seedName = c.NUX_NAME.empty() ? c.GetName() : c.NUX_NAME;
  // Each kind starts with one entry made from the device itself, so the boxes have something to
  // select before any list is fetched. The entries are separate copies: an edit under one kind
  // does not show up under another.
  for (int k = kServer; k <= kVyRecord; ++k) {
    auto seed = std::make_unique<CHalvornDeviceVy>();
    seed->Assign(c);
    seed->NUX_NAME = seedName;
    seed->COMMTYPE = k;
    m_lists[k - 1].insert(m_lists[k - 1].begin(), std::move(seed));
    FillDeviceCombo(k);
  }
  // A stored kind outside 1 to 3, such as 0, checks the hidden button. GetSelectedDevice then
  // returns null, and Confirm keeps the stored transfer settings until the user picks a kind.
  if (m_kind >= kServer && m_kind <= kVyRecord) {
    m_radio[m_kind - 1]->SetValue(true);
    ChooseKind(m_kind);
  } else {
    m_noKind->SetValue(true);
  }

  for (int k = kServer; k <= kVyRecord; ++k) {
    m_radio[k - 1]->Bind(wxEVT_RADIOBUTTON, [this, k](wxCommandEvent&) { ChooseKind(k); });
    m_combo[k - 1]->Bind(wxEVT_CHOICE, [this, k](wxCommandEvent&) { OnDeviceSelected(k); });
    m_refresh[k - 1]->Bind(wxEVT_BUTTON, [this, k](wxCommandEvent&) { Refresh(k); });
  }
  m_readVersion->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReadVersion(); });
  // Only the user's typing gets here: the code fills the field with ChangeValue, which sends no
  // text event. With SetValue, a version just read from the device would be marked as typed.
  m_version->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    m_origin->ChangeValue(ToWx(LoadQelString(kIdsVersionTyped)));
    if (CHalvornDeviceVy* entry = GetSelectedDevice()) entry->RVT_USER_CHANGE = 1;
  });
  // The number is parsed when the field is left, not at each key, so half-typed text is not
  // rewritten under the user's hands. The field then shows the normalised form.
  m_version->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    std::u16string normalised;
    const std::int32_t rvt = CUtilsDlgItems::ParseProgramVersion(FromWx(m_version->GetValue()), &normalised);
    if (CHalvornDeviceVy* entry = GetSelectedDevice()) entry->RVT = rvt;
    m_version->ChangeValue(ToWx(normalised));
    // The native control needs the focus event as well, so it is passed on.
    e.Skip();
  });
  // A typed path has to reach the entry, because Confirm takes VYINPUT from there and not from
  // this field.
  m_input->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    // After the edit has taken the typed path.
    CallAfter([this] {
      if (CHalvornDeviceVy* entry = GetSelectedDevice()) entry->VYINPUT = m_input->GetPath();
    });
    e.Skip();
  });
  m_iniBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseIniFile(); });
  m_inputBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseTransferFile(); });
  m_updateInfo->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { UpdateInformation(); });
  m_absolute->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAbsolutePathsClicked(); });
  m_programs->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowCommApps(this); });
  // The event is not skipped, so the dialog's standard OK handling does not run as well. The copy
  // is complete before the modal loop ends.
  FindWindow(wxID_OK)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    Confirm();
    EndModal(wxID_OK);
  });
}

// The items point to entries owned by m_lists, and the members are destroyed before the base class
// destroys the child windows. Emptying the boxes first leaves no item with a dangling pointer.
CDlgDeviceOptionsVy::~CDlgDeviceOptionsVy() {
  for (wxChoice* combo : m_combo) combo->Clear();
}

bool CDlgDeviceOptionsVy::IsFixedVersionDevice() const { return m_type == kRyTerminal || IsWubDevice(*m_copy); }

// The kind must be 1 to 3, as it indexes the arrays after subtracting 1. The pointer returned
// belongs to m_lists and is valid only until that kind's list is replaced.
CHalvornDeviceVy* CDlgDeviceOptionsVy::SelectedEntry(int kind) const {
  wxChoice* combo = m_combo[kind - 1];
  const int index = combo->GetSelection();
  return index == wxNOT_FOUND ? nullptr : static_cast<CHalvornDeviceVy*>(combo->GetClientData(index));
}

// Goes by the checked button rather than m_kind, so the hidden button gives null even though
// m_kind may hold a value.
CHalvornDeviceVy* CDlgDeviceOptionsVy::GetSelectedDevice() const {
  for (int k = kServer; k <= kVyRecord; ++k)
    if (m_radio[k - 1]->GetValue()) return SelectedEntry(k);
  return nullptr;
}

void CDlgDeviceOptionsVy::ChooseKind(int kind) {
  // Set before anything else, since OnDeviceSelected reads m_kind to decide whether the version
  // can be read.
  m_kind = kind;
  m_radio[kind - 1]->SetValue(true);
  const int n = static_cast<int>(m_combo[kind - 1]->GetCount());
  for (int k = kServer; k <= kVyRecord; ++k) {
    m_combo[k - 1]->Enable(k == kind && n > 0);
    m_refresh[k - 1]->Enable(k == kind);
  }
  m_readVersion->Enable(kind == kServer && n > 0 && !IsFixedVersionDevice());
  // The server kind uses no transfer file. For KIB the path is shown but cannot be edited; only
  // VyRecord lets the user type or browse for one.
  m_input->Enable(kind != kServer);
  m_input->SetEditable(kind == kVyRecord);
  m_inputBrowse->Enable(kind == kVyRecord);
  m_ini->Enable(kind == kVyRecord);
  m_iniBrowse->Enable(kind == kVyRecord);
  m_receive->Enable(kind != kServer);
  m_updateInfo->Enable(kind == kVyRecord && n > 0);
  m_absolute->Enable(kind != kServer);
  m_programs->Enable(kind != kServer);
  if (n == 0)
    QelAppMessageBox(LoadQelString(kIdsNoDevices), MB_OK | MB_ICONWARNING);
  else if (kind != kServer)
    OnDeviceSelected(kind);
}

void CDlgDeviceOptionsVy::FillDeviceCombo(int kind) {
  wxBusyCursor busy;
  wxChoice* combo = m_combo[kind - 1];
  combo->Clear();
  // Entries of another device class stay in the list but get no item, so the box can be empty
  // while the list is not.
  for (const auto& entry : m_lists[kind - 1])
    if (auto* vy = dynamic_cast<CHalvornDeviceVy*>(entry.get())) combo->Append(ToWx(vy->NUX_NAME), vy);
  if (combo->GetCount() == 0) return;
  // This is the first item in sorted order, not the first one fetched.
  combo->SetSelection(0);
  const CHalvornDeviceVy* entry = SelectedEntry(kind);
  // A new device shows which entry it stands for: opened as "A" with entry "B" selected, the field
  // reads "A (B)".
  if (m_new && entry && entry->GetName() != m_openName)
    m_name->ChangeValue(Formatted(m_openName, entry->GetName(), ")"));
}

bool CDlgDeviceOptionsVy::SelectDeviceByName(int kind, const std::u16string& name) {
  wxChoice* combo = m_combo[kind - 1];
  bool found = false;
  if (combo->GetCount() > 0) {
    // Without an exact match the first item is selected. An empty box has no entry, so both path
    // fields are cleared and the box is disabled.
    int index = 0;
    for (unsigned i = 0; i < combo->GetCount(); ++i)
      if (FromWx(combo->GetString(i)) == name) {
        index = static_cast<int>(i);
        found = true;
        break;
      }
    combo->SetSelection(index);
  }
  const CHalvornDeviceVy* entry = SelectedEntry(kind);
  m_input->SetPath(entry ? entry->VYINPUT : std::u16string(), false);
  m_receive->SetPath(entry ? entry->VYRECVINPUT : std::u16string(), false);
  combo->Enable(combo->GetCount() > 0);
  return found;
}

void CDlgDeviceOptionsVy::OnDeviceSelected(int kind) {
  wxChoice* combo = m_combo[kind - 1];
  if (combo->GetCount() == 0) {
    combo->Enable(false);
    return;
  }
  if (combo->GetSelection() == wxNOT_FOUND) combo->SetSelection(0);
  const CHalvornDeviceVy* entry = SelectedEntry(kind);
  if (!entry) return;
  if (m_new) m_name->ChangeValue(Formatted(m_openName, entry->GetName(), " )"));
  m_input->SetPath(entry->VYINPUT, false);
  m_receive->SetPath(entry->VYRECVINPUT, false);
  // Asks the selected entry, whereas IsFixedVersionDevice asks the copy, since a fetched entry may
  // be of another device type than the one being edited.
  const bool fixed = m_type == kRyTerminal || IsWubDevice(*entry);
  if (fixed) {
    m_version->ChangeValue(m_type == kRyTerminal ? "RY" : _("WUB-I F"));
  } else {
    // For the entry with the device's own server name, the version held in the copy goes before
    // the fetched one. With 1205 in the copy and 1100 in the entry the field shows "12.05"; under
    // any other name it shows "11.00".
    const std::int32_t rvt = entry->NUX_NAME == m_copy->NUX_NAME ? m_copy->RVT : entry->RVT;
    m_version->ChangeValue(ToWx(VersionText(rvt)));
  }
  m_version->Enable(!fixed);
  // The device is only asked through the communication server.
  m_readVersion->Enable(!fixed && m_kind == kServer);
}

void CDlgDeviceOptionsVy::ResolveTransferFiles(EntryList& list, const std::u16string& program) {
  for (const auto& entry : list)
    if (auto* vy = dynamic_cast<CHalvornDeviceVy*>(entry.get())) ResolveTransferFile(*vy, program);
}

void CDlgDeviceOptionsVy::ResolveTransferFile(CHalvornDeviceVy& entry, const std::u16string& program) {
  // Starts from the received path each time, so repeated calls do not pile up folders, but a
  // VYINPUT typed or browsed earlier is replaced.
  entry.VYINPUT = entry.VYRECVINPUT;
  const wxCheckBoxState state = m_absolute->Get3StateValue();
  // Checked takes the path as it is, unchecked puts the program's folder before it, and the third
  // state does so only for paths that are not rooted. An empty received path is not rooted, so
  // there it yields the folder alone.
  const bool absolute = state == wxCHK_CHECKED || (state == wxCHK_UNDETERMINED && IsRootedPath(entry.VYRECVINPUT));
  if (!absolute) entry.VYINPUT = FolderOfPath(program) + entry.VYRECVINPUT;
}

void CDlgDeviceOptionsVy::TakeList(int kind, EntryList fetched, const std::u16string& program) {
  // An empty result leaves the old list and selection in place.
  if (fetched.empty()) return;
  const CHalvornDeviceVy* selected = SelectedEntry(kind);
  // Copied as text, because the entry it comes from is destroyed when the list is replaced below.
  const std::u16string remembered = selected ? selected->NUX_NAME : std::u16string();
  if (kind != kServer) ResolveTransferFiles(fetched, program);
  // From here until FillDeviceCombo clears the box, its items point to destroyed entries, so
  // nothing may read the selection in between.
  m_lists[kind - 1] = std::move(fetched);
  FillDeviceCombo(kind);
  SelectDeviceByName(kind, remembered);
}

void CDlgDeviceOptionsVy::Refresh(int kind) {
  // Ignores a kind other than the chosen one. VyRecord goes its own way because its devices come
  // from the configuration file.
  if (kind != m_kind) return;
  if (kind == kVyRecord) {
    RefreshVyRecordDevices();
    return;
  }
  wxBusyCursor busy;
  EntryList fetched;
  if (kind == kServer)
    m_info->GetDevices(fetched, m_type);
  else
    m_info->GetKibDevices(fetched);
  // The KIB program is passed for the server kind too, but TakeList resolves no paths there and so
  // does not use it.
  TakeList(kind, std::move(fetched), QelGetDefaults().KibApp);
}

void CDlgDeviceOptionsVy::RefreshVyRecordDevices() {
  if (m_kind != kVyRecord) return;
  wxBusyCursor busy;
  EntryList fetched;
  std::u16string ini = m_ini->GetPath();
  const bool ok = m_info->GetVyRecordDevices(fetched, ini);
  // Written back even on failure, so the field shows whatever path the call left in the variable.
  m_ini->SetPath(ini, false);
  if (ok) TakeList(kVyRecord, std::move(fetched), QelGetDefaults().VyRecordApp);
}

void CDlgDeviceOptionsVy::OnAbsolutePathsClicked() {
  // The buttons form one group, so at most one pass does any work; with the server kind nothing
  // happens. The entries change in place, which keeps the box's pointers valid, and selecting the
  // same name again reloads the path fields.
  for (int k : {kKib, kVyRecord}) {
    if (!m_radio[k - 1]->GetValue()) continue;
    const CHalvornDeviceVy* selected = SelectedEntry(k);
    const std::u16string name = selected ? selected->NUX_NAME : std::u16string();
    ResolveTransferFiles(m_lists[k - 1], k == kKib ? QelGetDefaults().KibApp : QelGetDefaults().VyRecordApp);
    SelectDeviceByName(k, name);
  }
}

void CDlgDeviceOptionsVy::UpdateInformation() {
  const std::u16string ini = m_ini->GetPath();
  if (m_kind != kVyRecord || ini.empty()) return;
  wxBusyCursor busy;
  // This list lives only for this call and fills the two path fields. The match points into it and
  // must not be kept.
  EntryList temporary;
  std::u16string path = ini;
  if (!m_info->GetVyRecordDevices(temporary, path)) return;
  const CHalvornDeviceVy* selected = SelectedEntry(kVyRecord);
  CHalvornDeviceVy* match = nullptr;
  for (const auto& entry : temporary) {
    auto* vy = dynamic_cast<CHalvornDeviceVy*>(entry.get());
    // The name in the file is compared with the selected entry's server name; without a match both
    // path fields are emptied.
    if (vy && selected && vy->GetName() == selected->NUX_NAME) {
      match = vy;
      break;
    }
  }
  if (match) ResolveTransferFile(*match, QelGetDefaults().VyRecordApp);
  m_receive->SetPath(match ? match->VYRECVINPUT : std::u16string(), false);
  m_input->SetPath(match ? match->VYINPUT : std::u16string(), false);
}

void CDlgDeviceOptionsVy::ReadVersion() {
  CHalvornDeviceVy* entry = SelectedEntry(kServer);
  if (m_kind != kServer || IsFixedVersionDevice() || !entry) return;
  wxBusyCursor busy;
  std::int32_t number = 0;
  std::u16string text;
  // A failed read returns before anything is changed, so the entry and the fields keep their
  // earlier version and origin.
  if (!m_nux->GetSoftwareVersion(entry->NUX_NAME, number, text)) return;
  entry->RVT = number;
  entry->RVTSTRING = text;
  entry->RVT_USER_CHANGE = 2;
  m_version->ChangeValue(ToWx(VersionText(number)));
  m_versionText->ChangeValue(ToWx(entry->RVTSTRING));
  m_origin->ChangeValue(ToWx(LoadQelString(kIdsVersionRead)));
}

void CDlgDeviceOptionsVy::BrowseIniFile() {
  CRegistry registry(HKEY_CURRENT_USER);
  FileDialogRequest request;
  request.filter = LoadQelString(kIdsIniFilter);
  request.initialPath = registry.ReadStringOr(kPathes, u"LastLoadedIni", u"");
  const std::optional<std::u16string> chosen = AskOpenPath(request);
  if (!chosen || chosen->empty()) return;
  // The field must hold the new path before RefreshVyRecordDevices runs, since that reads the file
  // name from it.
  m_ini->SetPath(*chosen, false);
  registry.WriteString(kPathes, u"LastLoadedIni", *chosen);
  RefreshVyRecordDevices();
}

void CDlgDeviceOptionsVy::BrowseTransferFile() {
  CRegistry registry(HKEY_CURRENT_USER);
  FileDialogRequest request;
  request.filter = LoadQelString(kIdsAllFiles);
  request.hideReadOnly = true;
  request.initialPath = registry.ReadStringOr(kPathes, u"LastLoadedCommFile", u"");
  const std::optional<std::u16string> chosen = AskOpenPath(request);
  if (!chosen || chosen->empty()) return;
  registry.WriteString(kPathes, u"LastLoadedCommFile", *chosen);
  m_input->SetPath(*chosen, false);
  // Stored in the entry too, as Confirm does not look at the field.
  if (CHalvornDeviceVy* entry = GetSelectedDevice()) entry->VYINPUT = *chosen;
}

void CDlgDeviceOptionsVy::Confirm() {
  // With no entry selected, the copy keeps its old transfer settings, but the version and name
  // below are still taken.
  if (const CHalvornDeviceVy* entry = GetSelectedDevice()) {
    m_copy->COMMTYPE = m_kind;
    m_copy->RVTSTRING = entry->RVTSTRING;
    m_copy->VYINPUT = entry->VYINPUT;
    m_copy->VYRECVINPUT = entry->VYRECVINPUT;
    m_copy->SYSINIFILE = entry->SYSINIFILE;
    m_copy->RVT_USER_CHANGE = entry->RVT_USER_CHANGE;
    m_copy->NUX_NAME = entry->NUX_NAME;
  }
  // The field of a fixed device holds a text such as "RY" that is no version number, so 2000 is
  // stored for it. Otherwise the field is parsed again here, which also covers text whose focus
  // handler has not run.
  m_copy->RVT = IsFixedVersionDevice() ? 2000 : CUtilsDlgItems::ParseProgramVersion(FromWx(m_version->GetValue()));
  // The name is taken as shown, so a new device keeps the added entry name in brackets.
  m_copy->SetName(FromWx(m_name->GetValue()));
}

}  // namespace qel
