/*
 * Shows one field's code structure as a choice of structures, type controls and a list of editable
 * lines. User input goes to m_edit first, and ShowView then copies the resulting view back into
 * the controls, so m_edit holds the state and the window only mirrors it. The constructor builds
 * the controls and binds their events before it opens the field. List edits arrive through the
 * owner callbacks and take the same path as the buttons.
 */
#include "devres/ui/DlgCodestructure.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "devres/ui/CsChoice.h"
#include "devres/ui/DlgCodestructureNew.h"
#include "devres/codestructures/CsManager.h"
#include "foundation/ui/WxText.h"
#include "foundation/ui/Translate.h"

namespace qel {

CDlgCodestructure::CDlgCodestructure(wxWindow* parent, CCsManager* manager, CCedListFieldData* contents,
                                     const CCodeFieldData& field)
    : wxDialog(parent, wxID_ANY, _("Codestrukturen"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_edit(manager, contents, field) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* head = new wxBoxSizer(wxHORIZONTAL);
  head->Add(new wxStaticText(this, wxID_ANY, _("Bezeichnung")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  // Sorting makes an item's position meaningless to the model, so this list is read and set
  // through the structure number in its item data.
  m_structures = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
  head->Add(m_structures, 1, wxRIGHT, 6);
  m_new = new wxButton(this, wxID_ANY, _("Neu"));
  m_rename = new wxButton(this, wxID_ANY, _("Ändern"));
  head->Add(m_new, 0, wxRIGHT, 4);
  head->Add(m_rename);
  top->Add(head, 0, wxALL | wxEXPAND, 8);

  auto* types = new wxBoxSizer(wxHORIZONTAL);
  m_type = new wxChoice(this, wxID_ANY);
  m_part1 = new wxRadioButton(this, wxID_ANY, _("2D Komponente"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_part2 = new wxRadioButton(this, wxID_ANY, _("Lineare Komponente"));
  m_linear = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
  types->Add(m_type, 1, wxRIGHT, 6);
  types->Add(m_part1, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  types->Add(m_part2, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  types->Add(m_linear, 1);
  top->Add(types, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);

  m_list = new CCedListCtrl(this, wxID_ANY,
                            wxLC_SINGLE_SEL | wxLC_EDIT_LABELS | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
  m_list->SetOwner(this);
  const char* headings[] = {N_("Position"), N_("Code-Inhalt"), N_("Stellen"), N_("Nachkomma"), N_("Wert")};
  const int widths[] = {0, 200, 110, 110, 165};
  // Headings and widths have five entries each, so kColumns must not exceed 5. The width of 0
  // keeps column 0 out of sight, though it still holds text that ShowView compares and writes.
  for (int c = 0; c < CsEditorView::kColumns; ++c) m_list->AppendColumn(_(headings[c]), wxLIST_FORMAT_LEFT, widths[c]);
  m_list->SetMinSize(wxSize(600, 220));
  top->Add(m_list, 1, wxALL | wxEXPAND, 8);

  auto* lineButtons = new wxBoxSizer(wxHORIZONTAL);
  m_append = new wxButton(this, wxID_ANY, _("Anfügen"));
  m_delete = new wxButton(this, wxID_ANY, _("Löschen"));
  m_up = new wxButton(this, wxID_ANY, _("Aufwärts"));
  m_down = new wxButton(this, wxID_ANY, _("Abwärts"));
  for (wxButton* b : {m_append, m_delete, m_up, m_down}) lineButtons->Add(b, 0, wxRIGHT, 4);
  top->Add(lineButtons, 0, wxLEFT | wxRIGHT, 8);
  m_status = new wxStaticText(this, wxID_ANY, wxString());
  m_aiText = new wxStaticText(this, wxID_ANY, wxString());
  m_aiFormat = new wxStaticText(this, wxID_ANY, wxString());
  for (wxStaticText* s : {m_status, m_aiText, m_aiFormat}) top->Add(s, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 8);

  wxButton* ok = FinishWithOkCancel(this, top);

  m_structures->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { StructureChosen(); });
  m_type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { TypeChosen(); });
  m_linear->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { TypeChosen(); });
  // Switching the part changes what View describes, so the whole view is shown again after m_edit
  // has been told.
  m_part1->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    m_edit.SetSecondPart(false);
    ShowView();
  });
  m_part2->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    m_edit.SetSecondPart(true);
    ShowView();
  });
  m_new->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { NewStructure(); });
  m_rename->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RenameStructure(); });
  m_append->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AppendLine(); });
  m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteLine(); });
  m_up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveLineUp(); });
  m_down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveLineDown(); });
  // ShowView sets the selected row itself, which can raise this event. Only the two labels that
  // depend on the row are refreshed here; calling ShowView would lead back into it.
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
    m_edit.SelectRow(static_cast<int>(e.GetIndex()));
    m_aiText->SetLabel(ToWx(m_edit.View().aiDescription));
    m_aiFormat->SetLabel(ToWx(m_edit.View().aiFormat));
  });
  // The event is not skipped, so the dialog's standard OK handling does not run and a refused
  // Confirm keeps the window open.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Confirm()) EndModal(wxID_OK);
  });

  // Without a manager the window stays empty. Otherwise the type lists must be filled before
  // ShowView looks for entries in them, and Open comes before the current number is read.
  if (!manager) return;
  FillTypeChoice(m_type, CCodeStructureEditing::ListTypes());
  FillTypeChoice(m_linear, CCodeStructureEditing::ListLinearTypes());
  m_part1->SetValue(true);
  m_edit.Open();
  FillStructures(m_edit.CurrentNumber());
  ShowView();
}

