#include "foundation/picture/DibRunLength.h"

#include <algorithm>

#include "foundation/picture/ByteReader.h"
#include "foundation/picture/PixelRows.h"

namespace qel {

namespace {

constexpr std::int32_t kMaxRun = 255;
constexpr std::int32_t kMinLiteral = 3;  // shorter literal runs do not exist: codes 0 to 2 mean more

// Pixels from x on that a counted run starting at x covers: one value repeated (8 bits), or
// the two values at x and x + 1 alternating (4 bits).
std::int32_t RunAt(const std::uint8_t* row, std::int32_t x, std::int32_t width, std::uint16_t bits) {
  const std::uint8_t a = GetPixelIndex(row, x, bits);
  const std::uint8_t b = bits == 4 && x + 1 < width ? GetPixelIndex(row, x + 1, bits) : a;
  std::int32_t n = 1;
  while (x + n < width && n < kMaxRun && GetPixelIndex(row, x + n, bits) == (n % 2 == 0 ? a : b)) ++n;
  return n;
}

void PutRun(std::vector<std::uint8_t>& out, const std::uint8_t* row, std::int32_t x, std::int32_t n,
            std::uint16_t bits) {
  std::uint8_t v = GetPixelIndex(row, x, bits);
  if (bits == 4) v = static_cast<std::uint8_t>(v << 4 | (n > 1 ? GetPixelIndex(row, x + 1, bits) : 0));
  out.push_back(static_cast<std::uint8_t>(n));
  out.push_back(v);
}

void PutLiteral(std::vector<std::uint8_t>& out, const std::uint8_t* row, std::int32_t x, std::int32_t n,
                std::uint16_t bits) {
  out.push_back(0);
  out.push_back(static_cast<std::uint8_t>(n));
  std::size_t bytes = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint8_t v = GetPixelIndex(row, x + i, bits);
    if (bits == 8) {
      out.push_back(v);
      ++bytes;
    } else if (i % 2 == 0) {
      out.push_back(static_cast<std::uint8_t>(v << 4));
      ++bytes;
    } else {
      out.back() |= v;
    }
  }
  if (bytes & 1) out.push_back(0);
}

}  // namespace

PictureError DecodeDibRunLength(std::span<const std::uint8_t> data, PixelBitmap& out) {
  const std::uint16_t bits = out.bitsPerPixel;
  CByteReader r(data);
  std::int64_t x = 0, y = 0;
  auto put = [&](std::uint8_t v) {
    if (x < out.width && y < out.height)
      SetPixelIndex(out.bits.data() + static_cast<std::size_t>(out.height - 1 - y) * out.stride,
                    static_cast<std::int32_t>(x), bits, v);
    ++x;
  };
  auto nibble = [bits](std::uint8_t v, int i) {
    return bits == 8 ? v : static_cast<std::uint8_t>(i & 1 ? v & 0x0F : v >> 4);
  };
  while (y < out.height) {
    const std::uint8_t count = r.U8();
    const std::uint8_t value = r.U8();
    if (!r.Ok()) return PictureError::kTruncated;
    if (count != 0) {
      for (int i = 0; i < count; ++i) put(nibble(value, i));
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // move right and up
      const std::uint8_t dx = r.U8();
      const std::uint8_t dy = r.U8();
      if (!r.Ok()) return PictureError::kTruncated;
      x += dx;
      y += dy;
    } else {  // that many literal pixels, padded to whole 16-bit words
      const std::size_t bytes = bits == 8 ? value : (value + 1u) / 2;
      const std::uint8_t* p = r.Take(bytes + (bytes & 1));
      if (!p) return PictureError::kTruncated;
      for (int i = 0; i < value; ++i) put(nibble(p[bits == 8 ? i : i / 2], i));
    }
  }
  return PictureError::kNone;
}

std::vector<std::uint8_t> EncodeDibRunLength(const PixelBitmap& bm) {
  const std::uint16_t bits = bm.bitsPerPixel;
  std::vector<std::uint8_t> out;
  for (std::int32_t y = bm.height - 1; y >= 0; --y) {
    const std::uint8_t* row = bm.bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bm.stride);
    std::int32_t x = 0;
    while (x < bm.width) {
      const std::int32_t run = RunAt(row, x, bm.width, bits);
      if (run >= kMinLiteral) {
        PutRun(out, row, x, run, bits);
        x += run;
        continue;
      }
      // Pixels that form no run of their own go together as one literal run.
      std::int32_t end = x + 1;
      while (end < bm.width && end - x < kMaxRun && RunAt(row, end, bm.width, bits) < kMinLiteral) ++end;
      const std::int32_t n = end - x;
      if (n >= kMinLiteral) {
        PutLiteral(out, row, x, n, bits);
      } else {
        for (std::int32_t i = 0; i < n;) {
          const std::int32_t r = std::min(RunAt(row, x + i, bm.width, bits), n - i);
          PutRun(out, row, x + i, r, bits);
          i += r;
        }
      }
      x = end;
    }
    out.push_back(0);
    out.push_back(0);  // end of line
  }
  out.push_back(0);
  out.push_back(1);  // end of bitmap
  return out;
}

}  // namespace qel
