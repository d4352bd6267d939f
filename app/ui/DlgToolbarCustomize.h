#pragma once
// CDlgToolbarCustomize ("Anpassen"): which buttons each toolbar shows. The user picks a bar,
// ticks its buttons on or off, or resets the bar to all of them; OK hands the choice back.
#include <wx/dialog.h>

#include <map>
#include <set>
#include <vector>

#include "app/ui/Menus.h"

class wxButton;
class wxCheckListBox;
class wxChoice;

namespace qel {

// The buttons a bar leaves out, by the bar's resource number.
using HiddenButtons = std::map<int, std::set<int>>;

class CDlgToolbarCustomize : public wxDialog {
 public:
  CDlgToolbarCustomize(wxWindow* parent, const std::vector<ToolbarDef>& bars, const HiddenButtons& hidden);

  // The choice after OK.
  const HiddenButtons& Hidden() const { return m_hidden; }

  wxChoice* Bars() const { return m_bars; }
  wxCheckListBox* Buttons() const { return m_buttons; }
  wxButton* ResetButton() const { return m_reset; }

 private:
  void ShowBar(int index);
  void OnToggled(int item);
  void OnReset();
  const ToolbarDef& Bar() const { return m_defs[static_cast<size_t>(m_shown)]; }

  std::vector<ToolbarDef> m_defs;
  HiddenButtons m_hidden;
  int m_shown = 0;
  std::vector<int> m_rows;  // the command of each line of the list
  wxChoice* m_bars = nullptr;
  wxCheckListBox* m_buttons = nullptr;
  wxButton* m_reset = nullptr;
};

// The choice as the saved layout keeps it: "1386:32884,32935;153:57608", and back (what
// does not read is left out).
std::u16string HiddenButtonsText(const HiddenButtons& hidden);
HiddenButtons HiddenButtonsFromText(const std::u16string& text);

}  // namespace qel
