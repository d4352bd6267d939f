/*
 * Drives a wizard that takes resources from a device into the project or deletes them in the
 * device. The device page settles device, mode and resolution; its Next hands the device to the
 * resource page or, for "load all", removes that page and runs the import itself. The resource
 * page fetches the device's list after it is shown, keeps the user's marks in m_entries and acts
 * on them at Next. Both pages push a result text to the finish page, which shows it on activation.
 * Wizard buttons are set anew at each step, so the last call to SetWizardButtons decides what the
 * user can do.
 */
#include "exchange/ui/PshImport.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>

#include "devres/resources/HalvornDevice.h"
#include "exchange/nux/NuxInterface.h"
#include "foundation/DeviceType.h"
#include "foundation/Message.h"
#include "foundation/Registry.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/UtilsGeneral.h"
#include "foundation/ui/ListColumns.h"
#include "foundation/ui/WxText.h"
#include "project/Solution.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

constexpr char16_t kSettings[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Settings";
constexpr char16_t kLastImport[] = u"LastSelectedImport";
// This spelling is the key of the stored setting; changing it would lose the saved choice.
constexpr char16_t kLastResolution[] = u"LastSelectedImportImportResolution";
// In dots per metre, so 7500 means 7.5 dots per millimetre.
constexpr std::uint32_t kDefaultResolution = 7500;
constexpr std::uint32_t kIdsImport = 1126, kIdsDelete = 1041, kIdsReceivingList = 1221, kIdsImporting = 1125,
                        kIdsImportOk = 1133, kIdsImportFailed = 1128, kIdsNothingImported = 1134, kIdsDeleting = 1040, kIdsReallyDelete = 1223,
                        kIdsDeleteCaption = 1043, kIdsDeleted = 1234, kIdsNotDeleted = 1233, kIdsName = 1165,
                        kIdsProgramVersion = 1203, kIdsLabelNumber = 1140, kIdsLogoNumber = 1159, kIdsFontNumber = 1092;
constexpr int kBusyRange = 300;
// The oldest program version that can hand out its resources.
constexpr std::int32_t kLastUnusableVersion = 699;

// Formats one or two integers: "%03d" with 7 gives "007". A format with one placeholder ignores b.
// Text beyond 31 characters would be cut by snprintf.
std::u16string Printed(const char* format, int a, int b = 0) {
  char text[32];
  std::snprintf(text, sizeof text, format, a, b);
  return Utf8ToUtf16(text);
}

// Without a project or combination the answer is 0, so the callers' tests for platform 1 fail and
// the ordinary path is taken.
DevicePlatform ProjectPlatform(const CSolution* project) {
  const CCombination* c = project ? project->GetCombination() : nullptr;
  return c ? GetDevicePlatform(c->GetDeviceType()) : 0;
}

std::uint32_t ReadSetting(const char16_t* value, std::uint32_t fallback) {
  return CRegistry(HKEY_CURRENT_USER).ReadDwordOr(kSettings, value, fallback);
}

void WriteSetting(const char16_t* value, std::uint32_t data) {
  CRegistry(HKEY_CURRENT_USER).WriteDword(kSettings, value, data);
}

std::uint32_t ChosenResolution(const wxChoice* choice) {
  const int index = choice->GetSelection();
  // An empty or unselected choice still yields a usable resolution, since the result is stored and
  // passed on unchecked.
  if (index == wxNOT_FOUND) return kDefaultResolution;
  return static_cast<std::uint32_t>(CUtilsDlgItems::ItemNumber(choice, index));
}

// An import run's result: every device reached and something taken in. Whatever came is
// the project's from now on, however the wizard ends.
bool ImportSucceeded(CSolution* project, CImportManager& manager, const ImportEntryList& list) {
  const bool tookIn = manager.ImportFromDevices(&list);
  // Set even when some device failed, because part of the data may already be in the project. A
  // run that takes nothing in leaves an earlier true in place.
  if (tookIn && project) project->m_importTookIn = true;
  return tookIn && manager.GetFailedDevices().empty();
}

// The finish page's words for a run: a run that reached everything but took nothing in (the
// user kept what the project had) neither succeeded nor failed.
std::uint32_t ImportResultText(bool succeeded, const CImportManager& manager) {
  if (succeeded) return kIdsImportOk;
  // One failed device or one dropped entry is enough for the failure text; with neither, the run
  // simply had nothing to take in.
  const bool whole = manager.GetFailedDevices().empty() && manager.GetDroppedCount() == 0;
  return whole ? kIdsNothingImported : kIdsImportFailed;
}

// Switches a page between idle and running. Starting resets the range and blanks the line, so no
// text of an earlier run shows; ending puts the bar back to zero. Hidden controls take no room in
// a sizer, hence the new layout of the parent each time.
void ShowBusy(CImportBusyLine& busy, CWizardGauge& progress, bool on) {
  busy.bar->Show(on);
  busy.line->Show(on);
  if (on) {
    progress.SetRange(0, kBusyRange);
    busy.line->SetLabel(wxEmptyString);
  } else {
    progress.SetPos(0);
  }
  busy.bar->GetParent()->Layout();
}

}  // namespace

