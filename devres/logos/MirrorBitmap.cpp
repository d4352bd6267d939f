#include "devres/logos/MirrorBitmap.h"

#include <algorithm>

#include "foundation/picture/PixelRows.h"

namespace {

uint8_t* RowOf(qel::PixelBitmap& bm, int32_t y) { return bm.bits.data() + static_cast<size_t>(y) * bm.stride; }

void Invert(qel::PixelBitmap& bm) {
  const int64_t bits = int64_t{bm.width} * bm.bitsPerPixel;
  for (int32_t y = 0; y < bm.height; ++y) {
    uint8_t* row = RowOf(bm, y);
    for (int64_t i = 0; i < bits / 8; ++i) row[i] = static_cast<uint8_t>(~row[i]);
    // Only the pixels of a last, partly used byte.
    if (bits % 8) row[bits / 8] ^= static_cast<uint8_t>(0xFF00 >> (bits % 8));
  }
}

void MirrorTopToBottom(qel::PixelBitmap& bm) {
  for (int32_t y = 0; y < bm.height / 2; ++y)
    std::swap_ranges(RowOf(bm, y), RowOf(bm, y) + bm.stride, RowOf(bm, bm.height - 1 - y));
}

void MirrorLeftToRight(qel::PixelBitmap& bm) {
  const int bytes = bm.bitsPerPixel / 8;
  for (int32_t y = 0; y < bm.height; ++y) {
    uint8_t* row = RowOf(bm, y);
    for (int32_t x = 0, r = bm.width - 1; x < r; ++x, --r) {
      if (bytes > 0) {
        std::swap_ranges(row + x * bytes, row + (x + 1) * bytes, row + r * bytes);
      } else {
        const uint8_t left = qel::GetPixelIndex(row, x, bm.bitsPerPixel);
        qel::SetPixelIndex(row, x, bm.bitsPerPixel, qel::GetPixelIndex(row, r, bm.bitsPerPixel));
        qel::SetPixelIndex(row, r, bm.bitsPerPixel, left);
      }
    }
  }
}

}  // namespace

std::optional<qel::PixelBitmap> CMirrorBitmap::Detach() {
  std::optional<qel::PixelBitmap> bitmap = std::move(m_bitmap);
  m_bitmap.reset();
  return bitmap;
}

void CMirrorBitmap::GetSize(int32_t& width, int32_t& height) const {
  width = m_bitmap ? m_bitmap->width : 0;
  height = m_bitmap ? m_bitmap->height : 0;
}

void CMirrorBitmap::Mirror(bool horizontal, int32_t invert) {
  if (!m_bitmap) return;
  const qel::PixelBitmap& bm = *m_bitmap;
  // A bitmap that does not hold all its rows is left alone.
  if (bm.width <= 0 || bm.height <= 0 || bm.stride < qel::PictureStride(bm.width, bm.bitsPerPixel) ||
      bm.bits.size() < static_cast<size_t>(bm.stride) * static_cast<size_t>(bm.height))
    return;
  if (invert == 1) Invert(*m_bitmap);
  if (horizontal)
    MirrorLeftToRight(*m_bitmap);
  else
    MirrorTopToBottom(*m_bitmap);
}
