/*
 * Fills choice lists whose items carry a 32-bit number, and reads or selects items by that number,
 * since a sorted list does not keep positions in the order of adding. The sink records the numbers
 * as they are added, which lets it turn an index in that order back into an item.
 */
#include "devres/ui/CsChoice.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include <cstdint>

#include "foundation/ui/WxText.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {
// The number itself is stored in the pointer; it is never an address to dereference or free.
void* AsData(std::int32_t data) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(data)); }
}  // namespace

void CChoiceSink::Clear() {
  m_choice->Clear();
  m_added.clear();
}

void CChoiceSink::Add(std::u16string_view text, std::int32_t data) {
  m_choice->Append(ToWx(text), AsData(data));
  m_added.push_back(data);
}

void CChoiceSink::Select(int index) {
  // In a sorted list, adding B with 7 and then A with 3 shows A first, yet Select(0) looks up 7
  // and so selects B.
  if (index >= 0 && index < static_cast<int>(m_added.size())) SelectByData(m_choice, m_added[index]);
}

std::int32_t ChoiceData(const wxChoice* choice, int index) {
  // An index out of range, including wxNOT_FOUND, gives -1.
  if (index < 0 || index >= static_cast<int>(choice->GetCount())) return -1;
  return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(choice->GetClientData(index)));
}

std::int32_t SelectedData(const wxChoice* choice, std::int32_t fallback) {
  const int sel = choice->GetSelection();
  return sel == wxNOT_FOUND ? fallback : ChoiceData(choice, sel);
}

bool SelectByData(wxChoice* choice, std::int32_t data, bool firstFirst) {
  if (choice->IsEmpty()) return false;
  int found = -1;
  for (int i = 0; i < static_cast<int>(choice->GetCount()); ++i)
    if (ChoiceData(choice, i) == data) found = i;
  if (found >= 0) choice->SetSelection(found);
  else if (firstFirst) choice->SetSelection(0);
  return found >= 0;
}

void FillTypeChoice(wxChoice* choice, const CsTypeEntries& types) {
  choice->Clear();
  for (const CsTypeEntry& t : types) choice->Append(ToWx(t.name), AsData(t.symbology));
  if (!choice->IsEmpty()) choice->SetSelection(0);
}

wxButton* FinishWithOkCancel(wxDialog* dialog, wxSizer* top) {
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(dialog, wxID_OK, "OK");
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(dialog, wxID_CANCEL, _("Abbrechen")));
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  dialog->SetSizerAndFit(top);
  return ok;
}

}  // namespace qel