CPshImport::CPshImport(std::uint32_t titleId, wxWindow* parent) : CWizardSheet(parent, QelText(titleId)) {}

void CImportBusyLine::SetText(const std::u16string& text) {
  if (!line) return;
  line->SetLabel(ToWx(text));
  // The transfer keeps the event loop waiting, so the text is painted here rather than by a later
  // paint event.
  line->Update();
}

// ---- finish page

CPpgImportFinish::CPpgImportFinish(CWizardSheet& sheet) : CWizardPage(sheet) {
  m_edit = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_edit, 1, wxEXPAND);
  SetSizer(top);
}

bool CPpgImportFinish::OnSetActive() {
  // The run is over: what it did stays done, so the page offers finishing only.
  Sheet().SetWizardButtons(kWizardFinish);
  // The device page switches Cancel on again when it becomes active.
  Sheet().CancelButton()->Enable(false);
  // The text is copied on activation, so it must be set before this page is shown. ChangeValue
  // raises no text event.
  m_edit->ChangeValue(ToWx(m_text));
  return true;
}

// ---- resource page

CPpgImportSelect::CPpgImportSelect(CWizardSheet& sheet, CPpgImportFinish* finish, CSolution* project)
    : CWizardPage(sheet), m_finish(finish), m_project(project) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* filters = new wxBoxSizer(wxHORIZONTAL);
  m_labels = new wxRadioButton(this, wxID_ANY, _("Etiketten"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_logos = new wxRadioButton(this, wxID_ANY, _("Logos"));
  m_fonts = new wxRadioButton(this, wxID_ANY, _("Schriften"));
  for (wxRadioButton* b : {m_labels, m_logos, m_fonts}) {
    filters->Add(b, 1);
    b->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { FillList(); });
  }
  // No wxLC_SINGLE_SEL here, so several resources can be marked at once, unlike in the device
  // list.
  m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 220), wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
  m_busy.bar = new wxGauge(this, wxID_ANY, kBusyRange, wxDefaultPosition, wxSize(-1, 12));
  m_busy.line = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
  m_progress = std::make_unique<CWizardGauge>(m_busy.bar);
  top->Add(filters, 0, wxEXPAND | wxBOTTOM, 4);
  top->Add(m_list, 1, wxEXPAND | wxBOTTOM, 4);
  top->Add(m_busy.bar, 0, wxEXPAND);
  top->Add(m_busy.line, 0, wxEXPAND);
  SetSizer(top);
  m_busy.bar->Hide();
  // FillList restores marks by selecting rows, which raises these events too; m_fetching keeps
  // them from offering Next while the list is still on its way.
  auto changed = [this](wxListEvent&) {
    if (!m_fetching) Sheet().SetWizardButtons(kWizardBack | kWizardNext);
  };
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, changed);
  m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, changed);
}

