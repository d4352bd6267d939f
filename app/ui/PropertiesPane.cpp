/*
 * Shows the items of a CGridItem group in a wxPropertyGrid and hands the user's edits back to that
 * group. ShowFieldProperties and ShowResourceProperties drop the old group and build another;
 * BuildGrid then makes one grid property for each item, and ShowValues copies the items' state
 * onto these properties after every change. The item's index links both sides: the property is
 * named by it and carries it in its client data. While the group handles an edit, m_enabled is
 * false, so a request to show another object cannot replace the group in the middle of that call.
 */
#include "app/ui/PropertiesPane.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>

#include "app/PropertyGroup.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Registry.h"
#include "foundation/ui/WxText.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

// Tool ids of our own: the pane's command numbers lie near wx's stock ids.
constexpr int kToolBase = wxID_HIGHEST + 700;
constexpr int kTools[] = {kToolSortCategories, kToolSortAlphabetic, kToolUnitMillimetres, kToolUnitDots};

// Keeps the distance between the commands: kToolUnitMillimetres is 32947 - 32931 = 16 above the
// base, so its id is wxID_HIGHEST + 716. OnTool reckons back the same way.
int ToolId(int command) { return kToolBase + (command - kToolSortCategories); }

// The item's index in its group, kept in the property's client data.
int IndexOf(wxPGProperty* p) { return p ? static_cast<int>(reinterpret_cast<std::intptr_t>(p->GetClientData())) - 1 : -1; }

}  // namespace

// A text of several lines: the value holds its line breaks, the cell shows each as a mark
// (one line has no room for them), and the button opens an editor of lines.
class CLinesProperty : public wxLongStringProperty {
 public:
  CLinesProperty(const wxString& label, const wxString& name, const wxString& value)
      : wxLongStringProperty(label, name, value) {}
  // Only the shown text gets the marks; the variant keeps its real line breaks.
  wxString ValueToString(wxVariant& value, int) const override { return LinesToCell(value.GetString()); }
  // The way back from the cell. False means "no change", so text that turns into the same lines
  // raises no change event.
  bool StringToValue(wxVariant& variant, const wxString& text, int) const override {
    const wxString lines = CellToLines(text);
    if (!variant.IsNull() && variant.GetString() == lines) return false;
    variant = lines;
    return true;
  }

