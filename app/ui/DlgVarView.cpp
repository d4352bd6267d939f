/*
 * Shows variables in a sortable list and lets the text of the selected one be edited. FillList
 * chooses the copies to show, SortBy orders them in m_lines and rebuilds the list from it, and
 * ShowSelected brings the selected text into the edit. OnTextChanged writes each edit straight
 * into the copy and marks it through its data-in-field flag. Loading, saving and OK first take the
 * path from the path edit, but only OK stores it in the registry.
 */
#include "app/ui/DlgVarView.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

#include "foundation/ui/DialogButtons.h"
#include "label/ui/FieldDialogs.h"
#include "app/ui/DlgVarlistSelect.h"
#include "foundation/ui/GaugeProgress.h"
#include "codes/fielddb/VarListStorage.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Registry.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/ui/EditControls.h"
#include "foundation/ui/WxText.h"
#include "label/LayoutField.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

constexpr char16_t kVarFileValue[] = u"VarFile";

std::u16string DefaultText(const CLayoutFieldVar* v) {
  std::u16string text;
  if (v) v->GetDefaultText(text);
  return text;
}

// The list and the edit show line feeds; the variables keep CR LF.
std::u16string WithoutCr(std::u16string text) {
  for (size_t pos = 0; (pos = text.find(u"\r\n", pos)) != std::u16string::npos;) text.erase(pos, 1);
  return text;
}

}  // namespace

// The dialog keeps references to both vectors, not copies of them. They must outlive it, so a
// temporary must not be passed for fields.
CDlgVarView::CDlgVarView(wxWindow* parent, std::vector<CLayoutFieldVar*>& copies, bool labelFilter,
                         const std::vector<CLayoutField*>& fields)
    : wxDialog(parent, wxID_ANY, _("Variablenübersicht"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_copies(copies),
      m_labelFilter(labelFilter),
      m_fields(fields) {
  for (CLayoutFieldVar* copy : m_copies)
    if (copy) copy->SetDataInField(0);
  m_path = CRegistry(HKEY_CURRENT_USER).ReadStringOr(kQelSettingsKey, kVarFileValue, u"");

  auto* top = new wxBoxSizer(wxVERTICAL);
  m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(340, 260),
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  top->Add(m_list, 1, wxEXPAND | wxALL, 8);
  m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(-1, 60), wxTE_MULTILINE);
  top->Add(m_text, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  m_labelOnly = new wxCheckBox(this, wxID_ANY, _("Nur Variablen des Etikettes anzeigen"));
  top->Add(m_labelOnly, 0, wxALL, 8);
  auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
  m_pathEdit = new CFilenameEdit(this, wxID_ANY);
  m_pathEdit->SetMinSize(wxSize(260, -1));
  pathRow->Add(m_pathEdit, 1, wxEXPAND | wxRIGHT, 4);
  auto* browse = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  pathRow->Add(browse);
  top->Add(pathRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
  auto* load = new wxButton(this, wxID_ANY, _("Öffne Variablenliste"));
  auto* save = new wxButton(this, wxID_ANY, _("Speichere Variablenliste"));
  fileRow->Add(load, 0, wxRIGHT, 6);
  fileRow->Add(save);
  top->Add(fileRow, 0, wxALL, 8);
  m_gauge = new wxGauge(this, wxID_ANY, 100);
  top->Add(m_gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  wxButton* ok = AddOkCancelRow(this, top);
  SetSizerAndFit(top);

  // Hidden only after the sizer was fitted, so the dialog's first size already has room for the
  // bar.
  m_gauge->Hide();
  m_labelOnly->Enable(m_labelFilter);
  m_list->AppendColumn(QelText(1123), wxLIST_FORMAT_LEFT, 40);
  m_list->AppendColumn(QelText(1165), wxLIST_FORMAT_LEFT, 140);
  m_list->AppendColumn(QelText(1151), wxLIST_FORMAT_LEFT, 140);
  FillList();
  m_pathEdit->SetPath(m_path);

  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { ShowSelected(); });
  m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { ShowSelected(); });
  m_list->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) { ClickHeader(e.GetColumn()); });
  // A right click sorts by the column but keeps the current direction, while a left click may turn
  // it round.
  m_list->Bind(wxEVT_LIST_COL_RIGHT_CLICK, [this](wxListEvent& e) { SortBy(e.GetColumn(), m_ascending); });
  m_text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTextChanged(); });
  m_labelOnly->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { FillList(); });
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (const auto path = AskVarListFile(m_pathEdit->GetPath())) m_pathEdit->SetPath(*path);
  });
  load->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { LoadVarList(); });
  save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveVarList(); });
  // The event is not skipped, so the dialog closes only through EndModal here, once Confirm
  // agrees.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Confirm()) EndModal(wxID_OK);
  });
}