void CPpgImportSelect::SetupColumns(ResourceKind kind) {
  m_list->DeleteAllColumns();
  const std::uint32_t first = kind == kResourceLabel  ? kIdsLabelNumber
                              : kind == kResourceLogo ? kIdsLogoNumber
                              : kind == kResourceFont ? kIdsFontNumber
                                                      : 0;
  // For another kind the list is left without columns, which FillList reads as "nothing to show".
  if (!first) return;
  m_list->AppendColumn(QelText(first));
  m_list->AppendColumn(QelText(kIdsName));
  for (int c = 0; c < 2; ++c) m_list->SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
}

// Rebuilds the rows for the kind whose radio button is set. The rows carry the user's selection,
// so it is first saved into the entries and then restored for those of the new kind.
void CPpgImportSelect::FillList() {
  // Has to come before DeleteAllItems, which would throw the selection away.
  const int before = MarkSelected();
  m_list->DeleteAllItems();
  const ResourceKind kind = m_fonts->GetValue()    ? kResourceFont
                            : m_labels->GetValue() ? kResourceLabel
                            : m_logos->GetValue()  ? kResourceLogo
                                                   : 0;
  SetupColumns(kind);
  if (m_list->GetColumnCount() < 2) return;
  struct Row {
    std::u16string sortText, number;
    TYImportEntry* entry;
  };
  std::vector<Row> rows;
  for (TYImportEntry& e : m_entries) {
    if (e.kind != kind) continue;
    std::u16string number;
    if (kind == kResourceLabel)
      number = Printed("%03d", CUtilsGeneral::LabelNumberToIndex(kDeviceVy, e.number));
    else if (kind == kResourceFont)
      number = Printed("%02d", (e.number >> 10) + 59);
    else
      number = Printed("%02d", e.number);
    // Sorting compares text, and the leading zeros make it follow the numbers: "02 B" comes before
    // "10 A", whereas "2 B" would come after it. A label index 7 gives "007", a font number 2048
    // gives (2048 >> 10) + 59 = "61", and a logo number 7 gives "07".
    rows.push_back({number + u" " + e.name, number, &e});
  }
  // The list shows its rows sorted by "number name".
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.sortText < b.sortText; });
  for (const Row& r : rows) {
    const long row = m_list->InsertItem(m_list->GetItemCount(), ToWx(r.number));
    m_list->SetItem(row, 1, ToWx(r.entry->name));
    // The row points straight at an element of m_entries, so that vector must not grow or be
    // cleared while rows are in use. SetItemPtrData takes a pointer-sized value; the long of
    // SetItemData is too short on 64-bit Windows.
    m_list->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(r.entry));
    if (r.entry->selected) m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
  for (int c = 0; c < 2; ++c) m_list->SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
  // With no row selected before the refill, Next is withdrawn. Otherwise the buttons stay, as the
  // saved marks still count although their rows are gone.
  if (before == 0) Sheet().SetWizardButtons(kWizardBack);
}

// Copies the selection of the visible rows into the entries and returns how many are selected.
// Marks are cleared first, so a row the user has deselected loses its old mark.
int CPpgImportSelect::MarkSelected() {
  int count = 0;
  // Entries of the other kinds keep their marks.
  for (long row = 0; row < m_list->GetItemCount(); ++row)
    reinterpret_cast<TYImportEntry*>(m_list->GetItemData(row))->selected = false;
  for (long row = 0; row < m_list->GetItemCount(); ++row) {
    if (m_list->GetItemState(row, wxLIST_STATE_SELECTED) == 0) continue;
    reinterpret_cast<TYImportEntry*>(m_list->GetItemData(row))->selected = true;
    ++count;
  }
  return count;
}

// Blocks Cancel and the wizard buttons during a transfer. Switching off offers both Back and Next,
// so a caller that wants less must set the buttons afterwards.
void CPpgImportSelect::SetBusy(bool on) {
  ShowBusy(m_busy, *m_progress, on);
  Sheet().CancelButton()->Enable(!on);
  Sheet().SetWizardButtons(on ? kWizardNone : kWizardBack | kWizardNext);
}

