#pragma once
// CCedListCtrl: the line list of the code-structure editor. A report list whose cells are
// edited in place, with a name list or a text field as its owner says, and whose empty row
// after the last one appends a line. The first click on a row selects it; a further click
// on one of its cells (never the first) opens that cell's editor.
#include <wx/listctrl.h>

#include <string>
#include <string_view>
#include <vector>

#include "devres/ui/InPlaceEdit.h"

namespace qel {

class CCedListOwner : public CInPlaceEditOwner {
 public:
  // What cell (row, column) offers: 0 nothing, 1 the names with one selected, 2 a text of
  // at most maxLength characters (0: any).
  virtual int GetCellEditInfo(int row, int column, std::vector<std::u16string>& names, int& selected,
                              int& maxLength) = 0;
  // An in-place edit ended with this text, already in the cell.
  virtual void OnCellChanged(int row, int column, std::u16string_view text) = 0;
  virtual void AppendLine() = 0;
};

class CCedListCtrl : public wxListCtrl {
 public:
  CCedListCtrl(wxWindow* parent, wxWindowID id, long style);

  void SetOwner(CCedListOwner* owner) { m_owner = owner; }

  // A point in the list's client coordinates.
  bool IsBelowLastRow(const wxPoint& point);
  // The row and column under the point; false with both -1 when there is none.
  bool CellAt(const wxPoint& point, int& row, int& column);
  // The click of the mouse at a point, as the left button reports it.
  void ClickAt(const wxPoint& point);
  // Opens the cell's editor as the owner says; false when the cell gets none.
  bool EditCell(int row, int column);
  // The editor in place now, if any.
  wxWindow* GetInPlaceEditor() const;

  // The editors' rectangle for a cell, in the coordinates of the window that holds them;
  // false when the cell cannot take one (minWidth: the narrowest column allowed).
  bool PlaceEditor(int row, int column, int minWidth, wxRect& rect);
  bool ShowInPlaceList(int row, int column, const std::vector<std::u16string>& names, int selected);
  bool EditSubItem(int row, int column, int maxLength);

 private:
  void OnLeftDown(wxMouseEvent& e);
  void OnEndEdit(wxListEvent& e);

 public:
  // The window that holds the rows (and the in-place editors).
  wxWindow* ItemWindow();

 private:

  CCedListOwner* m_owner = nullptr;
};

}  // namespace qel
