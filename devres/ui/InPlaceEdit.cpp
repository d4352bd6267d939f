#include "devres/ui/InPlaceEdit.h"

#include <wx/dcclient.h>
#include <wx/listctrl.h>

#include "foundation/ui/WxText.h"

namespace qel {

namespace {

// The list learns the end of an edit as it learns the end of its own label editing.
void ReportEnd(wxListCtrl* list, int item, int subItem, const wxString& text, bool cancelled) {
  if (!list || list->IsBeingDeleted() || wxGetTopLevelParent(list)->IsBeingDeleted()) return;
  wxListEvent e(wxEVT_LIST_END_LABEL_EDIT, list->GetId());
  e.SetEventObject(list);
  e.m_itemIndex = item;
  e.m_col = subItem;
  e.m_item.SetId(item);
  e.m_item.SetColumn(subItem);
  e.m_item.SetText(cancelled ? wxString() : text);
  e.SetEditCanceled(cancelled);
  list->GetEventHandler()->ProcessEvent(e);
}

// Enter and Escape belong to the editor, never to the dialog's buttons: they end the edit.
template <class Editor>
void EndOnEnterOrEscape(Editor* editor, wxKeyEvent& e) {
  switch (e.GetKeyCode()) {
    case WXK_ESCAPE: editor->Finish(true); return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: editor->Finish(false); return;
    default: e.Skip();
  }
}

}  // namespace

CInPlaceEdit::CInPlaceEdit(wxListCtrl* list, wxWindow* parent, const wxRect& rect, long style, int item,
                           int subItem, const wxString& text, int maxLength, CInPlaceEditOwner* owner)
    : wxTextCtrl(parent, wxID_ANY, text, rect.GetPosition(), rect.GetSize(), style | wxTE_PROCESS_ENTER),
      m_list(list), m_item(item), m_subItem(subItem), m_owner(owner), m_initial(text) {
  SetFont(list->GetFont());
  if (maxLength > 0) SetMaxLength(static_cast<unsigned long>(maxLength));
  Bind(wxEVT_CHAR_HOOK, &CInPlaceEdit::OnCharHook, this);
  Bind(wxEVT_CHAR, &CInPlaceEdit::OnChar, this);
  Bind(wxEVT_KILL_FOCUS, &CInPlaceEdit::OnKillFocus, this);
  SetFocus();
  SelectAll();
  ShowPosition(GetLastPosition());
}

void CInPlaceEdit::OnCharHook(wxKeyEvent& e) { EndOnEnterOrEscape(this, e); }

void CInPlaceEdit::OnChar(wxKeyEvent& e) {
  // A character the keyboard types (a letter beyond ASCII has no key code of its own) goes
  // past the owner first; editing keys and shortcuts go to the control itself.
  const wxChar c = e.GetUnicodeKey();
  const bool typed = c != WXK_NONE && c >= WXK_SPACE && c != WXK_DELETE &&
                     !e.ControlDown() && !e.AltDown();
  if (typed) {
    TypeChar(c);
    return;
  }
  e.Skip();
  const int key = e.GetKeyCode();
  if (key == WXK_BACK || key == WXK_DELETE)
    CallAfter([this] {
      if (m_owner && !m_finished) m_owner->OnCellTextChanged(m_item, m_subItem, FromWx(GetValue()));
    });
}

void CInPlaceEdit::TypeChar(wxChar c) {
  if (m_finished) return;
  if (m_owner && !m_owner->IsAllowedCellText(FromWx(wxString(c)))) return;
  WriteText(wxString(c));
  if (m_owner) m_owner->OnCellTextChanged(m_item, m_subItem, FromWx(GetValue()));
  Widen();
}

void CInPlaceEdit::Widen() {
  wxClientDC dc(this);
  dc.SetFont(m_list->GetFont());
  const int wanted = dc.GetTextExtent(GetValue()).x + 5;
  wxRect r = GetRect();
  if (wanted <= r.width) return;
  const int right = std::min(r.x + wanted, GetParent()->GetClientSize().x);
  if (right > r.GetRight() + 1) SetSize(r.x, r.y, right - r.x, r.height);
}

void CInPlaceEdit::OnKillFocus(wxFocusEvent& e) {
  e.Skip();
  Finish(false);
}

void CInPlaceEdit::Finish(bool cancelled) {
  if (m_finished) return;
  m_finished = true;
  // The owner followed every key; a cancelled edit gives it the cell's text back.
  if (cancelled && m_owner && GetValue() != m_initial) m_owner->OnCellTextChanged(m_item, m_subItem, FromWx(m_initial));
  ReportEnd(m_list, m_item, m_subItem, GetValue(), cancelled);
  if (m_list && !m_list->IsBeingDeleted()) m_list->SetFocus();
  CallAfter([this] { Destroy(); });
}

CInPlaceList::CInPlaceList(wxListCtrl* list, wxWindow* parent, const wxRect& rect, int item, int subItem,
                           const std::vector<std::u16string>& choices, int selected)
    : wxComboBox(parent, wxID_ANY, wxString(), rect.GetPosition(), rect.GetSize(), 0, nullptr,
                 wxCB_DROPDOWN | wxCB_READONLY),
      m_list(list), m_item(item), m_subItem(subItem) {
  SetFont(list->GetFont());
  for (const auto& c : choices) Append(ToWx(c));
  if (selected >= 0 && selected < static_cast<int>(GetCount())) SetSelection(selected);
  Bind(wxEVT_CHAR_HOOK, &CInPlaceList::OnCharHook, this);
  Bind(wxEVT_KILL_FOCUS, &CInPlaceList::OnKillFocus, this);
  Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) { m_dropped = true; });
  // A closed drop-down ends the edit with what it shows.
  Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent&) {
    m_dropped = false;
    CallAfter([this] { Finish(false); });
  });
  SetFocus();
}

void CInPlaceList::OnCharHook(wxKeyEvent& e) { EndOnEnterOrEscape(this, e); }

void CInPlaceList::OnKillFocus(wxFocusEvent& e) {
  e.Skip();
  // The open drop-down takes the focus while the user chooses in it.
  if (!m_dropped) Finish(false);
}

void CInPlaceList::Finish(bool cancelled) {
  if (m_finished) return;
  m_finished = true;
  ReportEnd(m_list, m_item, m_subItem, GetStringSelection(), cancelled);
  if (m_list && !m_list->IsBeingDeleted()) m_list->SetFocus();
  CallAfter([this] { Destroy(); });
}

}  // namespace qel
