/*
 * Lists the rows of a correlation table and shows the details of the selected one. The virtual
 * list keeps no texts: it asks for them line by line from a vector of row pointers, which SortBy
 * reorders. Selecting a line leads to ShowDetails, while a typed code goes through ParseCharCode
 * and SelectCode to the same place. The row pointers belong to the table, so it must stay alive
 * and unchanged while they are in use.
 */
#include "app/ui/DlgUsableChars.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>

#include "devres/fonts/CorrelationTable.h"
#include "foundation/ui/WxText.h"
#include "label/FontpageNames.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

wxString U8(const char* s) { return wxString::FromUTF8(s); }

wxString Hex4(unsigned v) { return wxString::Format("0x%04x", v); }
wxString HexDec(unsigned v) { return wxString::Format("0x%04x (%u)", v, v); }
// The character itself; nothing for a code that is no character on its own.
wxString CharText(std::uint16_t ucs2) {
  // 0xD800 to 0xDFFF are surrogates, the halves of a UTF-16 pair, and cannot be shown singly.
  if (ucs2 == 0 || (ucs2 >= 0xD800 && ucs2 <= 0xDFFF)) return wxString();
  return wxString(wxUniChar(static_cast<unsigned>(ucs2)));
}

}  // namespace

// Reading stops at the first character that does not fit, so trailing text is ignored. This lets
// the edit's own format be read back: "0x0041 (65)" gives 0x41, or 65. Without the prefix "41" is
// decimal 41, and "-1" wraps to 4294967295.
std::uint32_t ParseCharCode(const std::u16string& text) {
  const std::string s = Utf16ToUtf8(text);
  unsigned value = 0;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    if (std::sscanf(s.c_str() + 2, "%x", &value) != 1) return 0;
    return value;
  }
  int decimal = 0;
  if (std::sscanf(s.c_str(), "%d", &decimal) != 1) return 0;
  return static_cast<std::uint32_t>(decimal);
}

// The table's rows in the order of the sort; the texts come from the rows when shown.
class CUsableCharsList : public wxListCtrl {
 public:
  explicit CUsableCharsList(wxWindow* parent)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(260, 320),
                   wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES) {}

  // After a change here the control needs a new item count and a refresh, which SortBy does.
  std::vector<const CCorrelation*> rows;

  wxString OnGetItemText(long item, long column) const override {
    // The vector and the control's item count are set at different moments, so a line beyond the
    // vector gives an empty text.
    if (item < 0 || static_cast<size_t>(item) >= rows.size()) return wxString();
    const CCorrelation* row = rows[static_cast<size_t>(item)];
    switch (column) {
      case 0: return CharText(row->ucs2);
      case 1: return Hex4(row->devicePosition);
      default: return Hex4(row->ucs2);
    }
  }
};

CDlgUsableChars::CDlgUsableChars(wxWindow* parent, const CCorrelationTable* table)
    : wxDialog(parent, wxID_ANY, _("Verwendbare Zeichen"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_table(table) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  m_list = new CUsableCharsList(this);
  top->Add(m_list, 1, wxEXPAND | wxALL, 8);
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  auto add = [&](const char* label, long style) {
    grid->Add(new wxStaticText(this, wxID_ANY, U8(label)), 0, wxALIGN_CENTER_VERTICAL);
    auto* edit = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, -1), style);
    grid->Add(edit, 1, wxEXPAND);
    return edit;
  };
  // Without wxTE_PROCESS_ENTER the edit would send no wxEVT_TEXT_ENTER, and Enter would not look
  // up the code.
  m_ucs2 = add("UCS2", wxTE_PROCESS_ENTER);
  m_position = add(_("GOF Position"), wxTE_READONLY);
  m_fontPage = add(_("Fontpage"), wxTE_READONLY);
  m_gb2312 = add("GB2312", wxTE_READONLY);
  m_description = add(_("Beschreibung"), wxTE_READONLY);
  m_char = add(_("Zeichen"), wxTE_READONLY);
  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(grid, 0, wxEXPAND | wxALL, 8);
  right->AddStretchSpacer();
  right->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_RIGHT | wxALL, 8);
  top->Add(right, 0, wxEXPAND);
  SetSizerAndFit(top);
  SetEscapeId(wxID_OK);

  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { ShowDetails(SelectedRow()); });
  m_list->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) {
    const int column = e.GetColumn();
    if (column < 0) return;
    // A click on the sorted column turns the direction round; another column starts ascending. As
    // FillList sorts by column 1 ascending, a first click on "GOF" gives descending order.
    const bool ascending = column == m_list->GetSortIndicator() ? !m_list->IsAscendingSortIndicator() : true;
    SortBy(column, ascending);
  });
  m_ucs2->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CodeEntered(); });
  m_ucs2->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    CodeEntered();
    // The native control needs the focus event too, so it is passed on.
    e.Skip();
  });
  FillList();
}

