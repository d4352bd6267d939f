#include "label/ui/FieldDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <functional>

#include "codes/fielddb/CedListFieldData.h"
#include "codes/fielddb/DbLayoutFields.h"
#include "codes/structures/CodeStructure.h"
#include "codes/structures/CodeStructureSource.h"
#include "engine/lay/LayField.h"
#include "codes/fielddb/VarFieldGroup.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/ui/EditControls.h"
#include "foundation/ui/WxText.h"
#include "label/Label.h"
#include "label/LayoutField.h"
#include "foundation/ui/Translate.h"

namespace qel {

std::u16string FieldKindText(std::int32_t kind) {
  switch (kind) {
    case 1: return FromWx(_("Linie"));
    case 2: return FromWx(_("Rechteck"));
    case 4: return FromWx(_("Text"));
    case 6: return FromWx(_("Barcode"));
    case 7: return FromWx(_("Logo"));
    case 10: return FromWx(_("Bereich"));
    case 11: return FromWx(_("Einfacher Text"));
    case 28: return FromWx(_("Statistik"));
    case 40: return FromWx(_("Uhr"));
    default: return u"";
  }
}

namespace {

constexpr std::uint32_t kFieldKindWord = 1080;  // "Feldtyp"

wxString U8(const char* s) { return wxString::FromUTF8(s); }

VariableId SelectedId(const wxTreeCtrl* tree) {
  return static_cast<VariableId>(CUtilsDlgItems::TreeItemNumber(tree, tree->GetSelection()));
}

wxSizer* OkCancel(wxWindow* dlg, wxButton** okOut) {
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(dlg, wxID_OK, "OK");
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(dlg, wxID_CANCEL, _("Abbrechen")));
  *okOut = ok;
  return buttons;
}

// A decimal number that fills the whole text (blanks around it allowed); 0 otherwise.
VariableId TypedNumber(const std::u16string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  std::int64_t n = 0;
  std::size_t digits = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++digits)
    n = std::min<std::int64_t>(n * 10 + (text[i] - u'0'), INT32_MAX);
  return digits ? static_cast<VariableId>(n) : 0;
}

// What a new field of the variable starts with on the label: a barcode shows the string its
// code structure builds; a variable without one its default content.
std::u16string StartContent(CLabel* label, const CLayoutFieldVar& var) {
  CCodeStructureSource* manager = label ? label->GetCodeStructureManager() : nullptr;
  if (!manager || var.GetKind() != kLayCode) return var.GetDefaultValue();
  const auto number = static_cast<std::int32_t>(var.GetCodeStructureNumber());
  CCodeStructure* cs = manager->GetCodeStructure(var.GetVariableId(), number);
  if (!cs) cs = manager->GetCodeStructure(var.GetVariableId(), 0);
  if (!cs) return var.GetDefaultValue();
  CCedListFieldData contents;
  label->FillContentList(&contents);
  std::u16string code, composite, plain;
  const bool built = cs->BuildCodeString(&contents, code, composite, plain);
  contents.RemoveAll();
  return built ? (plain.empty() ? code : plain) : var.GetDefaultValue();
}

}  // namespace

wxTreeCtrl* NewVariableTree(wxWindow* parent) {
  return new wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 320),
                        wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN);
}

// --- CDlgLayoutFieldCreation ---

CDlgLayoutFieldCreation::CDlgLayoutFieldCreation(VariableId preselect, CLabel* label, CDbLayoutFields* database,
                                                 DeviceType type, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Felderstellung")),
      m_label(label),
      m_database(database),
      m_preselect(preselect),
      m_type(type) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_tree = NewVariableTree(this);
  top->Add(m_tree, 1, wxALL | wxEXPAND, 8);
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  const auto row = [&](const char* text, wxWindow* control) {
    grid->Add(new wxStaticText(this, wxID_ANY, U8(text)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 0, wxEXPAND);
  };
  m_number = new CEnterEdit(this, wxID_ANY);
  row(_("Feldnummer"), m_number);
  m_typeText = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
  row(_("GOF-Typ"), m_typeText);
  m_lengthText = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
  row(_("Max. Länge").utf8_str(), m_lengthText);
  m_defaultText = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
  row(_("Standardinhalt"), m_defaultText);
  top->Add(grid, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
  wxButton* ok = nullptr;
  top->Add(OkCancel(this, &ok), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);
  Centre();

  m_tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { OnSelectionChanged(); });
  m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& e) {
    if (Confirm()) EndModal(wxID_OK);
    else e.Skip();  // a group opens or closes
  });
  Bind(QEL_EVT_EDIT_COMPLETE, [this](wxCommandEvent& e) {
    if (e.GetEventObject() == m_number) OnNumberComplete();
  });
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Confirm()) EndModal(wxID_OK);
  });

  if (m_label || !m_database) {
    CUtilsDlgItems::FillLabelFieldTree(m_tree, m_label, m_preselect, 0);
  } else {
    std::vector<CLayoutFieldVar*> variables;
    std::vector<CVarFieldGroup*> groups;
    m_database->ListVariables(&variables, m_type);
    m_database->ListGroups(&groups, m_type);
    CUtilsDlgItems::FillFieldSelectionTree(m_tree, variables, groups, m_preselect, 0);
  }
  OnSelectionChanged();
}

