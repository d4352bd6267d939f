/*
 * Runs the send wizard's pages: two-way sync between check-list rows and resource objects, then an
 * export whose progress may arrive from another thread. A selection page stores each resource's
 * pointer as its row's data, so sorting, property dialogs and collecting all work from the row
 * back to the object. Leaving the page rebuilds the result list from the checked rows, before the
 * next page is activated. The progress page posts the export when it is activated, and its sink
 * methods requeue themselves onto the main thread before they touch a control.
 */
#include "exchange/ui/PshSendTo.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/thread.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "devres/resources/HalvornDevice.h"
#include "exchange/ui/WizardProject.h"
#include "foundation/DeviceType.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/ui/ListColumns.h"
#include "foundation/ui/WxText.h"
#include "project/Solution.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

constexpr std::uint32_t kIdsProgressMessage = 1210;
// As a range this value also means "show the bar full"; every other range starts the bar at zero,
// see SetBarRange.
constexpr int kFullBar = 0xFFFF;
constexpr int kStep = 10;

struct ColumnTitles {
  ResourceKind kind;
  std::uint32_t first, second;
};
// "Name"/"Programmstand", "Etikett"/"Nr", "Logo"/"Id", "Schrift"/"Nr".
constexpr ColumnTitles kTitles[] = {{kResourceDevice, 1165, 1203},
                                    {kResourceLabel, 1141, 1188},
                                    {kResourceLogo, 1155, 1123},
                                    {kResourceFont, 1090, 1188}};

// snprintf cuts the text at 31 characters plus the terminator, so a format added here must stay
// short. With "%03d" the number 7 becomes "007".
std::u16string Printed(const char* format, int a, int b = 0) {
  char text[32];
  std::snprintf(text, sizeof text, format, a, b);
  return Utf8ToUtf16(text);
}

// A project without a combination yields type 0, which callers pass on like any other type.
DeviceType CombinationType(const CSolution& project) {
  const CCombination* c = project.GetCombination();
  return c ? c->GetDeviceType() : 0;
}

// The number column's text of a row.
std::u16string NumberText(const CHalvornResource& item, DeviceType combinationType) {
  if (item.GetKind() == kResourceDevice && GetDevicePlatform(item.GetDeviceType()) == 2) {
    // RVT holds the version times 100: 205 gives 205 / 100 = 2 and 205 % 100 = 5, shown as "2.05".
    // If the cast fails, the item falls through to its plain number at the end.
    if (const auto* vy = dynamic_cast<const CHalvornDeviceVy*>(&item)) return Printed("%d.%02d", vy->RVT / 100, vy->RVT % 100);
  }
  if (item.GetKind() == kResourceLabel) {
    if (combinationType == kDeviceRy) return CUtilsDlgItems::GetRegistrationText(item.GetSendNumber());
    return Printed("%03d", item.GetSendNumber());
  }
  return Printed("%03d", item.GetNumber());
}

// Supplies both the display and the sort key, so rows are ordered by what the user reads. Column 0
// has only the check box and gives an empty text, which makes all rows equal when it is sorted.
std::u16string ColumnText(const CHalvornResource& item, int column, DeviceType combinationType) {
  if (column == 1) return item.GetSendName();
  if (column == 2) return NumberText(item, combinationType);
  return u"";
}

// Handed to the list control as an integer holding its address, so it must outlive the SortItems
// call.
struct SortOrder {
  int column;
  bool ascending;
  bool numeric;
  DeviceType type;
};

// The list passes the rows' item data, not their indexes, so each row must have its resource
// pointer set before a sort.
int wxCALLBACK CompareRows(wxIntPtr a, wxIntPtr b, wxIntPtr data) {
  const auto& order = *reinterpret_cast<const SortOrder*>(data);
  const auto& left = *reinterpret_cast<const CHalvornResource*>(a);
  const auto& right = *reinterpret_cast<const CHalvornResource*>(b);
  const std::u16string l = ColumnText(left, order.column, order.type), r = ColumnText(right, order.column, order.type);
  int result = 0;
  // The zero padding is only three digits wide: as text "1000" would come before "999", as numbers
  // 999 comes first.
  if (order.numeric) {
    const int x = std::atoi(Utf16ToUtf8(l).c_str()), y = std::atoi(Utf16ToUtf8(r).c_str());
    result = x < y ? -1 : x > y ? 1 : 0;
  } else {
    // Compares UTF-16 units without regard to locale, so capitals sort ahead of small letters.
    result = l.compare(r) < 0 ? -1 : l.compare(r) > 0 ? 1 : 0;
  }
  return order.ascending ? result : -result;
}

}  // namespace

