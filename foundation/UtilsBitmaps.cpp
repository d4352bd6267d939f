#include "foundation/UtilsBitmaps.h"

#include <algorithm>
#include <cstring>

#include "foundation/picture/DibRunLength.h"
#include "platform/ByteOrder.h"

namespace qel {

namespace {

constexpr std::size_t kColourEntrySize = 4;
constexpr std::size_t kBitFieldMasksSize = 12;

// Run-length codes exist for one depth each: RLE8 for 8 bits, RLE4 for 4.
bool RunLength(std::uint32_t compression) { return compression == CUtilsBitmaps::kCompressRle8 || compression == CUtilsBitmaps::kCompressRle4; }
std::uint16_t RunLengthDepth(std::uint32_t compression) { return compression == CUtilsBitmaps::kCompressRle8 ? 8 : 4; }

bool SupportedDepth(std::uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Bytes a row of pixels needs, unpadded, and padded to 32 bits as the packed form keeps it.
std::int64_t RowBytes(std::int64_t width, std::int64_t bits) { return (width * bits + 7) / 8; }
std::int64_t DibStride(std::int64_t width, std::int64_t bits) { return (width * bits + 31) / 32 * 4; }

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}


// Stands in for the screen's default palette: black to white in equal steps.
std::vector<PaletteColour> GreyRamp(std::size_t count) {
  std::vector<PaletteColour> ramp(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto v = static_cast<std::uint8_t>(count > 1 ? i * 255 / (count - 1) : 0);
    ramp[i] = {v, v, v};
  }
  return ramp;
}

struct InfoHeader {
  std::uint32_t size = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t clrUsed = 0;
};

InfoHeader ReadInfoHeader(const std::uint8_t* p) {
  InfoHeader h;
  h.size = plat::GetLe32(p);
  h.width = static_cast<std::int32_t>(plat::GetLe32(p + 4));
  h.height = static_cast<std::int32_t>(plat::GetLe32(p + 8));
  h.planes = plat::GetLe16(p + 12);
  h.bitCount = plat::GetLe16(p + 14);
  h.compression = plat::GetLe32(p + 16);
  h.clrUsed = plat::GetLe32(p + 32);
  return h;
}

// Bit fields in the standard layout keep the pixels exactly as an uncompressed block has them.
bool StandardMasks(const std::uint8_t* masks, std::uint16_t bits) {
  const std::uint32_t r = plat::GetLe32(masks), g = plat::GetLe32(masks + 4), b = plat::GetLe32(masks + 8);
  if (bits == 16) return r == 0x7C00 && g == 0x03E0 && b == 0x001F;
  if (bits == 32) return r == 0xFF0000 && g == 0xFF00 && b == 0xFF;
  return false;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> CUtilsBitmaps::BitmapToDib(const PixelBitmap* bitmap,
                                                                    std::uint32_t compression,
                                                                    const std::vector<PaletteColour>* palette) {
  if (!bitmap || (compression != kCompressNone && !RunLength(compression))) return std::nullopt;
  const PixelBitmap& bm = *bitmap;
  if (bm.width <= 0 || bm.height <= 0 || !SupportedDepth(bm.bitsPerPixel)) return std::nullopt;
  if (RunLength(compression) && bm.bitsPerPixel != RunLengthDepth(compression)) return std::nullopt;
  const std::int64_t rowBytes = RowBytes(bm.width, bm.bitsPerPixel);
  if (bm.stride < rowBytes || static_cast<std::int64_t>(bm.bits.size()) < std::int64_t{bm.stride} * bm.height)
    return std::nullopt;
  const std::int64_t stride = DibStride(bm.width, bm.bitsPerPixel);
  std::vector<std::uint8_t> packed;
  if (RunLength(compression)) packed = EncodeDibRunLength(bm);
  const std::int64_t imageSize = RunLength(compression) ? static_cast<std::int64_t>(packed.size()) : stride * bm.height;
  if (imageSize > 0xFFFFFFFFLL) return std::nullopt;

  const std::size_t colourCount = bm.bitsPerPixel <= 8 ? std::size_t{1} << bm.bitsPerPixel : 0;
  std::vector<PaletteColour> table = palette ? *palette : !bm.colours.empty() ? bm.colours : GreyRamp(colourCount);
  table.resize(colourCount);

  std::vector<std::uint8_t> dib;
  dib.reserve(kInfoHeaderSize + colourCount * kColourEntrySize + static_cast<std::size_t>(imageSize));
  Put32(dib, kInfoHeaderSize);
  Put32(dib, static_cast<std::uint32_t>(bm.width));
  Put32(dib, static_cast<std::uint32_t>(bm.height));  // positive: bottom row first
  Put16(dib, 1);                                       // planes
  Put16(dib, bm.bitsPerPixel);
  Put32(dib, compression);
  Put32(dib, static_cast<std::uint32_t>(imageSize));
  for (int i = 0; i < 4; ++i) Put32(dib, 0);  // resolution, colours used, colours important
  for (const PaletteColour& c : table) {
    dib.push_back(c.blue);
    dib.push_back(c.green);
    dib.push_back(c.red);
    dib.push_back(0);
  }
  if (RunLength(compression)) {
    dib.insert(dib.end(), packed.begin(), packed.end());
    return dib;
  }
  for (std::int32_t y = bm.height - 1; y >= 0; --y) {
    const std::uint8_t* row = bm.bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bm.stride);
    dib.insert(dib.end(), row, row + rowBytes);
    dib.insert(dib.end(), static_cast<std::size_t>(stride - rowBytes), 0);
  }
  return dib;
}

std::optional<PixelBitmap> CUtilsBitmaps::DibToBitmap(const std::uint8_t* packedDib, std::size_t size) {
  if (!packedDib || size < kInfoHeaderSize) return std::nullopt;
  const InfoHeader h = ReadInfoHeader(packedDib);
  if (h.size < kInfoHeaderSize || h.size > size) return std::nullopt;
  if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN || h.planes != 1 || !SupportedDepth(h.bitCount))
    return std::nullopt;

