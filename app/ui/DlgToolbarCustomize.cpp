/*
 * Edits which toolbar buttons are hidden, and converts such a choice to and from one line of text.
 * The constructor copies the caller's map, so changes stay in m_hidden. ShowBar fills the check
 * list for one bar and notes in m_rows the id behind each row; OnToggled and OnReset then act on
 * the bar shown.
 */
#include "app/ui/DlgToolbarCustomize.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <string>

#include "app/CommandIds.h"
#include "foundation/TextConv.h"
#include "foundation/ui/Translate.h"
#include "foundation/ui/WxText.h"

namespace qel {

namespace {

wxString ButtonText(int id) {
  if (id == cmd::kFieldList) return _("Feldliste");
  const wxString text = CommandText(id);
  // A command without a text shows its number, so its row is not blank.
  return text.empty() ? wxString::Format("%d", id) : text;
}

}  // namespace

CDlgToolbarCustomize::CDlgToolbarCustomize(wxWindow* parent, const std::vector<ToolbarDef>& bars,
                                           const HiddenButtons& hidden)
    : wxDialog(parent, wxID_ANY, _("Anpassen"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_defs(bars),
      m_hidden(hidden) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_bars = new wxChoice(this, wxID_ANY);
  for (const ToolbarDef& def : m_defs) m_bars->Append(QelText(def.titleId));
  m_buttons = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(320, 300));
  m_reset = new wxButton(this, wxID_ANY, _("Zurücksetzen"));
  top->Add(new wxStaticText(this, wxID_ANY, _("Symbolleiste:")), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  top->Add(m_bars, 0, wxEXPAND | wxALL, 8);
  top->Add(new wxStaticText(this, wxID_ANY, _("Schaltflächen:")), 0, wxLEFT | wxRIGHT, 8);
  top->Add(m_buttons, 1, wxEXPAND | wxALL, 8);
  top->Add(m_reset, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);

  m_bars->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { ShowBar(e.GetSelection()); });
  m_buttons->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent& e) { OnToggled(e.GetSelection()); });
  m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); });
  if (!m_defs.empty()) {
    // SetSelection raises no event, so ShowBar is called directly.
    m_bars->SetSelection(0);
    ShowBar(0);
  }
}

void CDlgToolbarCustomize::ShowBar(int index) {
  if (index < 0 || index >= static_cast<int>(m_defs.size())) return;
  m_shown = index;
  m_buttons->Clear();
  m_rows.clear();
  // The lookup adds an empty set for a bar with nothing hidden; HiddenButtonsText passes over such
  // entries.
  const std::set<int>& off = m_hidden[Bar().resource];
  for (int id : Bar().buttons) {
    // Id 0 gets no row, so rows and button positions can differ: buttons 7, 0, 9 give m_rows 7, 9,
    // and row 1 means id 9.
    if (id == 0) continue;
    m_buttons->Append(ButtonText(id));
    m_buttons->Check(static_cast<unsigned>(m_rows.size()), off.count(id) == 0);
    m_rows.push_back(id);
  }
}

void CDlgToolbarCustomize::OnToggled(int item) {
  if (item < 0 || item >= static_cast<int>(m_rows.size())) return;
  std::set<int>& off = m_hidden[Bar().resource];
  const int id = m_rows[static_cast<size_t>(item)];
  if (m_buttons->IsChecked(static_cast<unsigned>(item))) off.erase(id);
  else off.insert(id);
  // This destroys the set off refers to, so off must not be used afterwards.
  if (off.empty()) m_hidden.erase(Bar().resource);
}

void CDlgToolbarCustomize::OnReset() {
  m_hidden.erase(Bar().resource);
  ShowBar(m_shown);
}

// Writes each bar as its number, a colon and its hidden ids: ids 1 and 2 on bar 5 give "5:1,2",
// and further bars follow after a semicolon. Nothing hidden gives an empty text.
std::u16string HiddenButtonsText(const HiddenButtons& hidden) {
  std::string text;
  for (const auto& [bar, ids] : hidden) {
    if (ids.empty()) continue;
    if (!text.empty()) text += ';';
    text += std::to_string(bar) + ':';
    bool first = true;
    for (int id : ids) {
      if (!first) text += ',';
      text += std::to_string(id);
      first = false;
    }
  }
  return Utf8ToUtf16(text);
}

// Reads the form HiddenButtonsText writes and drops entries it cannot read: "5:1,2;x;9:3" gives
// bars 5 and 9. A bar without ids, as in "5:", gets no entry.
HiddenButtons HiddenButtonsFromText(const std::u16string& text) {
  HiddenButtons hidden;
  const std::string s = Utf16ToUtf8(text);
  // Only digits make a number; anything else ends a bar's entry.
  auto number = [&s](size_t& at, int& value) {
    const size_t start = at;
    // At most nine digits are taken, so the value fits an int.
    long long v = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9' && at - start < 9) v = v * 10 + (s[at++] - '0');
    value = static_cast<int>(v);
    return at > start;
  };
  size_t at = 0;
  while (at < s.size()) {
    int bar = 0;
    if (number(at, bar) && at < s.size() && s[at] == ':') {
      ++at;
      int id = 0;
      while (number(at, id)) {
        hidden[bar].insert(id);
        if (at < s.size() && s[at] == ',') ++at;
        else break;
      }
    }
    // Skips whatever is left of this entry, so one bad entry does not stop the next.
    const size_t next = s.find(';', at);
    if (next == std::string::npos) break;
    at = next + 1;
  }
  return hidden;
}

}  // namespace qel
