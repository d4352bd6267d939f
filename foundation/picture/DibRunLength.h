#pragma once
// The run-length codes of Windows bitmaps (RLE8 for 8 bits per pixel, RLE4 for 4): counted
// runs of a value (of two alternating values for 4 bits), literal runs padded to 16 bits,
// end of line, end of bitmap and the move code. Rows are coded bottom row first.
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/PixelBitmap.h"
#include "foundation/picture/PictureError.h"

namespace qel {

// Decodes into out, whose size, depth (4 or 8), stride and zeroed rows (top row first) the
// caller has set. What the codes skip stays 0; what falls outside the picture is dropped. The
// data must end with the end-of-bitmap code or after the last row.
PictureError DecodeDibRunLength(std::span<const std::uint8_t> data, PixelBitmap& out);

// The codes of an indexed bitmap of 4 or 8 bits per pixel (rows top first, bm.stride apart):
// each row bottom first, closed with end of line, the whole closed with end of bitmap.
std::vector<std::uint8_t> EncodeDibRunLength(const PixelBitmap& bm);

}  // namespace qel
