#pragma once
// CFieldGrid: the fields of a label by where they lie, in a uniform grid of square cells of
// dots, so that the fields an edit touches are found without visiting every field. The grid
// keeps the rectangle each field was entered with; whoever changes a field's dot rectangle
// enters the field again.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "foundation/Geometry.h"

namespace qel {

class CLayoutField;

class CFieldGrid {
 public:
  // Empty, over an area of `dots` (a field's part beyond it lies in the edge cells).
  void Reset(Size dots);
  // Enters the field with its dot rectangle, or moves it there.
  void Enter(CLayoutField* field, const Rect& dots);
  void Remove(const CLayoutField* field);
  // Appends every field entered with a rectangle that overlaps `dots`, each once, in no
  // particular order.
  void Query(const Rect& dots, std::vector<CLayoutField*>& fields) const;
  std::size_t GetCount() const { return m_entered.size(); }

 private:
  struct Entry {
    CLayoutField* field;
    Rect dots;
  };
  // The cells a rectangle covers, first and last inclusive; false for none.
  struct Span {
    int col0, row0, col1, row1;
  };
  bool SpanOf(const Rect& dots, Span& span) const;
  std::vector<Entry>& CellAt(int col, int row) { return m_cells[static_cast<std::size_t>(row) * m_columns + col]; }
  const std::vector<Entry>& CellAt(int col, int row) const {
    return m_cells[static_cast<std::size_t>(row) * m_columns + col];
  }
  void Unlink(const CLayoutField* field, const Rect& dots);

  int m_cell = 64;  // a cell's side in dots
  int m_columns = 0, m_rows = 0;
  std::vector<std::vector<Entry>> m_cells;
  std::unordered_map<const CLayoutField*, Rect> m_entered;
};

}  // namespace qel