 protected:
  // Runs when the cell's button is pressed. False leaves the property as it was; true makes the
  // grid take over the new value.
  bool DisplayEditorDialog(wxPropertyGrid* pg, wxVariant& value) override {
    wxDialog dlg(pg, wxID_ANY, GetLabel(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* edit = new wxTextCtrl(&dlg, wxID_ANY, value.GetString(), wxDefaultPosition, wxSize(360, 160),
                                wxTE_MULTILINE | wxHSCROLL);
    edit->SetName(wxS("lines"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(edit, 1, wxEXPAND | wxALL, 8);
    sizer->Add(dlg.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    dlg.SetSizerAndFit(sizer);
    edit->SetFocus();
    if (dlg.ShowModal() != wxID_OK) return false;
    wxString lines = edit->GetValue();
    // The value knows one kind of break only: "a\r\nb" becomes "a\nb".
    lines.Replace(wxS("\r\n"), wxS("\n"));
    value = lines;
    return true;
  }
};

CPropertiesPane::CPropertiesPane(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  // The defaults must be loaded before the unit buttons below read StatusBarUnit.
  QelGetDefaults().Load();
  m_tools = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_TEXT | wxTB_NOICONS);
  m_tools->AddRadioTool(ToolId(kToolSortCategories), _("Kat."), wxNullBitmap);
  m_tools->AddRadioTool(ToolId(kToolSortAlphabetic), wxS("A-Z"), wxNullBitmap);
  // Adjacent radio tools exclude each other; the separator splits them into two groups, so the
  // sort order and the unit are chosen independently.
  m_tools->AddSeparator();
  m_tools->AddRadioTool(ToolId(kToolUnitMillimetres), wxS("mm"), wxNullBitmap);
  m_tools->AddRadioTool(ToolId(kToolUnitDots), _("Dot"), wxNullBitmap);
  m_tools->Realize();
  m_tools->ToggleTool(ToolId(kToolSortCategories), true);
  m_tools->ToggleTool(ToolId(QelGetDefaults().StatusBarUnit == kUnitMillimetres ? kToolUnitMillimetres : kToolUnitDots),
                      true);
  m_grid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxPG_BOLD_MODIFIED | wxPG_DEFAULT_STYLE);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_tools, 0, wxEXPAND);
  sizer->Add(m_grid, 1, wxEXPAND);
  SetSizer(sizer);
  m_grid->Bind(wxEVT_PG_CHANGED, &CPropertiesPane::OnChanged, this);
  m_grid->Bind(wxEVT_PG_ITEM_COLLAPSED, &CPropertiesPane::OnCollapse, this);
  m_grid->Bind(wxEVT_PG_ITEM_EXPANDED, &CPropertiesPane::OnCollapse, this);
  // The grid reports no typing or moving through a list; its editor controls do.
  m_grid->Bind(wxEVT_TEXT, &CPropertiesPane::OnEditorText, this);
  m_grid->Bind(wxEVT_COMBOBOX, &CPropertiesPane::OnEditorText, this);
  m_grid->Bind(wxEVT_CHOICE, &CPropertiesPane::OnEditorText, this);
  m_grid->Bind(wxEVT_CHECKBOX, &CPropertiesPane::OnEditorText, this);
  // One handler serves all four tools; OnTool tells them apart by id.
  for (int t : kTools) Bind(wxEVT_TOOL, &CPropertiesPane::OnTool, this, ToolId(t));
  // Skip lets the grid lay itself out first. The column is fitted afterwards, because
  // FitNameColumn reads the grid's new client width.
  m_grid->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    CallAfter([this] { FitNameColumn(); });
  });
}