// Fields and copies are matched by variable number, because a working copy is a different object
// from the variable its field points to. The fields are consulted only when the label filter is on
// and the box is ticked.
bool CDlgVarView::Shown(const CLayoutFieldVar* copy) const {
  if (!copy) return false;
  if (!m_labelFilter || !m_labelOnly->GetValue()) return true;
  return std::any_of(m_fields.begin(), m_fields.end(), [copy](const CLayoutField* f) {
    return f && f->GetVariable() && f->GetVariable()->GetVariableId() == copy->GetVariableId();
  });
}

void CDlgVarView::FillList() {
  m_updating = true;
  m_list->DeleteAllItems();
  m_lines.clear();
  // Only the stars go; the changed marks in the copies stay set.
  m_starred.clear();
  // The rows stand in the copies' order turned round, then sorted by number; the last copy
  // listed is the one selected.
  for (CLayoutFieldVar* copy : m_copies)
    if (Shown(copy)) m_lines.insert(m_lines.begin(), copy);
  CLayoutFieldVar* selected = m_lines.empty() ? nullptr : m_lines.front();
  // When no copy is shown, ShowSelected is not reached from here, so the edit is emptied and
  // locked at once.
  m_text->ChangeValue(wxString());
  m_text->Disable();
  m_updating = false;
  SortBy(0, true);
  if (selected) SelectLine(LineOf(selected));
}

