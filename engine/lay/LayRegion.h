#pragma once
// RGN data: big-endian words: size, bounds x0 y0 x1 y1, then bands (start row, pairs of
// half-open column spans, 0x7FFF), ended by a start row of 0x7FFF.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"
#include "engine/GofGeometry.h"
#include "platform/ByteOrder.h"

struct LayRegionInfo {
  GofRect bounds;
};

// Calls span(a, b, c, d) for columns a..b-1 of rows c..d-1. 3355 when the data end before
// the band list does or a band runs backwards. size 0: only the size word tells the length.
template <typename Span>
GofError LayRegionWalk(const void* data, std::size_t size, LayRegionInfo* info, Span span);

namespace layrgn {
inline std::int32_t Word(const std::uint8_t* p, std::size_t i) {
  return static_cast<std::int16_t>(plat::GetBe16(p + 2 * i));
}
inline constexpr std::int32_t kEnd = 0x7FFF;
}  // namespace layrgn

template <typename Span>
GofError LayRegionWalk(const void* data, std::size_t size, LayRegionInfo* info, Span span) {
  using layrgn::Word;
  const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
  if (!p || (size != 0 && size < 10)) return kGofBadBitmap;
  const std::size_t own = plat::GetBe16(p);
  if (size == 0 || own < size) size = own;
  const std::size_t words = size / 2;
  if (words < 5) return kGofBadBitmap;
  info->bounds = GofRect{static_cast<std::int16_t>(Word(p, 1)), static_cast<std::int16_t>(Word(p, 2)),
                         static_cast<std::int16_t>(Word(p, 3)), static_cast<std::int16_t>(Word(p, 4))};
  std::size_t i = 5;
  if (i >= words) return kGofBadBitmap;
  std::int32_t row = Word(p, i++);
  while (row != layrgn::kEnd) {
    const std::size_t pairs = i;
    while (i < words && Word(p, i) != layrgn::kEnd) i += 2;
    if (i >= words) return kGofBadBitmap;
    const std::size_t close = i++;
    if (i >= words) return kGofBadBitmap;
    const std::int32_t next = Word(p, i++);
    const std::int32_t end = next == layrgn::kEnd ? info->bounds.y1 : next;
    if (end < row) return kGofBadBitmap;
    for (std::size_t k = pairs; k < close; k += 2) span(Word(p, k), Word(p, k + 1), row, end);
    row = next;
  }
  return kGofOk;
}