void CPropertiesPane::FitNameColumn() {
  if (!m_grid) return;
  // Every name, also of items hidden or collapsed now: the column stays put while they come.
  int widest = 0;
  for (wxPropertyGridIterator it = m_grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
    widest = std::max(widest, m_grid->GetState()->GetColumnFullWidth(*it, 0));
  // An empty grid has no names to measure, so its splitter stays where it is.
  if (widest == 0) return;
  // With a client width of 300 the column gets at most 200: a widest name of 120 and a margin of
  // 20 give 140, a name of 250 gives 200. Before the grid has a width, the limit is 0 and the
  // name's own width is taken.
  const int most = m_grid->GetClientSize().x * 2 / 3;
  m_grid->SetSplitterPosition(std::min(widest + m_grid->GetMarginWidth(), most > 0 ? most : widest));
}

// The child windows are destroyed later, by the base class, so the grid is still there for Clear.
CPropertiesPane::~CPropertiesPane() { Clear(); }

// Stores whether the group was expanded, then empties the grid before the group its properties
// index into is deleted. Without a group nothing is written to the registry.
void CPropertiesPane::Clear() {
  if (m_group)
    CRegistry(HKEY_CURRENT_USER).WriteDword(kPropertySettingsKey, u"ExpandedPosition", m_group->IsExpanded() ? 1 : 0);
  if (m_grid) m_grid->Clear();
  m_group.reset();
  // What was shown is forgotten with its group: a new object at the same place in memory,
  // or the same one asked for again, gets a group of its own.
  m_shownField = nullptr;
  m_shownLabel = nullptr;
  m_shownResource = nullptr;
  m_shownKind = 0;
}

// Asking again for the pair already shown changes nothing, so the grid keeps its state. The
// remembered pointers are set after Clear, which resets them.
void CPropertiesPane::ShowFieldProperties(CLayoutField* field, CLabel* label) {
  if (!m_enabled || (m_group && m_fieldMode && field == m_shownField && label == m_shownLabel)) return;
  Clear();
  m_fieldMode = true;
  m_shownField = field;
  m_shownLabel = label;
  Replace(MakeFieldGroup(field, label));
}

// As for a field, but resource and kind together decide whether the group is already the right
// one.
void CPropertiesPane::ShowResourceProperties(CHalvornResource* resource, std::int32_t kind) {
  if (!m_enabled || (m_group && !m_fieldMode && resource == m_shownResource && kind == m_shownKind)) return;
  Clear();
  m_fieldMode = false;
  m_shownResource = resource;
  m_shownKind = kind;
  Replace(MakeResourceGroup(resource, kind));
}

// Compares addresses only; the label itself is not read here. Null is ignored.
void CPropertiesPane::LabelGone(CLabel* label) {
  if (!m_group || !label) return;
  if (m_fieldMode && m_shownLabel == label)
    Clear();
  else if (!m_fieldMode)
    m_group->LabelGone(label);
}

// Expects Clear to have run: BuildGrid only appends, and properties left over would share names
// with the new ones.
void CPropertiesPane::Replace(std::unique_ptr<CGridItem> group) {
  m_group = std::move(group);
  BuildGrid();
  Refresh();
}

void CPropertiesPane::RefreshProperties() {
  if (!m_group) return;
  // The group reads its object first, since ShowValues takes everything from the items and not
  // from the object.
  m_group->UpdateFromObject();
  ShowValues();
}

// Item 7 is found as "p7", the name BuildGrid gave it. An index without a property gives null.
wxPGProperty* CPropertiesPane::PropertyAt(int index) const {
  return m_grid->GetPropertyByName(wxString::Format("p%d", index));
}

void CPropertiesPane::BuildGrid() {
  if (!m_group) return;
  const auto& items = m_group->Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const PropItem& item = *items[i];
    const wxString label = ToWx(item.caption), name = wxString::Format("p%zu", i);
    wxPGProperty* p = nullptr;
    switch (item.kind) {
      case PropKind::kCategory:
        p = new wxPropertyCategory(label, name);
        break;
      case PropKind::kChoice: {
        wxPGChoices choices;
        for (const PropChoice& c : item.choices) choices.Add(ToWx(c.text), c.value);
        // The two kinds hold different values: the editable one a text, the plain one the number
        // of the choice. ShowValue and OnChanged have to make the same distinction.
        if (item.editable)
          p = new wxEditEnumProperty(label, name, choices, ToWx(item.ChoiceText()));
        else
          p = new wxEnumProperty(label, name, choices, item.Number());
        break;
      }
      case PropKind::kCheck:
        p = new wxBoolProperty(label, name, item.Number() != 0);
        p->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
        break;
      case PropKind::kNumber:
        p = new wxIntProperty(label, name, item.Number());
        break;
      case PropKind::kDecimal:
      case PropKind::kText:
        if (item.multiLine)
          p = new CLinesProperty(label, name, ToWx(item.Text()));
        else
          p = new wxStringProperty(label, name, ToWx(item.Text()));
        break;
      case PropKind::kLength:
        p = new wxStringProperty(label, name, ToWx(item.length->Text()));
        break;
    }
    p->SetHelpString(ToWx(item.description));
    // Stored one higher, so item 0 is kept as 1 and a property without client data (0) comes out
    // of IndexOf as -1.
    p->SetClientData(reinterpret_cast<void*>(static_cast<std::intptr_t>(i + 1)));
    // A parent must stand before its children in the items, for only properties already in the
    // grid are found. Otherwise the item goes to the top level.
    wxPGProperty* parent = item.parent >= 0 ? PropertyAt(item.parent) : nullptr;
    if (parent)
      m_grid->AppendIn(parent, p);
    else
      m_grid->Append(p);
  }
  ShowValues();
  FitNameColumn();
}