bool CPpgImportSelect::OnSetActive() {
  // SetValue raises no radio event, so FillList does not run here; OnImportRscList calls it once
  // the entries have arrived.
  m_labels->SetValue(true);
  if (!m_device) return false;
  // For a device of platform 1 the list and its filters stay disabled.
  const bool qo = GetDevicePlatform(m_device->GetDeviceType()) == 1;
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_list, m_labels, m_logos, m_fonts}) w->Enable(!qo);
  if (!qo) SetupColumns(kResourceLabel);
  Sheet().SetTitle(wxString::Format("%s (%s)", QelText(m_mode == kDelete ? kIdsDelete : kIdsImport),
                                    ToWx(m_device->GetName())));
  Sheet().SetWizardButtons(kWizardNone);
  // Set before the work is posted, so a selection event arriving in between cannot offer Next.
  m_fetching = true;
  // The list comes once the page is on screen; the transfer blocks the window meanwhile.
  PostWork([this] { OnImportRscList(); });
  return true;
}

void CPpgImportSelect::OnImportRscList() {
  if (!m_device) {
    // Must be reset on this way out too, or the selection handler would stay mute.
    m_fetching = false;
    return;
  }
  SetBusy(true);
  {
    wxBusyCursor wait;
    m_busy.SetText(LoadQelString(kIdsReceivingList));
    ClearEntries();
    const DeviceType type = m_device->GetDeviceType();
    // Devices of other types are not asked, and their list stays empty.
    if (type == kDeviceVy || type == kDeviceLabelPrinter || type == kDeviceRy) {
      CImportManager manager(m_project, &m_busy, m_progress.get());
      manager.GetDeviceResourceList(m_device, &m_entries);
    }
    // Runs while m_fetching is still set and after the manager has filled m_entries, so the row
    // pointers are taken from the finished vector.
    FillList();
  }
  SetBusy(false);
  m_fetching = false;
  // Takes back the Next that SetBusy(false) has just offered; it returns when the user selects a
  // row.
  Sheet().SetWizardButtons(kWizardBack);
}

int CPpgImportSelect::OnWizardBack() {
  // Rows go first, because they hold pointers into the entries cleared next.
  m_list->DeleteAllItems();
  ClearEntries();
  return 0;
}

int CPpgImportSelect::OnWizardNext() {
  Sheet().SetWizardButtons(kWizardNone);
  // The result is not used: the move to the next page goes ahead, and the finish page's text tells
  // how the run went.
  RunAction();
  return 0;
}

// Acts on the marks of every kind, not just the visible one. With two labels marked, a switch to
// logos saves them through FillList; one logo marked there is saved by the call below, and the run
// gets three entries. A mode other than choose or delete does nothing and returns true.
bool CPpgImportSelect::RunAction() {
  MarkSelected();
  SetBusy(true);
  // Pointers into m_entries, which stays unchanged until the run is over.
  std::vector<const TYImportEntry*> chosen;
  for (const TYImportEntry& e : m_entries)
    if (e.selected) chosen.push_back(&e);
  bool result = true;
  if (m_mode == kChoose) {
    m_busy.SetText(LoadQelString(kIdsImporting));
    ImportEntryList list;
    // The manager takes a list of entries by value, so the chosen ones are copied.
    for (const TYImportEntry* e : chosen) list.push_back(*e);
    CImportManager manager(m_project, &m_busy, m_progress.get());
    result = ImportSucceeded(m_project, manager, list);
    // Needs the manager of this very run, whose failed devices and dropped count decide between
    // "nothing imported" and "failed".
    if (m_finish) m_finish->SetResultText(LoadQelString(ImportResultText(result, manager)));
  } else if (m_mode == kDelete) {
    result = DeleteSelected(chosen);
  }
  SetBusy(false);
  return result;
}

