/*
 * Edits a code structure of up to three lines, each with a variable number, start, decade count
 * and content, together with a code length. Every input goes to m_edit, and ShowControls then
 * writes its state back to all controls except the one being typed in. The m_showing flag keeps
 * these writes from being taken for user input. Structures are made and renamed through the
 * dialogs shared with the other editor.
 */
#include "devres/ui/DlgCodestructureRy.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "codes/fielddb/DbLayoutFields.h"
#include "codes/fielddb/LayoutFieldVar.h"
#include "devres/ui/CsChoice.h"
#include "devres/ui/DlgCodestructureNew.h"
#include "devres/codestructures/CsManager.h"
#include "foundation/ui/WxText.h"
#include "label/Label.h"
#include "label/ui/FieldDialogs.h"
#include "label/LabelHost.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

// A typed number; what is not one counts as 0.
std::int32_t Number(const wxTextCtrl* edit) {
  long value = 0;
  // ToLong accepts only a text that is a number as a whole, so "12a" gives 0 and not 12.
  return edit->GetValue().ToLong(&value) ? static_cast<std::int32_t>(value) : 0;
}

// The control the user types in keeps its text (an emptied field stays empty and the caret
// where it is); the others show the value.
void ShowNumber(wxTextCtrl* edit, std::int32_t value, const wxWindow* typing) {
  // Comparing numbers and not texts leaves "007" alone when the value is 7. An empty field also
  // reads as 0, so without the IsEmpty test a value of 0 would leave it blank.
  if (edit != typing && (Number(edit) != value || edit->IsEmpty())) edit->ChangeValue(wxString::Format("%d", value));
}

}  // namespace

