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

// Eight dots of a row from dot x on (x may lie before the row), the first in the top bit;
// dots outside lo..hi-1 read as 0, and only bytes holding dots of lo..hi-1 are read.
inline std::uint8_t Dots8(const std::uint8_t* row, std::int32_t x, std::int32_t lo, std::int32_t hi) {
  const std::int32_t byte = x >> 3;  // rounds down for x below 0 as well
  const int shift = x & 7;
  auto usable = [lo, hi](std::int32_t k) { return k * 8 + 8 > lo && k * 8 < hi; };
  std::uint32_t w = 0;
  if (usable(byte)) w |= static_cast<std::uint32_t>(row[byte]) << 8;
  if (shift && usable(byte + 1)) w |= row[byte + 1];
  std::uint32_t v = (w >> (8 - shift)) & 0xFF;
  if (x < lo) v &= 0xFFu >> (lo - x < 8 ? lo - x : 8);
  if (x + 8 > hi) v &= 0xFFu << (x + 8 - hi < 8 ? x + 8 - hi : 8);
  return static_cast<std::uint8_t>(v);
}

// dst[i] |= src[i] for n bytes, eight at a time (an OR does not care for byte order).
inline void OrBytes(std::uint8_t* dst, const std::uint8_t* src, std::int32_t n) {
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t a, b;
    std::memcpy(&a, dst + i, 8);
    std::memcpy(&b, src + i, 8);
    a |= b;
    std::memcpy(dst + i, &a, 8);
  }
  for (; i < n; ++i) dst[i] = static_cast<std::uint8_t>(dst[i] | src[i]);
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
