#pragma once
// Finding a row of a built-in table by its id.
#include <cstdint>
#include <span>

template <typename Row>
const Row* FindRowById(std::span<const Row> rows, std::int32_t id) {
  for (const Row& row : rows)
    if (row.id == id) return &row;
  return nullptr;
}