void CDlgVarView::SortBy(int column, bool ascending) {
  if (column < 0 || column > 2) return;
  // CopyAt translates a line through m_lines, so this must come before the sort changes that
  // order.
  CLayoutFieldVar* selected = CopyAt(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  m_sortColumn = column;
  m_ascending = ascending;
  auto less = [column](const CLayoutFieldVar* a, const CLayoutFieldVar* b) {
    switch (column) {
      case 0: return a->GetVariableId() < b->GetVariableId();
      case 1: return a->GetName() < b->GetName();
      default: return DefaultText(a) < DefaultText(b);
    }
  };
  // Swapping the operands for descending order keeps the comparison strict, and copies with equal
  // keys keep their order.
  std::stable_sort(m_lines.begin(), m_lines.end(),
                   [&](const CLayoutFieldVar* a, const CLayoutFieldVar* b) { return ascending ? less(a, b) : less(b, a); });
  m_updating = true;
  m_list->DeleteAllItems();
  for (size_t i = 0; i < m_lines.size(); ++i) {
    const CLayoutFieldVar* v = m_lines[i];
    const long line = m_list->InsertItem(static_cast<long>(i), wxString::Format("%d", v->GetVariableId()));
    // Stars are remembered by copy, not by line, so they survive the rebuilding of the list.
    const bool starred = std::find(m_starred.begin(), m_starred.end(), v) != m_starred.end();
    m_list->SetItem(line, 1, ToWx(v->GetName() + (starred ? u"*" : u"")));
    m_list->SetItem(line, 2, ToWx(WithoutCr(DefaultText(v))));
  }
  m_list->ShowSortIndicator(column, ascending);
  m_updating = false;
  if (selected) SelectLine(LineOf(selected));
}

void CDlgVarView::ClickHeader(int column) { SortBy(column, column == m_sortColumn ? !m_ascending : true); }

CLayoutFieldVar* CDlgVarView::CopyAt(long line) const {
  return line >= 0 && static_cast<size_t>(line) < m_lines.size() ? m_lines[static_cast<size_t>(line)] : nullptr;
}

long CDlgVarView::LineOf(const CLayoutFieldVar* copy) const {
  auto it = std::find(m_lines.begin(), m_lines.end(), copy);
  // A copy the filter left out gives -1, which SelectLine ignores.
  return it == m_lines.end() ? -1 : static_cast<long>(it - m_lines.begin());
}

void CDlgVarView::SelectLine(long line) {
  if (line < 0 || line >= m_list->GetItemCount()) return;
  m_list->SetItemState(line, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  m_list->EnsureVisible(line);
  // Called here as well as from the selection event, so the edit is also right when the line was
  // already selected.
  ShowSelected();
}

void CDlgVarView::ShowSelected() {
  const CLayoutFieldVar* v = CopyAt(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  m_updating = true;
  std::u16string text;
  // With nothing selected, or a variable that has no text, the edit is locked, so nothing can be
  // typed that has no place to go.
  if (v && v->GetDefaultText(text)) {
    m_text->ChangeValue(ToWx(WithoutCr(text)));
    m_text->Enable();
  } else {
    // A variable without a text shows the kind of its fields.
    m_text->ChangeValue(v ? ToWx(FieldKindText(v->GetKind())) : wxString());
    m_text->Disable();
  }
  m_updating = false;
}

void CDlgVarView::OnTextChanged() {
  if (m_updating) return;
  const long line = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  CLayoutFieldVar* v = CopyAt(line);
  // If the variable refuses the text, neither its mark nor its line changes.
  if (!v || !v->SetDefaultText(WithoutCr(FromWx(m_text->GetValue())))) return;
  // The old mark is read before it is set, so typing "abc" adds the star at the first letter and
  // not again at the next two.
  const bool wasMarked = v->GetDataInField() != 0;
  v->SetDataInField(1);
  // The cell is changed in place without a new sort, so the line does not jump while the user
  // types.
  m_list->SetItem(line, 2, ToWx(WithoutCr(DefaultText(v))));
  if (!wasMarked) {
    m_starred.push_back(v);
    m_list->SetItem(line, 1, ToWx(v->GetName() + u"*"));
  }
}

void CDlgVarView::WithProgress(const std::function<void(CRangeProgressControl&)>& work) {
  // The file shown is the file read or written.
  m_path = m_pathEdit->GetPath();
  // The busy cursor lasts until the function returns, so work has to be finished by then and not
  // merely started.
  wxBusyCursor wait;
  m_gauge->Show();
  Layout();
  CWxGaugeProgress progress(m_gauge);
  work(progress);
  m_gauge->SetValue(0);
  m_gauge->Hide();
  Layout();
}

void CDlgVarView::LoadVarList() {
  WithProgress([this](CRangeProgressControl& progress) {
    CVarListStorage().Load(m_path, &m_copies, &progress, VarLanguageSection(kVarLangUser), true);
  });
  // Load gets the vector of copies itself, so the lines are rebuilt from it rather than kept. The
  // list is then sorted by number again and has no stars.
  FillList();
}

void CDlgVarView::SaveVarList() {
  WithProgress([this](CRangeProgressControl& progress) { CVarListStorage().Save(m_path, &m_copies, &progress); });
}

bool CDlgVarView::Confirm() {
  m_path = m_pathEdit->GetPath();
  CRegistry(HKEY_CURRENT_USER).WriteString(kQelSettingsKey, kVarFileValue, m_path);
  return true;
}

}  // namespace qel