CPshSendTo::CPshSendTo(std::uint32_t titleId, wxWindow* parent) : CWizardSheet(parent, QelText(titleId)) {}

// ---- selection pages

CPpgSendToSelect::CPpgSendToSelect(CWizardSheet& sheet, CSolution& project, ResourceList* items, ResourceList* result,
                                   int wizardButtons, std::uint32_t captionId)
    : CWizardPage(sheet), m_project(project), m_items(items), m_result(result), m_wizardButtons(wizardButtons) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_caption = new wxStaticText(this, wxID_ANY, wxEmptyString);
  m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 220),
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  m_list->EnableCheckBoxes(true);
  m_checkAll = new wxButton(this, wxID_ANY, _("Alle Aktivieren"));
  m_uncheckAll = new wxButton(this, wxID_ANY, _("Alle Deaktivieren"));
  m_props = new wxButton(this, wxID_ANY, _("Eigenschaften"));
  m_newDevice = new wxButton(this, wxID_ANY, _("Neues Gerät"));
  m_labelProps = new wxButton(this, wxID_ANY, _("Eigenschaften selektierter Etiketten"));
  auto* buttons = new wxFlexGridSizer(2, 4, 4, 4);
  // The empty third column takes up the spare width, which keeps the last column's buttons at the
  // right edge.
  buttons->AddGrowableCol(2);
  buttons->Add(m_checkAll, 0, wxEXPAND);
  buttons->Add(m_props, 0, wxEXPAND);
  buttons->AddStretchSpacer();
  buttons->Add(m_newDevice, 0, wxEXPAND);
  buttons->Add(m_uncheckAll, 0, wxEXPAND);
  buttons->AddStretchSpacer();
  buttons->AddStretchSpacer();
  buttons->Add(m_labelProps, 0, wxEXPAND);
  top->Add(m_caption, 0, wxEXPAND | wxBOTTOM, 4);
  top->Add(m_list, 1, wxEXPAND | wxBOTTOM, 4);
  top->Add(buttons, 0, wxEXPAND);
  SetSizer(top);

  m_checkAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    for (long row = 0; row < m_list->GetItemCount(); ++row) SetCheck(row, true);
  });
  m_uncheckAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    for (long row = 0; row < m_list->GetItemCount(); ++row) SetCheck(row, false);
  });
  m_props->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnProperties(); });
  m_labelProps->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLabelProperties(); });
  m_newDevice->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNewDevice(); });
  // A row whose check mark changes becomes the selected one.
  auto checked = [this](wxListEvent& e) {
    m_list->SetItemState(e.GetIndex(), wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  };
  m_list->Bind(wxEVT_LIST_ITEM_CHECKED, checked);
  m_list->Bind(wxEVT_LIST_ITEM_UNCHECKED, checked);
  m_list->Bind(wxEVT_LIST_COL_CLICK, &CPpgSendToSelect::OnColumnClick, this);

  // Without an item list the page stays bare: no caption text, no columns, and no button hidden.
  if (!m_items) return;
  m_caption->SetLabel(QelText(captionId));
  if (!m_items->empty()) {
    // The first item decides the columns and buttons for the whole page, so a list is expected to
    // hold one kind. An empty list sets up no columns; OnNewDevice does that once there is a
    // device to show.
    const ResourceKind kind = m_items->front()->GetKind();
    if (kind != kResourceDevice) m_newDevice->Hide();
    if (kind != kResourceLabel) m_labelProps->Hide();
    // Called from a constructor, these virtual methods run in this class's version, even if a
    // derived page overrides them.
    SetupColumns(kind);
    FillList();
  }
}

// The row only borrows the resource. The pointer moves with its row in a sort, so a row index must
// not be kept across one.
CHalvornResource* CPpgSendToSelect::RowItem(long row) const {
  return reinterpret_cast<CHalvornResource*>(m_list->GetItemData(row));
}