bool CPpgImportSelect::DeleteSelected(const std::vector<const TYImportEntry*>& list) {
  m_busy.SetText(LoadQelString(kIdsDeleting));
  const int answer = QelMessageBox(LoadQelString(kIdsReallyDelete), LoadQelString(kIdsDeleteCaption),
                                   MB_YESNOCANCEL | MB_ICONQUESTION);
  // No and Cancel both leave here, before the device is contacted.
  if (answer != IDYES) return false;
  std::vector<TYNuxDeleteEntry> entries;
  // Each entry brings its own device along, so the delete call needs no separate device argument.
  for (const TYImportEntry* e : list) entries.push_back({e->kind, e->number, e->name, e->device});
  const bool result = CNuxInterface().DeleteResources(entries, m_progress.get());
  if (m_finish) m_finish->SetResultText(LoadQelString(result ? kIdsDeleted : kIdsNotDeleted));
  return result;
}

// ---- device page

CPpgImportDevice::CPpgImportDevice(CWizardSheet& sheet, CPpgImportFinish* finish, CPpgImportSelect* select,
                                   CSolution* project)
    : CWizardPage(sheet), m_finish(finish), m_select(select), m_project(project) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* upper = new wxBoxSizer(wxHORIZONTAL);
  // Single selection, which lets GetSelectedDevice stop at the first selected row.
  m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(360, 150),
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  auto* side = new wxBoxSizer(wxVERTICAL);
  m_newDevice = new wxButton(this, wxID_ANY, _("Neues Gerät"));
  m_props = new wxButton(this, wxID_ANY, _("Eigenschaften"));
  m_resolution = new wxChoice(this, wxID_ANY);
  side->Add(m_newDevice, 0, wxEXPAND | wxBOTTOM, 4);
  side->Add(m_props, 0, wxEXPAND | wxBOTTOM, 8);
  side->Add(new wxStaticText(this, wxID_ANY, _("Standarddruckleiste")));
  side->Add(m_resolution, 0, wxEXPAND);
  upper->Add(m_list, 1, wxEXPAND | wxRIGHT, 8);
  upper->Add(side, 0);
  // wxRB_GROUP opens the group that the next two buttons join, so one of the three modes excludes
  // the others.
  m_loadAll = new wxRadioButton(this, wxID_ANY, _("Sämtliche Ressourcen aus dem Gerät laden"), wxDefaultPosition,
                                wxDefaultSize, wxRB_GROUP);
  m_choose = new wxRadioButton(this, wxID_ANY, _("Auswählen der zu ladenden Ressourcen"));
  m_delete = new wxRadioButton(this, wxID_ANY, _("Löschen von Ressourcen im Gerät"));
  m_openLabels = new wxCheckBox(this, wxID_ANY, _("Etiketten nach Import zum Bearbeiten öffnen"));
  m_busy.bar = new wxGauge(this, wxID_ANY, kBusyRange, wxDefaultPosition, wxSize(-1, 12));
  m_busy.line = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
  m_progress = std::make_unique<CWizardGauge>(m_busy.bar);
  top->Add(upper, 1, wxEXPAND | wxBOTTOM, 6);
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_loadAll, m_choose, m_delete}) top->Add(w, 0, wxBOTTOM, 2);
  top->Add(m_openLabels, 0, wxTOP | wxBOTTOM, 6);
  top->Add(m_busy.bar, 0, wxEXPAND);
  top->Add(m_busy.line, 0, wxEXPAND);
  SetSizer(top);
  m_busy.bar->Hide();
  m_busy.line->Hide();
  // No action is set until a usable device and an option are known.
  if (m_select) m_select->SetMode(CPpgImportSelect::kNone);

  m_newDevice->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNewDevice(); });
  m_props->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnProperties(); });
  m_loadAll->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnOption(CPpgImportSelect::kLoadAll); });
  m_choose->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnOption(CPpgImportSelect::kChoose); });
  m_delete->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnOption(CPpgImportSelect::kDelete); });
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { OnDeviceChanged(); });
  m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { OnDeviceChanged(); });
}

bool CPpgImportDevice::DeleteMode() const { return m_project && m_project->m_deleteInDevices; }

