#include "label/FieldGrid.h"

#include <algorithm>

namespace qel {

namespace {

// Small enough that a field of a few millimetres sits in one or two cells; the cells of a
// large label grow so that the grid stays a few thousand cells.
constexpr int kSmallestCell = 64;
constexpr std::int64_t kMostCells = 4096;

int CellsAlong(std::int32_t dots, int cell) { return std::max(1, (std::max(dots, 1) + cell - 1) / cell); }

}  // namespace

void CFieldGrid::Reset(Size dots) {
  m_cell = kSmallestCell;
  while (static_cast<std::int64_t>(CellsAlong(dots.cx, m_cell)) * CellsAlong(dots.cy, m_cell) > kMostCells) m_cell *= 2;
  m_columns = CellsAlong(dots.cx, m_cell);
  m_rows = CellsAlong(dots.cy, m_cell);
  m_cells.assign(static_cast<std::size_t>(m_columns) * m_rows, {});
  m_entered.clear();
}

bool CFieldGrid::SpanOf(const Rect& dots, Span& span) const {
  if (IsRectEmpty(dots) || m_cells.empty()) return false;
  // What lies beyond the area belongs to the edge cells.
  auto cell = [this](std::int32_t v, int count) {
    return std::clamp(v < 0 ? 0 : v / m_cell, 0, count - 1);
  };
  span = Span{cell(dots.left, m_columns), cell(dots.top, m_rows), cell(dots.right - 1, m_columns),
              cell(dots.bottom - 1, m_rows)};
  return true;
}

void CFieldGrid::Unlink(const CLayoutField* field, const Rect& dots) {
  Span s{};
  if (!SpanOf(dots, s)) return;
  for (int row = s.row0; row <= s.row1; ++row)
    for (int col = s.col0; col <= s.col1; ++col) {
      std::vector<Entry>& cell = CellAt(col, row);
      auto it = std::find_if(cell.begin(), cell.end(), [field](const Entry& e) { return e.field == field; });
      if (it == cell.end()) continue;
      *it = cell.back();
      cell.pop_back();
    }
}

void CFieldGrid::Enter(CLayoutField* field, const Rect& dots) {
  auto [at, added] = m_entered.try_emplace(field, dots);
  if (!added) {
    if (at->second == dots) return;
    Unlink(field, at->second);
    at->second = dots;
  }
  Span s{};
  if (!SpanOf(dots, s)) return;
  for (int row = s.row0; row <= s.row1; ++row)
    for (int col = s.col0; col <= s.col1; ++col) CellAt(col, row).push_back(Entry{field, dots});
}

void CFieldGrid::Remove(const CLayoutField* field) {
  auto at = m_entered.find(field);
  if (at == m_entered.end()) return;
  Unlink(field, at->second);
  m_entered.erase(at);
}

void CFieldGrid::Query(const Rect& dots, std::vector<CLayoutField*>& fields) const {
  Span q{};
  if (!SpanOf(dots, q)) return;
  for (int row = q.row0; row <= q.row1; ++row)
    for (int col = q.col0; col <= q.col1; ++col)
      for (const Entry& e : CellAt(col, row)) {
        if (IsRectEmpty(IntersectRects(e.dots, dots))) continue;
        // A field spanning several of the cells is taken in the first of them only.
        Span f{};
        SpanOf(e.dots, f);
        if (col == std::max(f.col0, q.col0) && row == std::max(f.row0, q.row0)) fields.push_back(e.field);
      }
}

}  // namespace qel