void CPpgSendToSelect::SetupColumns(ResourceKind kind) {
  m_list->DeleteAllColumns();
  std::uint32_t first = 0, second = 0;
  for (const ColumnTitles& t : kTitles)
    if (t.kind == kind) first = t.first, second = t.second;
  m_list->AppendColumn(wxEmptyString, wxLIST_FORMAT_LEFT, 25);
  m_list->AppendColumn(first ? QelText(first) : wxString(), wxLIST_FORMAT_LEFT, 140);
  m_list->AppendColumn(second ? QelText(second) : wxString(), wxLIST_FORMAT_LEFT, 70);
}

// Rebuilds all rows from m_items and takes the check marks from the resources' send flags. The
// columns must exist already, or SetRowTexts writes nothing.
void CPpgSendToSelect::FillList() {
  m_list->DeleteAllItems();
  if (!m_items) return;
  for (CHalvornResource* item : *m_items) {
    // Inserting at the top reverses the list order, which does not matter because the sort below
    // arranges the rows anew.
    const long row = m_list->InsertItem(0, wxEmptyString);
    SetRowTexts(row, *item);
    // Must be set before SortByColumn, whose comparison dereferences this pointer.
    m_list->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(item));
    m_list->CheckItem(row, item->GetSendSelect() != 0);
  }
  if (m_list->GetItemCount() > 0) {
    m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(0);
  }
  SortByColumn(2, true);
  FitListColumns(m_list, 1, 55);
}

void CPpgSendToSelect::SetRowTexts(long row, const CHalvornResource& item) {
  const DeviceType type = CombinationType(m_project);
  // Before SetupColumns has run there are no text columns to write to.
  if (m_list->GetColumnCount() < 3) return;
  m_list->SetItem(row, 1, ToWx(ColumnText(item, 1, type)));
  m_list->SetItem(row, 2, ToWx(ColumnText(item, 2, type)));
}

void CPpgSendToSelect::SetCheck(long row, bool on) { m_list->CheckItem(row, on); }

// Rebuilds the result in the order the rows are shown, so the user's sorting also determines the
// order of the result list. Unchecked rows get their flag cleared too, which lets a later FillList
// restore the same marks. Without a result list the flags stay untouched.
void CPpgSendToSelect::CollectChecked() {
  if (!m_result) return;
  m_result->clear();
  for (long row = 0; row < m_list->GetItemCount(); ++row) {
    CHalvornResource* item = RowItem(row);
    const bool on = m_list->IsItemChecked(row);
    item->SetSendSelect(on ? 1 : 0);
    if (on) m_result->push_back(item);
  }
}

// Rewrites texts only: check marks stay, and the rows are not sorted again even if the sorted
// column changed.
void CPpgSendToSelect::RefreshRows(ResourceUid id) {
  for (long row = 0; row < m_list->GetItemCount(); ++row)
    if (RowItem(row)->GetUniqueId() == id) SetRowTexts(row, *RowItem(row));
}

void CPpgSendToSelect::SortByColumn(int column, bool ascending) {
  m_sortColumn = column;
  m_sortAscending = ascending;
  const DeviceType type = CombinationType(m_project);
  // The number column is compared as numbers, except with kDeviceRy, where labels show a
  // registration text there and the whole column is compared as text. The local struct suffices
  // because SortItems finishes before it returns.
  SortOrder order{column, ascending, column == 2 && type != kDeviceRy, type};
  // Only the pages' own rows carry items; the header arrow follows the order.
  m_list->SortItems(CompareRows, reinterpret_cast<wxIntPtr>(&order));
  if (column < m_list->GetColumnCount()) m_list->ShowSortIndicator(column, ascending);
}

void CPpgSendToSelect::OnColumnClick(wxListEvent& event) {
  const int column = event.GetColumn();
  // A click to the right of the last column reports a negative index.
  if (column < 0) return;
  // The same column flips the direction, another one starts ascending. FillList leaves column 2
  // ascending, so the first click on that header sorts it descending.
  SortByColumn(column, column == m_sortColumn ? !m_sortAscending : true);
}

// Works on the highlighted row, whatever its check mark; the list allows a single selection.
void CPpgSendToSelect::OnProperties() {
  const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (row < 0) return;
  CHalvornResource* item = RowItem(row);
  if (ShowItemProperties(m_project, {item}, true)) {
    RefreshRows(item->GetUniqueId());
    FitListColumns(m_list, 1, 55);
  }
}