CDlgCodestructureRy::CDlgCodestructureRy(wxWindow* parent, CCsManager* manager, CCedListFieldData* contents,
                                         const CCodeFieldData& field)
    : wxDialog(parent, wxID_ANY, _("Codestrukturen")), m_edit(manager, contents, field) {
  m_chooser = [this](std::int32_t preselect, std::int32_t& chosen) { return DefaultChooser(preselect, chosen); };
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* head = new wxBoxSizer(wxHORIZONTAL);
  head->Add(new wxStaticText(this, wxID_ANY, _("Bezeichnung")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_structures = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
  head->Add(m_structures, 1, wxRIGHT, 6);
  auto* newButton = new wxButton(this, wxID_ANY, _("Neue Codestruktur"));
  auto* renameButton = new wxButton(this, wxID_ANY, _("Codebezeichnung ändern"));
  head->Add(newButton, 0, wxRIGHT, 4);
  head->Add(renameButton);
  top->Add(head, 0, wxALL | wxEXPAND, 8);
  m_type = new wxChoice(this, wxID_ANY);
  top->Add(m_type, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);

  // Six columns take the six headings and then six controls for each line; a control added to a
  // line needs a heading at the same place.
  auto* grid = new wxFlexGridSizer(6, 4, 6);
  for (const char* heading : {"", N_("ZDF-Nummer"), "", N_("Startposition"), N_("Dekadenanzahl"), N_("Inhalt")})
    grid->Add(new wxStaticText(this, wxID_ANY, *heading ? _(heading) : wxString()));
  // The handlers capture i by value, so each keeps its own line. Indexes start at 0 while the
  // labels start at 1: index 0 is "Zeile 1".
  for (int i = 0; i < 3; ++i) {
    LineControls& c = m_lines[i];
    c.on = new wxCheckBox(this, wxID_ANY, wxString::Format(_("Zeile %d"), i + 1));
    c.zdf = new wxTextCtrl(this, wxID_ANY);
    c.choose = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    c.start = new wxTextCtrl(this, wxID_ANY);
    c.decades = new wxTextCtrl(this, wxID_ANY);
    c.content = new wxTextCtrl(this, wxID_ANY);
    for (wxWindow* w : std::initializer_list<wxWindow*>{c.on, c.zdf, c.choose, c.start, c.decades, c.content})
      grid->Add(w, 0, wxEXPAND);
    c.on->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent& e) {
      m_edit.SetLineOn(i, e.IsChecked());
      ShowControls();
    });
    // Each change goes to m_edit at once, so the code shown follows the typing. The field passes
    // itself to ShowControls so that its half-typed text is not rewritten.
    c.zdf->Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) {
      if (m_showing) return;
      m_edit.SetZdf(i, Number(m_lines[i].zdf));
      ShowControls(m_lines[i].zdf);
    });
    c.start->Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) {
      if (m_showing) return;
      m_edit.SetStart(i, Number(m_lines[i].start));
      ShowControls(m_lines[i].start);
    });
    c.decades->Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) {
      if (m_showing) return;
      m_edit.SetDecades(i, Number(m_lines[i].decades));
      ShowControls(m_lines[i].decades);
    });
    // RaiseCodeLength waits until the field is left: typing 25 passes through 2, and the length
    // should not react to that. ShowControls without a typing field then also puts a number back
    // into an emptied field. Skip lets the control do its own focus handling.
    c.decades->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
      e.Skip();
      m_edit.RaiseCodeLength();
      ShowControls();
    });
    c.content->Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) {
      if (m_showing) return;
      m_edit.SetContent(i, FromWx(m_lines[i].content->GetValue()));
      ShowControls(m_lines[i].content);
    });
    c.choose->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { ChooseVariable(i); });
  }
  top->Add(grid, 0, wxALL | wxEXPAND, 8);

  auto* length = new wxBoxSizer(wxHORIZONTAL);
  length->Add(new wxStaticText(this, wxID_ANY, _("Codelänge")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_length = new wxTextCtrl(this, wxID_ANY);
  m_code = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
  length->Add(m_length, 0, wxRIGHT, 8);
  length->Add(m_code, 1);
  top->Add(length, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
  wxButton* ok = FinishWithOkCancel(this, top);

  m_length->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (m_showing) return;
    m_edit.SetCodeLength(Number(m_length));
    ShowControls(m_length);
  });
  // As with the decades, the length is settled only when typing has ended, and the field is then
  // shown with the value m_edit holds.
  m_length->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    m_edit.RaiseCodeLength();
    ShowControls();
  });
  // Without a selection nothing is switched. ShowControls selects the current number again, so the
  // choice cannot go on showing a structure that m_edit did not take.
  m_structures->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    const std::int32_t number = SelectedData(m_structures);
    if (number >= 0) m_edit.SwitchStructure(number);
    ShowControls();
  });
  m_type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    m_edit.ChangeType(SelectedData(m_type));
    ShowControls();
  });
  newButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { NewStructure(); });
  renameButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RenameStructure(); });
  // The event is not skipped, so only a successful Confirm closes the dialog.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_edit.Confirm()) EndModal(wxID_OK);
  });

  // The return also protects FillStructures, which uses the manager without a test. Open must come
  // before it because the current number is read from m_edit.
  if (!manager) return;
  FillTypeChoice(m_type, CCodeStructureRyEditing::ListTypes());
  m_edit.Open();
  FillStructures(m_edit.CurrentNumber());
  ShowControls();
}

// Needs a manager. The second selection makes the list agree with m_edit, whatever item the
// manager selected for the number passed in.
void CDlgCodestructureRy::FillStructures(std::int32_t number) {
  CChoiceSink sink(m_structures);
  m_edit.Manager()->FillComboBox(sink, m_edit.CodeField(), number);
  SelectByData(m_structures, m_edit.CurrentNumber());
}

