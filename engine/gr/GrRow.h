#pragma once
// Whole-byte work on the rows of a 1-bit bitmap: dot x of a row lies in byte x / 8 under
// 0x80 >> (x mod 8). The fills and the transfers build on these.
#include <cstdint>
#include <cstring>

namespace grrow {

// Bits x0..x1-1 of one byte (0 <= x0 < x1 <= 8).
inline std::uint8_t ByteMask(std::int32_t x0, std::int32_t x1) {
  return static_cast<std::uint8_t>((0xFF >> x0) & (0xFF << (8 - x1)));
}

// Mask of the first byte of a span from x0, and of the last byte of a span up to x1.
inline std::uint8_t LeftMask(std::int32_t x0) { return static_cast<std::uint8_t>(0xFF >> (x0 & 7)); }
inline std::uint8_t RightMask(std::int32_t x1) {
  return static_cast<std::uint8_t>(0xFF << (7 - ((x1 - 1) & 7)));
}

// Sets dots x0..x1-1 (x0 < x1): whole bytes, masks at the two ends.
inline void SetSpan(std::uint8_t* row, std::int32_t x0, std::int32_t x1) {
  const std::int32_t first = x0 >> 3, last = (x1 - 1) >> 3;
  if (first == last) {
    row[first] |= static_cast<std::uint8_t>(LeftMask(x0) & RightMask(x1));
    return;
  }
  row[first] |= LeftMask(x0);
  if (last > first + 1) std::memset(row + first + 1, 0xFF, static_cast<std::size_t>(last - first - 1));
  row[last] |= RightMask(x1);
}

// Clears dots x0..x1-1 (x0 < x1).
inline void ClearSpan(std::uint8_t* row, std::int32_t x0, std::int32_t x1) {
  const std::int32_t first = x0 >> 3, last = (x1 - 1) >> 3;
  if (first == last) {
    row[first] &= static_cast<std::uint8_t>(~(LeftMask(x0) & RightMask(x1)));
    return;
  }
  row[first] &= static_cast<std::uint8_t>(~LeftMask(x0));
  if (last > first + 1) std::memset(row + first + 1, 0, static_cast<std::size_t>(last - first - 1));
  row[last] &= static_cast<std::uint8_t>(~RightMask(x1));
}

// dst[i] |= src[i] for n bytes.
inline void OrBytes(std::uint8_t* dst, const std::uint8_t* src, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) dst[i] = static_cast<std::uint8_t>(dst[i] | src[i]);
}

// The first dot at or after x (below end) that is set (want true) or clear (want false);
// end when there is none. Reads only the bytes of dots x..end-1.
inline std::int32_t NextDot(const std::uint8_t* row, std::int32_t x, std::int32_t end, bool want) {
  const std::uint8_t flip = want ? 0 : 0xFF;
  while (x < end) {
    const std::uint8_t b = static_cast<std::uint8_t>((row[x >> 3] ^ flip) & LeftMask(x));
    if (b) {
      const std::int32_t at = (x & ~7) + __builtin_clz(b) - 24;
      return at < end ? at : end;
    }
    x = (x & ~7) + 8;
  }
  return end;
}

}  // namespace grrow