void CPpgSendToSelect::OnLabelProperties() {
  // Works on the checked rows, so the marks are collected first; m_result would otherwise still
  // hold those of the last collection.
  CollectChecked();
  if (!m_result || m_result->empty()) return;
  if (ShowItemProperties(m_project, *m_result, true) && m_result->size() == 1)
    RefreshRows(m_result->front()->GetUniqueId());
}

// If no device was created, the page keeps its rows. Without a combination the rebuilt list ends
// up empty.
void CPpgSendToSelect::OnNewDevice() {
  if (!NewDeviceItem(m_project) || !m_items) return;
  // The page shows the devices anew, the new one with them.
  m_items->clear();
  if (CCombination* c = m_project.GetCombination()) c->ListResources(*m_items, kResourceDevice, true);
  // The name column shows the send name, so these entries have to be set before FillList reads
  // them.
  for (CHalvornResource* d : *m_items) d->SetSendEntry(d->GetNumber(), d->GetName());
  // Needed here as well, since a page that opened with an empty list has no columns yet.
  SetupColumns(kResourceDevice);
  FillList();
}

bool CPpgSendToSelect::OnSetActive() {
  Sheet().SetWizardButtons(m_wizardButtons);
  return true;
}

// The sheet calls this for Back, Next and Finish alike, so the result list is current before
// another page is activated.
bool CPpgSendToSelect::OnKillActive() {
  CollectChecked();
  return true;
}

// ---- progress page

CPpgSendToProgress::CPpgSendToProgress(CWizardSheet& sheet, CExportManager* manager)
    : CWizardPage(sheet), m_manager(manager) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_message = new wxStaticText(this, wxID_ANY, wxEmptyString);
  // The fixed label size keeps a changing text from resizing the line during the run.
  m_overallLine = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
  m_overall = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(-1, 12));
  m_currentLine = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
  m_current = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(-1, 12));
  m_logWindow = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 200),
                               wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
  top->Add(m_message, 0, wxEXPAND | wxBOTTOM, 4);
  top->Add(m_overallLine, 0, wxEXPAND);
  top->Add(m_overall, 0, wxEXPAND | wxBOTTOM, 4);
  top->Add(m_currentLine, 0, wxEXPAND);
  top->Add(m_current, 0, wxEXPAND | wxBOTTOM, 4);
  top->Add(m_logWindow, 1, wxEXPAND);
  SetSizer(top);
  ResetTexts();
}

void CPpgSendToProgress::ResetTexts() {
  m_message->SetLabel(QelText(kIdsProgressMessage));
  m_currentLine->SetLabel(wxEmptyString);
  m_overallLine->SetLabel(wxEmptyString);
  m_logWindow->Clear();
}

// Runs before the page is shown. Starting the export directly here would hold up its display, so
// it is only posted.
bool CPpgSendToProgress::OnSetActive() {
  Sheet().SetWizardButtons(kWizardNone);
  ResetTexts();
  m_log.clear();
  m_spinner = 0;
  m_spinnerShown = false;
  // Every activation sends anew, once the page is on screen.
  PostWork([this] { OnExportRsc(); });
  return true;
}

void CPpgSendToProgress::OnExportRsc() {
  // Cancel is not covered by the wizard button flags and has to be switched off and on separately.
  Sheet().CancelButton()->Disable();
  Sheet().SetWizardButtons(kWizardNone);
  m_running = true;
  // Export returns when the run is over; the code after it then opens the way back or to the end.
  if (m_manager) m_manager->Export(this);
  m_running = false;
  Sheet().CancelButton()->Enable();
  Sheet().SetWizardButtons(kWizardBack | kWizardFinish);
}

// Returns false on the main thread, where the caller then does the work itself. On another thread
// it queues fn and returns true. Since fn calls the same method again, this time on the main
// thread, it is queued once and not endlessly.
bool CPpgSendToProgress::Queued(std::function<void()> fn) {
  if (wxIsMainThread()) return false;
  CallAfter(std::move(fn));
  return true;
}