// The field given as typing keeps its text while all others take the state of m_edit; null, as
// after a click or on leaving a field, refreshes every one.
void CDlgCodestructureRy::ShowControls(const wxWindow* typing) {
  // Showing writes the controls; their change events are not the user's.
  m_showing = true;
  const CsRyControls& c = m_edit.Controls();
  SelectByData(m_structures, m_edit.CurrentNumber());
  // Without a current structure, or with a type the list does not have, the type choice keeps its
  // selection.
  if (const CCodeStructure* cs = m_edit.Current()) SelectByData(m_type, cs->GetSymbology(), false);
  for (int i = 0; i < 3; ++i) {
    const CsRyLine& l = c.lines[i];
    LineControls& w = m_lines[i];
    w.on->SetValue(l.on);
    // The check box has its own enabled state, apart from the line's other controls, so a line
    // that is off can still be switched on.
    w.on->Enable(l.boxEnabled);
    for (wxWindow* e : std::initializer_list<wxWindow*>{w.zdf, w.choose, w.start, w.decades, w.content})
      e->Enable(l.enabled);
    ShowNumber(w.zdf, l.zdf, typing);
    ShowNumber(w.start, l.start, typing);
    ShowNumber(w.decades, l.decades, typing);
    // Equal text is not written again, which leaves the caret and selection of that field alone.
    if (w.content != typing && w.content->GetValue() != ToWx(l.content)) w.content->ChangeValue(ToWx(l.content));
  }
  ShowNumber(m_length, c.codeLength, typing);
  m_code->ChangeValue(ToWx(c.code));
  m_showing = false;
}

void CDlgCodestructureRy::NewStructure() {
  CsNewStructureAnswer answer;
  // The order matters: the dialog opens only with a current structure, and m_edit makes a new one
  // only after OK. A negative number ends the command without touching the controls.
  if (!m_edit.Current() ||
      !AskNewCodeStructure(this, m_edit.Manager(), m_edit.CodeField(), m_edit.CurrentNumber(), answer) ||
      m_edit.NewStructure(answer) < 0)
    return;
  FillStructures(m_edit.CurrentNumber());
  ShowControls();
}

void CDlgCodestructureRy::RenameStructure() {
  std::u16string name;
  if (!m_edit.Current() ||
      !AskCodeStructureName(this, m_edit.Manager(), m_edit.CodeField(), m_edit.CurrentNumber(), m_structures, name))
    return;
  // The list item already has the new name at this point; m_edit takes it over before the controls
  // are shown again.
  m_edit.Rename(name);
  ShowControls();
}

void CDlgCodestructureRy::ChooseVariable(int line) {
  std::int32_t chosen = 0;
  // The line is checked before it is used as an index, and the chooser before it is called. The
  // line's present number is handed over as the preselection; a result of 0 or less counts as no
  // choice.
  if (line < 0 || line > 2 || !m_chooser || !m_chooser(m_edit.Controls().lines[line].zdf, chosen) || chosen <= 0)
    return;
  m_edit.SetZdf(line, chosen);
  // No typing field is passed, so the number field itself takes the chosen number.
  ShowControls();
}

bool CDlgCodestructureRy::DefaultChooser(std::int32_t preselect, std::int32_t& chosen) {
  // The field-creation dialog on the combination's field database: its groups, the
  // variable's details and the typed field number.
  CLabelHost* host = GetLabelHost();
  // Host, environment and database may each be missing; the tests pass a null along, and without a
  // database no dialog opens.
  const CLabelEnvironment* env = host ? host->GetCurrentEnvironment() : nullptr;
  CDbLayoutFields* db = env ? env->GetFieldDatabase() : nullptr;
  if (!db) return false;
  CDlgLayoutFieldCreation dlg(static_cast<VariableId>(preselect), nullptr, db, env->GetDeviceType(), this);
  // OK alone is not enough, since the dialog may have no chosen field. chosen is written only on
  // success.
  if (dlg.ShowModal() != wxID_OK || !dlg.GetChosen()) return false;
  chosen = static_cast<std::int32_t>(dlg.GetChosen()->GetVariableId());
  return true;
}

}  // namespace qel
