#pragma once
// The choice lists of the code-structure dialogs: texts with a number as item data, filled
// by the manager through CComboSink, the selection found by its number.
#include <wx/choice.h>

class wxButton;
class wxDialog;
class wxSizer;

#include <cstdint>
#include <vector>

#include "devres/codestructures/CodeStructureEditing.h"
#include "devres/codestructures/ComboSink.h"

namespace qel {

class CChoiceSink : public CComboSink {
 public:
  explicit CChoiceSink(wxChoice* choice) : m_choice(choice) {}
  void Clear() override;
  void Add(std::u16string_view text, std::int32_t data) override;
  void Select(int index) override;

 private:
  wxChoice* m_choice;
  std::vector<std::int32_t> m_added;  // item data in the order added, as Select counts
};

std::int32_t ChoiceData(const wxChoice* choice, int index);
// The selected item's data; fallback without a selection.
std::int32_t SelectedData(const wxChoice* choice, std::int32_t fallback = -1);
// The first item, then the last item whose data is that number; false when none has it.
// Without firstFirst a number no item has leaves the selection alone.
bool SelectByData(wxChoice* choice, std::int32_t data, bool firstFirst = true);
// The texts of the entries, each with its symbology as item data.
void FillTypeChoice(wxChoice* choice, const CsTypeEntries& types);

// The "OK" and "Abbrechen" row at the foot of a dialog's sizer, then the sizer set and the
// dialog fitted; the OK button.
wxButton* FinishWithOkCancel(wxDialog* dialog, wxSizer* top);

}  // namespace qel