namespace {

// A range of 0 or less keeps the old range and empties the bar. A range of 40 gives an empty bar
// of 40 units, kFullBar a full one.
void SetBarRange(wxGauge* bar, int range) {
  if (range > 0) bar->SetRange(range);
  bar->SetValue(range == kFullBar ? std::min(kFullBar, bar->GetRange()) : 0);
}

// Wraps past the end and keeps the excess: with range 100, a bar at 95 goes to 105 and is set to
// 5. Reaching exactly 100 stays full until the next step.
void StepBar(wxGauge* bar) {
  int next = bar->GetValue() + kStep;
  if (next > bar->GetRange()) next -= bar->GetRange();
  bar->SetValue(next);
}

}  // namespace

// This and the following sink methods can be called from any thread. Their lambdas capture
// arguments by value, because the caller may have moved on when they run.
void CPpgSendToProgress::SetOverallRange(int range) {
  if (!Queued([this, range] { SetOverallRange(range); })) SetBarRange(m_overall, range);
}

void CPpgSendToProgress::StepOverall() {
  if (!Queued([this] { StepOverall(); })) StepBar(m_overall);
}

void CPpgSendToProgress::SetCurrentRange(int range) {
  if (!Queued([this, range] { SetCurrentRange(range); })) SetBarRange(m_current, range);
}

void CPpgSendToProgress::StepCurrent() {
  if (!Queued([this] { StepCurrent(); })) StepBar(m_current);
}

void CPpgSendToProgress::SetOverallText(const std::u16string& text) {
  if (!Queued([this, text] { SetOverallText(text); })) m_overallLine->SetLabel(ToWx(text));
}

void CPpgSendToProgress::AddLog(const std::u16string* text1, const std::u16string* text2, const std::u16string* text3) {
  if (!wxIsMainThread()) {
    // Copies: the worker's texts are gone by the time the page shows them.
    std::optional<std::u16string> a, b, c;
    if (text1) a = *text1;
    if (text2) b = *text2;
    if (text3) c = *text3;
    CallAfter([this, a, b, c] { AddLog(a ? &*a : nullptr, b ? &*b : nullptr, c ? &*c : nullptr); });
    return;
  }
  // The status line follows every call, so a null text1 blanks it.
  m_currentLine->SetLabel(text1 ? ToWx(*text1) : wxString());
  // The log keeps every text whole: the step, the command sent and its data, so that the log
  // of a failed transfer shows what went to the device.
  for (const std::u16string* text : {text1, text2, text3}) {
    if (!text || text->empty()) continue;
    if (!m_log.empty()) m_log += u"\r\n";
    m_log += *text;
  }
  // Holds back repainting while the text is replaced and scrolled; each Freeze needs its Thaw, so
  // do not return in between.
  m_logWindow->Freeze();
  // The limit counts the log including the texts just added: 90 characters, a line break and 20
  // more make 112, so this call already takes the short form below.
  if (m_log.size() <= 100) {
    ShowWholeLog();
  } else {
    // A long log: the window gets the new action and a spinner, the log keeps everything.
    // Without text 2 the window stays as it was.
    if (text2 && !text2->empty()) {
      wxString shown = m_logWindow->GetValue();
      // Only a spinner the window still ends with is taken back, never a text of the log.
      if (m_spinnerShown && !shown.empty()) shown.RemoveLast();
      if (text1 && !text1->empty()) shown += "\r\n" + ToWx(*text1);
      static const char kSpinner[] = {'-', '\\', '|', '/'};
      // Example: a window with "Start" and a text1 of "Send" becomes "Start", "Send-". A next call
      // without text1 removes the "-" and appends "\", so only the spinner turns.
      shown += kSpinner[m_spinner % 4];
      ++m_spinner;
      m_logWindow->ChangeValue(shown);
      m_spinnerShown = true;
    }
    m_logWindow->ShowPosition(m_logWindow->GetLastPosition());
  }
  m_logWindow->Thaw();
}

// Clears the spinner flag because the window now ends in log text; otherwise the next AddLog would
// cut off its last character. Callers must be on the main thread.
void CPpgSendToProgress::ShowWholeLog() {
  m_logWindow->ChangeValue(ToWx(m_log));
  m_spinnerShown = false;
  m_logWindow->ShowPosition(m_logWindow->GetLastPosition());
}

// Brings back the full log, including the texts that AddLog left out of the window once the log
// was long.
void CPpgSendToProgress::ShowLog() {
  if (Queued([this] { ShowLog(); })) return;
  m_logWindow->Freeze();
  ShowWholeLog();
  m_logWindow->Thaw();
}

}  // namespace qel