wxListCtrl* CDlgUsableChars::List() const { return m_list; }

void CDlgUsableChars::FillList() {
  if (!m_table) return;
  // ClearAll removes the columns as well as the lines, so they are appended anew on each fill.
  m_list->ClearAll();
  m_list->rows.clear();
  m_list->AppendColumn(_("Char"));
  m_list->AppendColumn("GOF");
  m_list->AppendColumn("UCS2");
  // Empty table entries are skipped, so a list line is not an index into the table.
  for (size_t i = 0; i < m_table->GetSize(); ++i)
    if (const CCorrelation* row = m_table->GetAt(i)) m_list->rows.push_back(row);
  m_list->SetColumnWidth(0, 50);
  m_list->SetColumnWidth(1, 80);
  m_list->SetColumnWidth(2, 80);
  SortBy(1, true);
}

void CDlgUsableChars::SortBy(int column, bool ascending) {
  if (column < 0 || column > 2) return;
  // The control ties the selection to a line number, so the row behind it has to be fetched before
  // the sort moves it.
  const CCorrelation* selected = SelectedRow();
  // Columns 0 and 2 share the code as their key, since the character shown is derived from it.
  auto key = [column](const CCorrelation* r) { return column == 1 ? r->devicePosition : r->ucs2; };
  // Descending order swaps the operands instead of negating the result, which keeps the comparison
  // strict for equal keys. Rows with equal keys stay in their previous order.
  std::stable_sort(m_list->rows.begin(), m_list->rows.end(), [&](const CCorrelation* a, const CCorrelation* b) {
    return ascending ? key(a) < key(b) : key(b) < key(a);
  });
  m_list->SetItemCount(static_cast<long>(m_list->rows.size()));
  m_list->ShowSortIndicator(column, ascending);
  m_list->Refresh();
  // The selection stays with its row.
  for (long i = 0; i < m_list->GetItemCount(); ++i) m_list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
  if (selected) {
    auto it = std::find(m_list->rows.begin(), m_list->rows.end(), selected);
    const long line = static_cast<long>(it - m_list->rows.begin());
    m_list->SetItemState(line, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(line);
  }
}

const CCorrelation* CDlgUsableChars::SelectedRow() const {
  const long line = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  return line >= 0 && static_cast<size_t>(line) < m_list->rows.size() ? m_list->rows[static_cast<size_t>(line)]
                                                                      : nullptr;
}

// With several rows of the same code, the one that comes first in the present sort order is taken.
// If there is none, the selection, the details and the typed text stay as they are.
bool CDlgUsableChars::SelectCode(std::uint32_t ucs2) {
  for (size_t i = 0; i < m_list->rows.size(); ++i) {
    if (m_list->rows[i]->ucs2 != ucs2) continue;
    const long line = static_cast<long>(i);
    const long old = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (old >= 0 && old != line) m_list->SetItemState(old, 0, wxLIST_STATE_SELECTED);
    m_list->SetItemState(line, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(line);
    // Called directly because a line that was already selected need not send an event. It also
    // rewrites the typed code in full: "65" becomes "0x0041 (65)".
    ShowDetails(m_list->rows[i]);
    return true;
  }
  return false;
}

void CDlgUsableChars::CodeEntered() { SelectCode(ParseCharCode(FromWx(m_ucs2->GetValue()))); }

void CDlgUsableChars::ShowDetails(const CCorrelation* row) {
  // With no row the previous details remain in the edits.
  if (!row) return;
  m_ucs2->ChangeValue(HexDec(row->ucs2));
  m_position->ChangeValue(HexDec(row->devicePosition));
  m_description->ChangeValue(ToWx(row->description));
  m_fontPage->ChangeValue(ToWx(CFontpageNames().GetName(row->fontPage, 2)));
  m_gb2312->ChangeValue(HexDec(row->gb2312));
  m_char->ChangeValue(CharText(row->ucs2));
}

}  // namespace qel