  // The colour table (and for bit fields behind a plain info header, the three masks)
  // follows the header as long as it says.
  std::size_t tableAt = h.size;
  if (h.compression == kCompressBitFields) {
    // The masks sit right after the first 40 bytes: behind a plain header, or inside a longer one.
    const std::size_t masksAt = kInfoHeaderSize;
    if (masksAt + kBitFieldMasksSize > size || !StandardMasks(packedDib + masksAt, h.bitCount)) return std::nullopt;
    if (h.size == kInfoHeaderSize) tableAt += kBitFieldMasksSize;
  } else if (RunLength(h.compression)) {
    // Run-length codes are bottom row first only, and each for its one depth.
    if (h.bitCount != RunLengthDepth(h.compression) || h.height < 0) return std::nullopt;
  } else if (h.compression != kCompressNone) {
    return std::nullopt;
  }
  std::uint64_t tableEntries = h.clrUsed;
  if (h.bitCount <= 8) {
    const std::uint64_t full = std::uint64_t{1} << h.bitCount;
    if (tableEntries > full) return std::nullopt;
    if (tableEntries == 0) tableEntries = full;
  }
  const std::uint64_t bitsAt = tableAt + tableEntries * kColourEntrySize;
  const std::int64_t height = h.height < 0 ? -std::int64_t{h.height} : h.height;
  const std::int64_t stride = DibStride(h.width, h.bitCount);
  if (stride > INT32_MAX || bitsAt > size) return std::nullopt;
  const std::uint64_t rowsSize = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(height);
  const std::uint64_t codes = size - bitsAt;
  if (RunLength(h.compression)) {
    // Two bytes of codes give at most one run of 255 pixels or a move of 255 rows: a header
    // that claims more is damaged, and no block so small makes a huge bitmap.
    if (rowsSize > (codes / 2 + 1) * 255 * static_cast<std::uint64_t>(stride) || rowsSize > (std::uint64_t{1} << 31))
      return std::nullopt;
  } else if (rowsSize > codes) {
    return std::nullopt;
  }

  PixelBitmap bm;
  bm.width = h.width;
  bm.height = static_cast<std::int32_t>(height);
  bm.bitsPerPixel = h.bitCount;
  bm.stride = static_cast<std::int32_t>(stride);
  if (h.bitCount <= 8) {
    bm.colours.resize(tableEntries);
    for (std::size_t i = 0; i < tableEntries; ++i) {
      const std::uint8_t* e = packedDib + tableAt + i * kColourEntrySize;
      bm.colours[i] = {e[2], e[1], e[0]};
    }
  }
  bm.bits.resize(static_cast<std::size_t>(stride * height));
  if (RunLength(h.compression)) {
    if (DecodeDibRunLength({packedDib + bitsAt, static_cast<std::size_t>(codes)}, bm) != PictureError::kNone)
      return std::nullopt;
    return bm;
  }
  const bool bottomUp = h.height > 0;
  for (std::int64_t y = 0; y < height; ++y) {
    const std::int64_t source = bottomUp ? height - 1 - y : y;
    std::memcpy(bm.bits.data() + y * stride, packedDib + bitsAt + source * stride, static_cast<std::size_t>(stride));
  }
  return bm;
}

}  // namespace qel