// Brings the whole grid in line with the items. As every item is shown here, the group's wish for
// a refresh is settled.
void CPropertiesPane::ShowValues() {
  if (!m_group) return;
  m_group->refreshWanted = false;
  // Frozen, the grid is drawn once afterwards instead of once for each item; not while the
  // user types into its editor, which the thaw makes anew.
  const bool freeze = !m_grid->IsFrozen() && !m_grid->IsEditorFocused();
  if (freeze) m_grid->Freeze();
  for (std::size_t i = 0; i < m_group->Items().size(); ++i) ShowValue(static_cast<int>(i));
  m_grid->RefreshGrid();
  if (freeze) m_grid->Thaw();
}

// Setting a value from code raises no change event, so this does not come back through OnChanged.
void CPropertiesPane::ShowValue(int index) {
  const PropItem& item = *m_group->Items()[index];
  wxPGProperty* p = PropertyAt(index);
  if (!p) return;
  switch (item.kind) {
    case PropKind::kCategory:
      // A category has no value; only its expansion is taken over and the rest is skipped.
      if (item.expanded)
        m_grid->Expand(p);
      else
        m_grid->Collapse(p);
      return;
    case PropKind::kChoice: {
      // A group may offer other choices after a change (the ratios of a symbology).
      const wxPGChoices& shown = p->GetChoices();
      // The counts are compared first, so the loop stays within both lists; it stops at the first
      // difference in text or value.
      bool same = shown.GetCount() == item.choices.size();
      for (std::size_t c = 0; same && c < item.choices.size(); ++c)
        same = shown.GetLabel(static_cast<unsigned>(c)) == ToWx(item.choices[c].text) &&
               shown.GetValue(static_cast<unsigned>(c)) == item.choices[c].value;
      if (!same) {
        wxPGChoices choices;
        for (const PropChoice& c : item.choices) choices.Add(ToWx(c.text), c.value);
        p->SetChoices(choices);
      }
      // The variant's type must fit the property: text for the editable choice, a long for the
      // plain one.
      if (item.editable)
        p->SetValue(WXVARIANT(ToWx(item.ChoiceText())));
      else
        p->SetValue(WXVARIANT(static_cast<long>(item.Number())));
      break;
    }
    case PropKind::kNumber:
      p->SetValue(WXVARIANT(static_cast<long>(item.Number())));
      break;
    case PropKind::kCheck:
      p->SetValue(WXVARIANT(item.Number() != 0));
      break;
    case PropKind::kDecimal:
    case PropKind::kText:
      p->SetValue(WXVARIANT(ToWx(item.Text())));
      break;
    case PropKind::kLength:
      p->SetValue(WXVARIANT(ToWx(item.length->Text())));
      break;
  }
  // The grid draws modified values bold. Once shown from the item, a value no longer counts as
  // modified.
  p->SetModifiedStatus(false);
  m_grid->SetPropertyReadOnly(p, item.readOnly);
  if (p->HasFlag(wxPG_PROP_HIDDEN) != item.hidden) m_grid->HideProperty(p, item.hidden);
}