// Rebuilds the list through the manager, then selects the number m_edit holds now, which has the
// last word over the number passed in. If no item carries it, the first item is selected.
void CDlgCodestructure::FillStructures(std::int32_t number) {
  if (!m_edit.Manager()) return;
  CChoiceSink sink(m_structures);
  m_edit.Manager()->FillComboBox(sink, m_edit.CodeField(), number);
  SelectByData(m_structures, m_edit.CurrentNumber());
}

// Copies the view into the controls and can be called after any change. Without a structure it
// returns at once and leaves the controls as they are.
void CDlgCodestructure::ShowView() {
  const CsEditorView& v = m_edit.View();
  if (!v.hasStructure) return;
  // Passing false leaves the choice alone when no entry has the view's type, instead of showing
  // the first entry as if it were the type.
  SelectByData(m_type, v.type, false);
  SelectByData(m_linear, v.linearType, false);
  m_part1->SetValue(!v.secondPart);
  m_part2->SetValue(v.secondPart);
  m_part1->Enable(v.partsEnabled);
  m_part2->Enable(v.partsEnabled);
  m_type->Enable(v.typeEnabled);
  m_linear->Enable(v.linearEnabled);
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_rename, m_append, m_delete, m_up, m_down, m_list})
    w->Enable(v.projectStructure);

  const int count = static_cast<int>(v.rows.size());
  // Rows are rebuilt only when their number changes. Going from 3 to 4 lines deletes all rows and
  // inserts 4 with their first column; the loop below then fills the other cells. With an equal
  // count only the cells whose text differs are written, so the existing rows stay in place.
  if (m_list->GetItemCount() != count) {
    m_list->DeleteAllItems();
    for (int r = 0; r < count; ++r) m_list->InsertItem(r, ToWx(v.rows[r][0]));
  }
  // A value of several lines (a paragraph variable's text) on the one line a row has.
  for (int r = 0; r < count; ++r)
    for (int c = 0; c < CsEditorView::kColumns; ++c)
      if (const wxString cell = LinesToCell(ToWx(v.rows[r][c])); m_list->GetItemText(r, c) != cell)
        m_list->SetItem(r, c, cell);
  // A selection outside the rows, such as -1 or any index in an empty list, is skipped.
  if (v.selected >= 0 && v.selected < count) {
    m_list->SetItemState(v.selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(v.selected);
  }
  m_status->SetLabel(ToWx(v.status));
  m_aiText->SetLabel(ToWx(v.aiDescription));
  m_aiFormat->SetLabel(ToWx(v.aiFormat));
}

