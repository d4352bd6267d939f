#pragma once
// CMirrorBitmap: a bitmap that mirrors and inverts itself in place, as the conversion of a
// picture into a device logo needs it. It holds the bitmap it is given (a PixelBitmap, rows top
// first) until it is taken back.
#include <cstdint>
#include <optional>

#include "foundation/PixelBitmap.h"

class CMirrorBitmap {
 public:
  CMirrorBitmap() = default;
  virtual ~CMirrorBitmap() = default;

  void Attach(qel::PixelBitmap bitmap) { m_bitmap = std::move(bitmap); }
  // The bitmap back, as it now is; none when none is attached.
  std::optional<qel::PixelBitmap> Detach();
  const qel::PixelBitmap* GetBitmap() const { return m_bitmap ? &*m_bitmap : nullptr; }

  // Width and height of the attached bitmap; 0 and 0 without one.
  virtual void GetSize(int32_t& width, int32_t& height) const;
  // With invert exactly 1, every pixel is inverted first (its bits, or its colour bytes).
  // Then the picture is mirrored left to right (horizontal) or top to bottom: the two halves of
  // W / 2 columns (H / 2 rows) swap places in reverse order, an odd middle column (row) stays.
  // Nothing without a bitmap.
  virtual void Mirror(bool horizontal, int32_t invert);

 private:
  std::optional<qel::PixelBitmap> m_bitmap;
};