// Called when the user has finished an edit. The value goes to the group in the form its item kind
// needs; the group decides what it changes.
void CPropertiesPane::OnChanged(wxPropertyGridEvent& event) {
  const int index = IndexOf(event.GetProperty());
  if (!m_group || index < 0) return;
  const PropItem& item = *m_group->Items()[index];
  const wxVariant v = event.GetValue();
  m_enabled = false;
  switch (item.kind) {
    case PropKind::kChoice:
      // An editable choice hands its text: a choice's text, or a number typed beside them.
      if (item.editable) {
        const std::u16string text = FromWx(v.GetString());
        std::int32_t typed = 0;
        // The text is tried as it stands first. If CommitText refuses "12" because no choice
        // matches, the number 12 is committed instead; text without a leading integer is dropped.
        if (!m_group->CommitText(index, text) && ReadLeadingInteger(text, typed)) m_group->CommitNumber(index, typed);
        break;
      }
      // A plain choice delivers its value as a long, just as a number does.
      [[fallthrough]];
    case PropKind::kNumber:
      m_group->CommitNumber(index, static_cast<std::int32_t>(v.GetLong()));
      break;
    case PropKind::kCheck:
      m_group->CommitNumber(index, v.GetBool() ? 1 : 0);
      break;
    // Decimals, texts and lengths are all committed as text.
    default:
      m_group->CommitText(index, FromWx(v.GetString()));
      break;
  }
  m_enabled = true;
  // The grid is in its own handler: values are shown again once it has returned.
  CallAfter([this] { ShowValues(); });
}

// Passes on every keystroke and pick before the edit is finished. Events that arrive while the
// editor lacks the focus are ignored. Afterwards every other item is shown again, but not the
// edited one, whose text and cursor would be disturbed.
void CPropertiesPane::OnEditorText(wxCommandEvent& event) {
  event.Skip();
  wxPGProperty* p = m_grid->GetSelection();
  const int index = IndexOf(p);
  if (!m_group || index < 0 || !m_grid->IsEditorFocused()) return;
  const PropItem& item = *m_group->Items()[index];
  m_enabled = false;
  if (item.kind == PropKind::kCheck) {
    // The ticked state is the first of a tick's two choices.
    const bool ticked = event.IsChecked();
    // Ticked passes 1 and choice 0; cleared passes 0 and choice 1.
    m_group->OnEditChanged(item.id, {}, ticked ? 1 : 0, ticked ? 0 : 1);
  } else {
    // The cell's marks stand for the line breaks of a text of lines.
    m_group->EditText(index, FromWx(item.multiLine ? CellToLines(event.GetString()) : event.GetString()));
  }
  m_enabled = true;
  // What follows the pick at once (the barcode's type), without touching the open editor.
  for (std::size_t i = 0; i < m_group->Items().size(); ++i)
    if (static_cast<int>(i) != index && m_group->Items()[i]->kind != PropKind::kCategory) ShowValue(static_cast<int>(i));
}

// Serves both folding events. Without the note in the item, the next ShowValue would undo the
// user's folding.
void CPropertiesPane::OnCollapse(wxPropertyGridEvent& event) {
  const int index = IndexOf(event.GetProperty());
  if (m_group && index >= 0) m_group->Items()[index]->expanded = event.GetProperty()->IsExpanded();
}

// Also usable without the tool bar, hence the toggle; it raises no tool event, so OnTool is not
// entered again. The unit is stored even when no group is shown.
void CPropertiesPane::SetUnit(int unit) {
  QelGetDefaults().StatusBarUnit = unit;
  m_tools->ToggleTool(ToolId(unit == kUnitMillimetres ? kToolUnitMillimetres : kToolUnitDots), true);
  if (m_group) {
    // The lengths must change their unit before their texts are fetched again.
    m_group->UpdateUnits();
    ShowValues();
  }
  QelGetDefaults().Save();
}

void CPropertiesPane::OnTool(wxCommandEvent& event) {
  // The reverse of ToolId: wxID_HIGHEST + 716 gives 16 + 32931 = 32947, the millimetres.
  const int command = event.GetId() - kToolBase + kToolSortCategories;
  switch (command) {
    case kToolSortCategories:
      m_grid->EnableCategories(true);
      break;
    case kToolSortAlphabetic:
      m_grid->EnableCategories(false);
      // Sorting follows the switch because it works on the list then shown, the one without
      // categories.
      m_grid->Sort();
      break;
    case kToolUnitMillimetres:
      SetUnit(kUnitMillimetres);
      break;
    case kToolUnitDots:
      SetUnit(kUnitDots);
      break;
  }
}

}  // namespace qel
