#include "devres/ui/CedListCtrl.h"

#include <string_view>
#include <typeinfo>

#include "foundation/ui/WxText.h"

namespace qel {

CCedListCtrl::CCedListCtrl(wxWindow* parent, wxWindowID id, long style)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style | wxLC_REPORT) {
  ItemWindow()->Bind(wxEVT_LEFT_DOWN, &CCedListCtrl::OnLeftDown, this);
  // The list's own label editing never starts; cells are edited only in place.
  Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, [](wxListEvent& e) { e.Veto(); });
  Bind(wxEVT_LIST_END_LABEL_EDIT, &CCedListCtrl::OnEndEdit, this);
  // Scrolling takes the focus first, which ends an open editor.
  auto focusFirst = [this](wxEvent& e) {
    if (FindFocus() != this && FindFocus() != ItemWindow()) SetFocus();
    e.Skip();
  };
  ItemWindow()->Bind(wxEVT_SCROLLWIN_THUMBTRACK, focusFirst);
  ItemWindow()->Bind(wxEVT_SCROLLWIN_LINEUP, focusFirst);
  ItemWindow()->Bind(wxEVT_SCROLLWIN_LINEDOWN, focusFirst);
  ItemWindow()->Bind(wxEVT_SCROLLWIN_PAGEUP, focusFirst);
  ItemWindow()->Bind(wxEVT_SCROLLWIN_PAGEDOWN, focusFirst);
  ItemWindow()->Bind(wxEVT_MOUSEWHEEL, focusFirst);
}

wxWindow* CCedListCtrl::ItemWindow() {
  // The generic list draws its rows in a child window of its own, below its header; the
  // toolkit declares that class only, so it is known by its run-time type.
  for (wxWindow* child : GetChildren())
    if (std::string_view(typeid(*child).name()).find("wxListMainWindow") != std::string_view::npos) return child;
  return this;
}

wxWindow* CCedListCtrl::GetInPlaceEditor() const {
  for (wxWindow* child : const_cast<CCedListCtrl*>(this)->ItemWindow()->GetChildren())
    if ((dynamic_cast<CInPlaceEdit*>(child) || dynamic_cast<CInPlaceList*>(child)) && !child->IsBeingDeleted())
      return child;
  return nullptr;
}

bool CCedListCtrl::IsBelowLastRow(const wxPoint& point) {
  int row = -1, column = -1;
  if (CellAt(point, row, column) || row >= 0) return false;
  // The place the next row would take.
  const long temp = InsertItem(GetItemCount(), "temp item");
  wxRect rect;
  const bool ok = GetItemRect(temp, rect);
  DeleteItem(temp);
  return ok && rect.Contains(point);
}

bool CCedListCtrl::CellAt(const wxPoint& point, int& row, int& column) {
  row = column = -1;
  const long top = GetTopItem();
  const long last = std::min<long>(GetItemCount(), top + GetCountPerPage() + 1);
  for (long r = std::max<long>(top, 0); r < last; ++r) {
    wxRect rect;
    if (!GetItemRect(r, rect) || !rect.Contains(point)) continue;
    int x = rect.x;
    for (int c = 0; c < GetColumnCount(); ++c) {
      const int w = GetColumnWidth(c);
      if (point.x >= x && point.x <= x + w) {
        row = static_cast<int>(r);
        column = c;
        return true;
      }
      x += w;
    }
    row = static_cast<int>(r);
    return false;
  }
  return false;
}

void CCedListCtrl::OnLeftDown(wxMouseEvent& e) {
  const wxPoint point = ScreenToClient(ItemWindow()->ClientToScreen(e.GetPosition()));
  e.Skip();
  const int focused = static_cast<int>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
  int row = -1, column = -1;
  CellAt(point, row, column);
  if (m_owner && row < 0 && IsBelowLastRow(point)) {
    CallAfter([this] {
      if (m_owner) m_owner->AppendLine();
    });
    return;
  }
  if (row < 0 || row != focused) return;
  // After the list's own handling of the click.
  CallAfter([this, point] { ClickAt(point); });
}

void CCedListCtrl::ClickAt(const wxPoint& point) {
  int row = -1, column = -1;
  CellAt(point, row, column);
  if (row < 0) return;
  const int focused = static_cast<int>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
  if (row != focused || column <= 0) {
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    return;
  }
  EditCell(row, column);
}

bool CCedListCtrl::EditCell(int row, int column) {
  if (!HasFlag(wxLC_EDIT_LABELS) || !m_owner) return false;
  std::vector<std::u16string> names;
  int selected = -1, maxLength = 0;
  switch (m_owner->GetCellEditInfo(row, column, names, selected, maxLength)) {
    case 1: return ShowInPlaceList(row, column, names, selected);
    case 2: return EditSubItem(row, column, maxLength);
    default: return false;
  }
}

bool CCedListCtrl::PlaceEditor(int row, int column, int minWidth, wxRect& rect) {
  if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return false;
  EnsureVisible(row);
  wxRect rowRect;
  if (!GetItemRect(row, rowRect)) return false;
  const int width = GetColumnWidth(column);
  if (width <= minWidth) return false;
  int left = rowRect.x;
  for (int c = 0; c < column; ++c) left += GetColumnWidth(c);
  const int clientWidth = GetClientSize().x;
  if (left < 0 || left > clientWidth) {
    ScrollList(left, 0);
    GetItemRect(row, rowRect);
    left = rowRect.x;
    for (int c = 0; c < column; ++c) left += GetColumnWidth(c);
  }
  rect = rowRect;
  rect.x = left + 4;
  rect.width = std::min(width - 3, clientWidth - rect.x);
  if (rect.width <= 0) return false;
  // Into the coordinates of the window that holds the rows.
  rect.SetPosition(ItemWindow()->ScreenToClient(ClientToScreen(rect.GetPosition())));
  return true;
}

bool CCedListCtrl::ShowInPlaceList(int row, int column, const std::vector<std::u16string>& names, int selected) {
  wxRect rect;
  if (GetInPlaceEditor() || !PlaceEditor(row, column, 9, rect)) return false;
  new CInPlaceList(this, ItemWindow(), rect, row, column, names, selected);
  return true;
}

bool CCedListCtrl::EditSubItem(int row, int column, int maxLength) {
  wxRect rect;
  if (GetInPlaceEditor() || !PlaceEditor(row, column, 4, rect)) return false;
  wxListItem info;
  info.SetMask(wxLIST_MASK_FORMAT);
  info.SetColumn(column);
  long align = wxTE_LEFT;
  if (GetColumn(column, info)) {
    if (info.GetAlign() == wxLIST_FORMAT_RIGHT) align = wxTE_RIGHT;
    else if (info.GetAlign() == wxLIST_FORMAT_CENTRE) align = wxTE_CENTRE;
  }
  new CInPlaceEdit(this, ItemWindow(), rect, align | wxBORDER_SIMPLE, row, column, GetItemText(row, column),
                   maxLength, m_owner);
  return true;
}

void CCedListCtrl::OnEndEdit(wxListEvent& e) {
  if (e.IsEditCancelled()) return;
  const int row = static_cast<int>(e.GetIndex());
  const int column = e.GetColumn();
  if (row < 0 || row >= GetItemCount()) return;
  SetItem(row, column, e.GetLabel());
  if (m_owner) m_owner->OnCellChanged(row, column, FromWx(e.GetLabel()));
}

}  // namespace qel
