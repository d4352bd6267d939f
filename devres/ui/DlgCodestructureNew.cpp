/*
 * Asks for the name and origin of a new structure, or only for a new name in rename mode. Init
 * fills the controls for the mode, and Confirm gathers them into m_answer, which the two Ask
 * functions read after OK. On cancel these functions leave the caller's output untouched.
 */
#include "devres/ui/DlgCodestructureNew.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "devres/ui/CsChoice.h"
#include "devres/codestructures/CsManager.h"
#include "devres/fonts/FontConverterException.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/ui/WxText.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {
constexpr std::uint32_t kIdsProposedName = 1016;  // "Codestruktur %1!d!"
constexpr std::uint32_t kMsgNameTaken = 1031;
constexpr std::uint32_t kIdsRenameCaption = 1057;
constexpr std::uint32_t kIdsNewCaption = 1058;
}  // namespace

CDlgCodestructureNew::CDlgCodestructureNew(wxWindow* parent, CCsManager* manager, std::int32_t codeField,
                                           std::int32_t current, bool rename)
    : wxDialog(parent, wxID_ANY, QelText(kIdsNewCaption)),
      m_manager(manager), m_codeField(codeField), m_current(current), m_rename(rename) {
  // The source set here does not survive Confirm, which starts again from -1; the remembered code
  // type serves as the preselection in Init.
  m_answer.source = current;
  m_answer.codeType = ReadLastCodeType();
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY, _("Bezeichnung")), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  m_name = new wxTextCtrl(this, wxID_ANY);
  top->Add(m_name, 0, wxALL | wxEXPAND, 8);
  m_copyStandard = new wxRadioButton(this, wxID_ANY, _("Standardstruktur kopieren"), wxDefaultPosition,
                                     wxDefaultSize, wxRB_GROUP);
  m_copyThis = new wxRadioButton(this, wxID_ANY, _("Diese Codestruktur kopieren"));
  m_structures = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
  m_empty = new wxRadioButton(this, wxID_ANY, _("Leere Codestrukur anlegen"));
  m_types = new wxChoice(this, wxID_ANY);
  top->Add(m_copyStandard, 0, wxLEFT | wxRIGHT, 8);
  top->Add(m_copyThis, 0, wxLEFT | wxRIGHT | wxTOP, 8);
  top->Add(m_structures, 0, wxLEFT | wxRIGHT | wxEXPAND, 24);
  top->Add(m_empty, 0, wxLEFT | wxRIGHT | wxTOP, 8);
  top->Add(m_types, 0, wxLEFT | wxRIGHT | wxEXPAND, 24);
  wxButton* ok = FinishWithOkCancel(this, top);
  ok->SetDefault();

  for (wxRadioButton* b : {m_copyStandard, m_copyThis, m_empty})
    b->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateLists(); });
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Confirm()) EndModal(wxID_OK);
  });
  Init();
}

// Runs from the constructor and once more if RunRename has to switch the mode, so it must be able
// to set up controls that are already filled.
void CDlgCodestructureNew::Init() {
  FillTypeChoice(m_types, ListNewStructureTypes(m_manager));
  // A remembered type that the list does not offer falls back to the first entry.
  SelectByData(m_types, m_answer.codeType);
  // An empty structure is the default origin; UpdateLists then enables the type list and disables
  // the structure list to match.
  m_empty->SetValue(true);
  UpdateLists();
  std::int32_t proposed = 0;
  if (m_manager) {
    CChoiceSink sink(m_structures);
    m_manager->FillComboBox(sink, m_codeField, m_current);
    proposed = m_manager->GetFreeNumber();
  }
  // The free number goes into the proposed name: with the text noted at the constant, 7 gives
  // "Codestruktur 7". Without a manager the number is 0.
  std::u16string name = FormatMessageInserts(LoadQelString(kIdsProposedName), {std::int64_t{proposed}});
  if (m_rename) {
    SetTitle(QelText(kIdsRenameCaption));
    // Rename mode replaces the proposal with the structure's present name.
    name = CsProjectStructureName(m_manager, m_current);
    for (wxRadioButton* b : {m_copyStandard, m_copyThis, m_empty}) {
      b->SetValue(false);
      b->Disable();
    }
    m_types->Disable();
    m_structures->Disable();
  } else {
    SetTitle(QelText(kIdsNewCaption));
  }
  m_name->SetValue(ToWx(name));
}

void CDlgCodestructureNew::UpdateLists() {
  // In rename mode Init has disabled both lists, and a late radio event must not enable them
  // again.
  if (m_rename) return;
  m_structures->Enable(m_copyThis->GetValue());
  m_types->Enable(m_empty->GetValue());
}

int CDlgCodestructureNew::RunRename() {
  // A dialog made in new mode is switched over first; one made with rename set was already
  // prepared by its constructor and is only shown.
  if (!m_rename) {
    m_rename = true;
    Init();
  }
  return ShowModal();
}

bool CDlgCodestructureNew::Confirm() {
  m_answer.name = FromWx(m_name->GetValue());
  // In new mode an empty name and a name the project already has are both refused with the same
  // message, and the dialog stays open for another try.
  if (!m_rename && (m_answer.name.empty() || CsProjectNameExists(m_manager, m_answer.name))) {
    QelAppMessageBox(LoadQelString(kMsgNameTaken), MB_OK | MB_ICONWARNING);
    return false;
  }
  // Only copying a chosen structure sets a source. The reset also drops the number stored by the
  // constructor, so the other origins deliver -1.
  m_answer.source = -1;
  // GTK keeps one radio button on even when all are switched off: rename mode reads none.
  if (m_rename) {
  } else if (m_empty->GetValue()) {
    m_answer.choice = 0;
  } else if (m_copyThis->GetValue()) {
    m_answer.choice = 1;
    m_answer.source = SelectedData(m_structures);
  } else if (m_copyStandard->GetValue()) {
    m_answer.choice = 2;
  }
  // The present code type is the fallback when nothing is selected. It is stored whatever origin
  // was chosen, as the next dialog's preselection.
  m_answer.codeType = SelectedData(m_types, m_answer.codeType);
  WriteLastCodeType(m_answer.codeType);
  return true;
}

bool AskNewCodeStructure(wxWindow* parent, CCsManager* manager, std::int32_t codeField, std::int32_t current,
                         CsNewStructureAnswer& answer) {
  CDlgCodestructureNew dlg(parent, manager, codeField, current);
  if (dlg.ShowModal() != wxID_OK) return false;
  answer = dlg.GetAnswer();
  return true;
}

// Items are deleted from the end because each deletion moves the later ones down: with the number
// at positions 2 and 3, removing 2 first would bring the other item to 2, where a forward loop
// would already have passed. All of them are replaced by a single item.
bool AskCodeStructureName(wxWindow* parent, CCsManager* manager, std::int32_t codeField, std::int32_t number,
                          wxChoice* structures, std::u16string& name) {
  CDlgCodestructureNew dlg(parent, manager, codeField, number, true);
  if (dlg.RunRename() != wxID_OK) return false;
  name = dlg.GetAnswer().name;
  // The sorted list puts the renamed items in their place.
  for (int i = static_cast<int>(structures->GetCount()) - 1; i >= 0; --i)
    if (ChoiceData(structures, i) == number) structures->Delete(i);
  structures->Append(ToWx(name), reinterpret_cast<void*>(static_cast<std::intptr_t>(number)));
  SelectByData(structures, number);
  return true;
}

}  // namespace qel