int CDlgCodestructure::GetCellEditInfo(int row, int column, std::vector<std::u16string>& names, int& selected,
                                       int& maxLength) {
  return m_edit.GetCellEditInfo(row, column, names, selected, maxLength);
}

void CDlgCodestructure::OnCellChanged(int row, int column, std::u16string_view text) {
  // The cell's line marks back into the text's own line ends.
  wxString lines = CellToLines(ToWx(text));
  // Each single line feed becomes a carriage return and line feed, so two lines reach m_edit as
  // A\r\nB. This undoes the one-line form in which ShowView put the text into the cell.
  lines.Replace(wxS("\n"), wxS("\r\n"));
  m_edit.OnCellChanged(row, column, FromWx(lines));
  ShowView();
}

bool CDlgCodestructure::IsAllowedCellText(std::u16string_view text) { return m_edit.IsTextAllowed(text); }

// Item and subItem are the row and column, so this callback shares the line-end conversion and the
// redraw of OnCellChanged.
void CDlgCodestructure::OnCellTextChanged(int item, int subItem, std::u16string_view text) {
  OnCellChanged(item, subItem, text);
}

// The view is redrawn only if m_edit reports a change. The focus goes back to the list either way,
// because a click on a button may have taken it; the delete and move commands do the same.
void CDlgCodestructure::AppendLine() {
  if (m_edit.AppendLine()) ShowView();
  m_list->SetFocus();
}

void CDlgCodestructure::DeleteLine() {
  if (m_edit.DeleteLine()) ShowView();
  m_list->SetFocus();
}

void CDlgCodestructure::MoveLineUp() {
  if (m_edit.MoveLineUp()) ShowView();
  m_list->SetFocus();
}

void CDlgCodestructure::MoveLineDown() {
  if (m_edit.MoveLineDown()) ShowView();
  m_list->SetFocus();
}

// No selection gives -1 and switches nothing. The choice already shows what the user picked, so it
// is set back to the number m_edit really holds: if 12 was picked but m_edit stayed at 5, it shows
// 5 again.
void CDlgCodestructure::StructureChosen() {
  const std::int32_t number = SelectedData(m_structures);
  if (number >= 0 && m_edit.SwitchStructure(number)) m_edit.Refresh();
  SelectByData(m_structures, m_edit.CurrentNumber());
  ShowView();
}

// Both choices share this handler, so both values are passed together whichever changed; one
// without a selection passes -1.
void CDlgCodestructure::TypeChosen() {
  m_edit.ChangeTypes(SelectedData(m_type), SelectedData(m_linear));
  ShowView();
}

void CDlgCodestructure::NewStructure() {
  CsNewStructureAnswer answer;
  // The tests run in order: without a current structure no dialog opens, and after a cancel
  // nothing is made.
  if (!m_edit.Current() ||
      !AskNewCodeStructure(this, m_edit.Manager(), m_edit.CodeField(), m_edit.CurrentNumber(), answer))
    return;
  const std::int32_t number = m_edit.NewStructure(answer);
  // A negative number means no structure was made, so list and view stay as they were. Otherwise
  // the list must be filled again to contain the new item.
  if (number < 0) return;
  FillStructures(number);
  ShowView();
}

// AskCodeStructureName has already replaced the item in m_structures when it returns true, so only
// m_edit still needs the name and the list is not filled again.
void CDlgCodestructure::RenameStructure() {
  std::u16string name;
  if (m_edit.Current() &&
      AskCodeStructureName(this, m_edit.Manager(), m_edit.CodeField(), m_edit.CurrentNumber(), m_structures, name))
    m_edit.Rename(name);
}

bool CDlgCodestructure::Confirm() { return m_edit.Confirm(); }

}  // namespace qel