// Prepares the page for importing or deleting, as the project's flag says. It has to run after the
// pages are in the sheet, because the order recorded here is what OnWizardNext later restores.
bool CPpgImportDevice::InitPage() {
  if (!m_project) return false;
  m_sequence.clear();
  for (int i = 0; i < Sheet().GetPageCount(); ++i) m_sequence.push_back(Sheet().GetPage(i));
  SetupColumns();
  FillDevices();
  CUtilsDlgItems::FillDotsPerMeterCombo(m_resolution, static_cast<std::int32_t>(ReadSetting(kLastResolution, kDefaultResolution)));
  if (DeleteMode()) {
    m_resolution->Disable();
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_loadAll, m_choose, m_openLabels}) {
      w->Disable();
      w->Hide();
    }
    // OnWizardNext copies this box into the project, so a hidden box must not stay checked.
    m_openLabels->SetValue(false);
    m_delete->SetValue(true);
  } else {
    m_delete->Disable();
    m_delete->Hide();
    // 1 stands for "load all"; 2, the default, and other values lead to "choose". OnWizardNext
    // writes the same two numbers.
    const std::uint32_t last = ReadSetting(kLastImport, 2);
    // Platform 1 can just be loaded whole, whatever the stored choice says.
    if (ProjectPlatform(m_project) == 1) {
      m_choose->Disable();
      m_loadAll->SetValue(true);
    } else {
      (last == 1 ? m_loadAll : m_choose)->SetValue(true);
    }
  }
  // SetValue raises no event, so the mode and the buttons are brought in line with the preset
  // option here.
  OnDeviceChanged();
  Layout();
  return true;
}

void CPpgImportDevice::SetupColumns() {
  m_list->DeleteAllColumns();
  m_list->AppendColumn(QelText(kIdsName), wxLIST_FORMAT_LEFT, 140);
  m_list->AppendColumn(QelText(kIdsProgramVersion), wxLIST_FORMAT_LEFT, 100);
}

namespace {

// RVT holds the version times one hundred: 705 gives 705 / 100 = 7 and 705 % 100 = 5, printed as
// "7.05". The null test of vy comes first, so a null device is not dereferenced; other devices and
// platform 1 give an empty text.
std::u16string VersionText(const CHalvornDevice* device) {
  const auto* vy = dynamic_cast<const CHalvornDeviceVy*>(device);
  if (!vy || GetDevicePlatform(device->GetDeviceType()) == 1) return u"";
  return Printed("%d.%02d", vy->RVT / 100, vy->RVT % 100);
}

}  // namespace

void CPpgImportDevice::FillDevices() {
  ResourceList devices;
  // Filled from the project's combination; without one it stays empty, and so does the list.
  if (CCombination* c = m_project ? m_project->GetCombination() : nullptr)
    c->ListResources(devices, kResourceDevice, true);
  m_list->DeleteAllItems();
  // Sorted by name, as the list shows them.
  std::stable_sort(devices.begin(), devices.end(),
                   [](const CHalvornResource* a, const CHalvornResource* b) { return a->GetName() < b->GetName(); });
  for (CHalvornResource* r : devices) {
    // The cast relies on the list having been requested for kResourceDevice.
    auto* device = static_cast<CHalvornDevice*>(r);
    const long row = m_list->InsertItem(m_list->GetItemCount(), ToWx(device->GetName()));
    m_list->SetItem(row, 1, ToWx(VersionText(device)));
    m_list->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(device));
  }
  FitListColumns(m_list, 0, 100);
  if (m_list->GetItemCount() > 0) {
    // Selecting the first row raises the selection event, so OnDeviceChanged updates options and
    // buttons without a direct call.
    m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(0);
  }
}

// Sets device to null when no row is selected, so callers may pass it on without looking at the
// return value.
bool CPpgImportDevice::GetSelectedDevice(CHalvornDevice*& device) const {
  const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  device = row < 0 ? nullptr : reinterpret_cast<CHalvornDevice*>(m_list->GetItemData(row));
  return device != nullptr;
}