CLayoutFieldVar* CDlgLayoutFieldCreation::Lookup(VariableId id) const {
  if (id == 0) return nullptr;
  if (m_label) return m_label->FindVariable(id);
  return m_database ? m_database->FindVariable(id, m_type) : nullptr;
}

void CDlgLayoutFieldCreation::OnSelectionChanged() {
  m_chosen = Lookup(SelectedId(m_tree));
  if (!m_chosen) {
    m_typeText->SetLabel(wxString());
    m_lengthText->SetLabel(wxString());
    m_defaultText->SetLabel(wxString());
    m_number->ChangeValue(wxString());
    return;
  }
  m_typeText->SetLabel(ToWx(FieldKindText(m_chosen->GetKind())));
  m_lengthText->SetLabel(wxString::Format("%u", m_chosen->GetLength()));
  m_defaultText->SetLabel(ToWx(StartContent(m_label, *m_chosen)));
  m_number->ChangeValue(wxString::Format("%d", m_chosen->GetVariableId()));
  m_number->SelectAll();
}

void CDlgLayoutFieldCreation::OnNumberComplete() {
  const VariableId id = TypedNumber(FromWx(m_number->GetValue()));
  if (id <= 0) return;
  wxTreeItemIdValue cookie;
  const wxTreeItemId first = m_tree->GetFirstChild(m_tree->GetRootItem(), cookie);
  if (first.IsOk()) SelectVariableInTree(first, id);
}

bool CDlgLayoutFieldCreation::SelectVariableInTree(const wxTreeItemId& start, VariableId id) {
  for (wxTreeItemId item = start; item.IsOk(); item = m_tree->GetNextSibling(item)) {
    if (m_tree->ItemHasChildren(item)) {
      wxTreeItemIdValue cookie;
      if (SelectVariableInTree(m_tree->GetFirstChild(item, cookie), id)) return true;
    }
    if (CUtilsDlgItems::TreeItemNumber(m_tree, item) == id) {
      m_tree->EnsureVisible(item);
      m_tree->ScrollTo(item);
      m_tree->SelectItem(item);
      OnSelectionChanged();  // also when it was selected already
      return true;
    }
  }
  return false;
}

bool CDlgLayoutFieldCreation::Confirm() {
  m_chosen = Lookup(SelectedId(m_tree));
  return m_chosen != nullptr;
}

// --- CDlgFieldAttr ---

CDlgFieldAttr::CDlgFieldAttr(CLabel* label, CLayoutField* field, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Feldtyp ändern")), m_label(label), m_field(field) {
  m_chosen = field ? field->GetVariable() : nullptr;
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_tree = NewVariableTree(this);
  top->Add(m_tree, 1, wxALL | wxEXPAND, 8);
  m_sameKind = new wxCheckBox(this, wxID_ANY, _("Nur gleiche Feldtypen"));
  top->Add(m_sameKind, 0, wxLEFT | wxRIGHT, 8);
  m_kindText = new wxStaticText(this, wxID_ANY, wxString());
  top->Add(m_kindText, 0, wxALL | wxEXPAND, 8);
  wxButton* ok = nullptr;
  top->Add(OkCancel(this, &ok), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);
  Centre();

  m_tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { OnSelectionChanged(); });
  m_sameKind->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSameKindClicked(); });
  if (m_chosen) CUtilsDlgItems::FillLabelFieldTree(m_tree, m_label, m_chosen->GetVariableId(), 0);
  OnSelectionChanged();
}

void CDlgFieldAttr::OnSameKindClicked() {
  // A group selected by the filter chooses nothing; the field's own variable is marked then,
  // so that unchecking lists everything again.
  const CLayoutFieldVar* mark = m_chosen ? m_chosen : m_field ? m_field->GetVariable() : nullptr;
  if (!mark || !m_field) return;
  const int kind = m_sameKind->GetValue() ? m_field->GetKind() : 0;
  CUtilsDlgItems::FillLabelFieldTree(m_tree, m_label, mark->GetVariableId(), kind);
  OnSelectionChanged();
}

void CDlgFieldAttr::OnSelectionChanged() {
  const wxTreeItemId selected = m_tree->GetSelection();
  // Nothing selected keeps the choice (the tree is being filled); a group chooses none.
  if (selected.IsOk()) {
    const VariableId id = SelectedId(m_tree);
    m_chosen = id && m_label ? m_label->FindVariable(id) : nullptr;
  }
  const std::u16string kind = m_chosen ? FieldKindText(m_chosen->GetKind()) : u"-";
  m_kindText->SetLabel(QelText(kFieldKindWord) + ": " + ToWx(kind));
}

// --- CDlgUserButtonDefine ---

CDlgUserButtonDefine::CDlgUserButtonDefine(CLabel* label, VariableId id, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Benutzerfeld definieren")), m_id(id), m_label(label) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_tree = NewVariableTree(this);
  top->Add(m_tree, 1, wxALL | wxEXPAND, 8);
  wxButton* ok = nullptr;
  top->Add(OkCancel(this, &ok), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);
  Centre();
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    Confirm();
    EndModal(wxID_OK);
  });
  CUtilsDlgItems::FillLabelFieldTree(m_tree, m_label, m_id, 0);
}

void CDlgUserButtonDefine::Confirm() {
  const VariableId id = SelectedId(m_tree);
  if (const CLayoutFieldVar* v = id && m_label ? m_label->FindVariable(id) : nullptr) m_id = v->GetVariableId();
}

}  // namespace qel