// Rewrites name and version in place. The rows are not sorted again, so a renamed device keeps its
// position until the next FillDevices.
void CPpgImportDevice::RefreshRow(ResourceUid id) {
  for (long row = 0; row < m_list->GetItemCount(); ++row) {
    auto* device = reinterpret_cast<CHalvornDevice*>(m_list->GetItemData(row));
    if (device->GetUniqueId() != id) continue;
    m_list->SetItem(row, 0, ToWx(device->GetName()));
    m_list->SetItem(row, 1, ToWx(VersionText(device)));
  }
}

bool CPpgImportDevice::DeviceUsable(const CHalvornDevice* device) const {
  if (!device) return false;
  // Platform 1 passes without a look at connection or version. The others must be Vy devices with
  // COMMTYPE 1 and a version above 6.99.
  if (GetDevicePlatform(device->GetDeviceType()) == 1) return true;
  const auto* vy = dynamic_cast<const CHalvornDeviceVy*>(device);
  return vy && vy->COMMTYPE == 1 && vy->RVT > kLastUnusableVersion;
}

void CPpgImportDevice::EnableOptions(bool on) {
  if (DeleteMode()) {
    m_delete->Enable(on);
    return;
  }
  m_openLabels->Enable(on);
  m_loadAll->Enable(on);
  // On platform 1 "choose" keeps the disabled state InitPage gave it.
  if (ProjectPlatform(m_project) != 1) m_choose->Enable(on);
}

// Brings the page in line with the selection: the properties button, the hint for an empty list,
// the options and the wizard buttons. With nothing selected device is null, which DeviceUsable
// refuses, so the options go grey and no button is offered.
void CPpgImportDevice::OnDeviceChanged() {
  CHalvornDevice* device = nullptr;
  const bool selected = GetSelectedDevice(device);
  m_props->Enable(selected);
  // An empty list says why there is nothing to fetch.
  if (!m_busy.bar->IsShown()) {
    // Reached just while the bar is hidden; during a run the same line shows the progress text and
    // must not be overwritten.
    const bool none = m_list->GetItemCount() == 0;
    m_busy.line->SetLabel(none ? _("Das Projekt enthält kein Gerät, aus dem importiert werden "
                                                    "kann. Legen Sie es mit „Neues Gerät“ an.")
                               : wxString());
    // Broken into lines the page can show: one line would be cut off at the page's edge.
    int width = GetClientSize().x;
    // Before the first layout the client area can be narrower than a button. The minimum width of
    // the sizer's first item, the row with the device list, then serves instead.
    if (width < m_newDevice->GetBestSize().x) width = GetSizer()->GetItem(std::size_t{0})->CalcMin().x;
    if (none) m_busy.line->Wrap(width);
    // Makes the layout below measure the wrapped text instead of using a cached size.
    m_busy.line->InvalidateBestSize();
    m_busy.line->Show(none);
    Layout();
  }
  const bool usable = DeviceUsable(device);
  EnableOptions(usable);
  if (usable)
    RunCheckedOption();
  else
    Sheet().SetWizardButtons(kWizardNone);
}

// Repeats the handler of the option already set, for moments when no click has happened: a preset
// option, another device, a return to the page.
void CPpgImportDevice::RunCheckedOption() {
  if (DeleteMode()) {
    if (m_delete->GetValue()) OnOption(CPpgImportSelect::kDelete);
  } else if (m_loadAll->GetValue()) {
    OnOption(CPpgImportSelect::kLoadAll);
  } else if (m_choose->GetValue()) {
    OnOption(CPpgImportSelect::kChoose);
  }
}

void CPpgImportDevice::OnOption(int mode) {
  m_openLabels->Enable(mode != CPpgImportSelect::kDelete);
  CHalvornDevice* device = nullptr;
  // A device that cannot hand out its resources offers no way on.
  if (GetSelectedDevice(device) && DeviceUsable(device)) {
    // Kept equal to the mode of the resource page: m_mode decides the path at Next, the other what
    // that page does.
    m_mode = mode;
    Sheet().SetWizardButtons(kWizardNext);
    if (m_select) m_select->SetMode(mode);
  } else {
    Sheet().SetWizardButtons(kWizardNone);
  }
}

bool CPpgImportDevice::OnSetActive() {
  Sheet().CancelButton()->Enable(true);
  // Restores Next and the mode after a return from the resource page, which has set the buttons
  // its own way.
  RunCheckedOption();
  return true;
}

void CPpgImportDevice::OnNewDevice() {
  if (m_project && NewDeviceItem(*m_project)) FillDevices();
}

void CPpgImportDevice::OnProperties() {
  CHalvornDevice* device = nullptr;
  if (!m_project || !GetSelectedDevice(device)) return;
  if (ShowItemProperties(*m_project, {device}, false)) {
    RefreshRow(device->GetUniqueId());
    // Changed properties can make a device usable or unusable, so the options are judged again.
    OnDeviceChanged();
  }
}

// Saves the choices, hands them on and decides which pages follow. The settings go into the
// project before ImportAll runs, since that import takes place inside this call.
int CPpgImportDevice::OnWizardNext() {
  // In delete mode neither import option is the user's choice, so the stored one is left alone.
  if (!DeleteMode()) WriteSetting(kLastImport, m_loadAll->GetValue() ? 1 : 2);
  const std::uint32_t resolution = ChosenResolution(m_resolution);
  WriteSetting(kLastResolution, resolution);
  CHalvornDevice* device = nullptr;
  GetSelectedDevice(device);
  if (m_project) {
    m_project->m_openLabelsAfterImport = m_openLabels->GetValue();
    m_project->m_importResolution = static_cast<DotsPerMetre>(resolution);
  }
  // Comes before the resource page is shown, because its OnSetActive returns false without a
  // device.
  if (m_select) m_select->SetDevice(device);
  // A page count below the recorded one shows that the resource page was taken out. With three
  // pages, "load all" leaves two; if another option is then chosen, 2 < 3 strips the sheet to its
  // first page and adds pages 1 and 2 again in their old order.
  const int sequence = static_cast<int>(m_sequence.size());
  if (m_mode == CPpgImportSelect::kLoadAll) {
    if (Sheet().GetPageCount() == sequence && m_select) Sheet().RemovePage(m_select);
    ImportAll(device);
  } else if (Sheet().GetPageCount() < sequence) {
    while (Sheet().GetPageCount() > 1) Sheet().RemovePage(Sheet().GetPage(1));
    for (int i = 1; i < sequence; ++i) Sheet().AddPage(m_sequence[static_cast<std::size_t>(i)]);
  }
  return 0;
}

// Unlike on the resource page, the end of the run offers Finish.
void CPpgImportDevice::SetBusy(bool on) {
  ShowBusy(m_busy, *m_progress, on);
  Sheet().CancelButton()->Enable(!on);
  Sheet().SetWizardButtons(on ? kWizardNone : kWizardFinish);
}

// Imports everything from one device and hands the outcome to the finish page. The text starts as
// "failed" and changes only after a complete list. The inner block ends the busy cursor and the
// manager before the controls are released.
void CPpgImportDevice::ImportAll(CHalvornDevice* device) {
  if (!m_project || !device) return;
  std::uint32_t text = kIdsImportFailed;
  {
    wxBusyCursor wait;
    SetBusy(true);
    CImportManager manager(m_project, &m_busy, m_progress.get());
    ImportEntryList list;
    bool listed = true;
    if (ProjectPlatform(m_project) == 1) {
      // Platform 1 is not asked for a list; a single entry of kResourceAny with number 0 and no
      // name takes its place.
      list.push_back({kResourceAny, 0, u"", device, false});
    } else {
      m_busy.SetText(LoadQelString(kIdsReceivingList));
      listed = manager.GetDeviceResourceList(device, &list);
    }
    // A list that did not come whole is a failed import, never an empty success.
    if (listed) text = ImportResultText(ImportSucceeded(m_project, manager, list), manager);
  }
  SetBusy(false);
  if (m_finish) m_finish->SetResultText(LoadQelString(text));
}

}  // namespace qel
