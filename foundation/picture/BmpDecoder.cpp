// Windows bitmaps and the bitmaps inside icons: 1, 4 and 8 bits with colours, 16, 24 and 32
// bits direct (bit fields in any layout), run-length coded 4 and 8 bits, top row first or last.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "foundation/picture/ByteReader.h"
#include "foundation/picture/DibHeader.h"
#include "foundation/picture/DibRunLength.h"
#include "foundation/picture/PictureDecoders.h"
#include "foundation/picture/PixelRows.h"

namespace qel {

namespace {

// One colour channel of a direct pixel: where its bits are and how many.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
};

bool MakeChannel(std::uint32_t mask, Channel& c) {
  c = Channel{mask, 0, 0};
  if (mask == 0) return true;
  c.shift = std::countr_zero(mask);
  const std::uint32_t v = mask >> c.shift;
  c.bits = std::popcount(v);
  return (v & (v + 1)) == 0;  // one run of ones
}

std::uint8_t ChannelValue(std::uint32_t pixel, const Channel& c) {
  if (c.bits == 0) return 0;
  const std::uint32_t v = (pixel & c.mask) >> c.shift;
  if (c.bits >= 8) return static_cast<std::uint8_t>(v >> (c.bits - 8));
  const std::uint32_t max = (std::uint32_t{1} << c.bits) - 1;
  return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

// Red, green, blue and alpha of a direct pixel.
struct DirectLayout {
  Channel channels[4];
};

std::uint32_t ReadDirect(const std::uint8_t* p, std::uint16_t bits) {
  return bits == 16 ? std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8
                    : std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                          std::uint32_t{p[3]} << 24;
}

bool MakeLayout(const DibInfo& info, DibUse use, DirectLayout& layout) {
  std::uint32_t masks[4];
  if (info.compression == kDibRgb) {
    // Without bit fields: 5-5-5 and 8-8-8 with the top byte unused, except in icons.
    const bool wide = info.bitCount == 32;
    masks[0] = wide ? 0x00FF0000 : 0x7C00;
    masks[1] = wide ? 0x0000FF00 : 0x03E0;
    masks[2] = wide ? 0x000000FF : 0x001F;
    masks[3] = wide && use == DibUse::kIcon ? 0xFF000000 : 0;
  } else {
    std::copy(std::begin(info.masks), std::end(info.masks), masks);
  }
  for (int i = 0; i < 4; ++i)
    if (!MakeChannel(masks[i], layout.channels[i])) return false;
  return true;
}

bool ValidCompression(const DibInfo& info, DibUse use, bool topDown) {
  switch (info.compression) {
    case kDibRgb: return true;
    case kDibRle8: return info.bitCount == 8 && !topDown && use == DibUse::kBitmap;
    case kDibRle4: return info.bitCount == 4 && !topDown && use == DibUse::kBitmap;
    case kDibBitFields:
    case kDibAlphaBitFields: return !info.os2 && (info.bitCount == 16 || info.bitCount == 32);
    default: return false;
  }
}

// The colours an indexed bitmap stores, up to the 2^bits its pixels can name.
PictureError ReadColours(PictureBytes dib, const DibInfo& info, PixelBitmap& out, std::uint32_t& used) {
  used = static_cast<std::uint32_t>(std::min<std::uint64_t>(info.paletteEntries, out.colours.size()));
  CByteReader r(dib, info.paletteOffset);
  const std::uint8_t* p = r.Take(static_cast<std::size_t>(used) * info.paletteEntrySize);
  if (!p) return PictureError::kTruncated;
  for (std::uint32_t i = 0; i < used; ++i, p += info.paletteEntrySize) out.colours[i] = {p[2], p[1], p[0]};
  return PictureError::kNone;
}

// Direct pixels of every row into blue, green, red; with an alpha channel that is not 0
// everywhere (writers that do not use it leave it 0), laid on white.
void ConvertDirect(const std::uint8_t* bits, std::size_t srcStride, bool topDown, const DirectLayout& layout,
                   std::uint16_t bitCount, PixelBitmap& out, bool& usedAlpha) {
  const int step = bitCount / 8;
  auto sourceRow = [&](std::int32_t y) {
    return bits + static_cast<std::size_t>(topDown ? y : out.height - 1 - y) * srcStride;
  };
  bool alpha = false;
  if (layout.channels[3].bits)
    for (std::int32_t y = 0; y < out.height && !alpha; ++y)
      for (std::int32_t x = 0; x < out.width && !alpha; ++x)
        alpha = ChannelValue(ReadDirect(sourceRow(y) + x * step, bitCount), layout.channels[3]) != 0;
  for (std::int32_t y = 0; y < out.height; ++y) {
    const std::uint8_t* src = sourceRow(y);
    std::uint8_t* dst = out.bits.data() + static_cast<std::size_t>(y) * out.stride;
    for (std::int32_t x = 0; x < out.width; ++x, src += step, dst += 3) {
      const std::uint32_t px = ReadDirect(src, bitCount);
      const std::uint8_t a = alpha ? ChannelValue(px, layout.channels[3]) : 255;
      dst[0] = OverWhite(ChannelValue(px, layout.channels[2]), a);
      dst[1] = OverWhite(ChannelValue(px, layout.channels[1]), a);
      dst[2] = OverWhite(ChannelValue(px, layout.channels[0]), a);
    }
  }
  usedAlpha = alpha;
}

// The index of a white colour in the picture's table, adding one behind the stored colours when
// there is room; -1 when there is neither.
int WhiteIndex(PixelBitmap& out, std::uint32_t used) {
  for (std::uint32_t i = 0; i < used; ++i)
    if (out.colours[i] == kWhite) return static_cast<int>(i);
  if (used >= out.colours.size()) return -1;
  out.colours[used] = kWhite;
  return static_cast<int>(used);
}

// Paints the pixels that an icon's mask marks transparent white.
PictureError ApplyIconMask(PictureBytes dib, std::size_t maskAt, std::uint32_t used, const PictureLimits& limits,
                           PixelBitmap& out) {
  const std::size_t maskStride = (static_cast<std::size_t>(out.width) + 31) / 32 * 4;
  const std::size_t needed = maskStride * static_cast<std::size_t>(out.height - 1) + (out.width + 7u) / 8;
  if (maskAt > dib.size() || dib.size() - maskAt < needed) return PictureError::kTruncated;
  int white = out.bitsPerPixel <= 8 ? WhiteIndex(out, used) : 0;
  if (white < 0) {
    if (const PictureError e = ExpandToRgb(out, limits, out); e != PictureError::kNone) return e;
  }
  for (std::int32_t y = 0; y < out.height; ++y) {
    const std::uint8_t* mask = dib.data() + maskAt + static_cast<std::size_t>(out.height - 1 - y) * maskStride;
    std::uint8_t* row = out.bits.data() + static_cast<std::size_t>(y) * out.stride;
    for (std::int32_t x = 0; x < out.width; ++x) {
      if (!GetPixelIndex(mask, x, 1)) continue;
      if (out.bitsPerPixel <= 8)
        SetPixelIndex(row, x, out.bitsPerPixel, static_cast<std::uint8_t>(white));
      else
        std::memset(row + 3 * x, 255, 3);
    }
  }
  return PictureError::kNone;
}

}  // namespace

PictureError DecodeDib(PictureBytes dib, std::size_t bitsAt, DibUse use, const PictureLimits& limits,
                       PixelBitmap& out) {
  DibInfo info;
  if (const PictureError e = ReadDibInfo(dib, info); e != PictureError::kNone) return e;
  if (info.planes != 1) return PictureError::kDamaged;
  std::int64_t height = info.height;
  const bool topDown = height < 0;
  if (topDown) {
    if (use == DibUse::kIcon) return PictureError::kDamaged;
    height = -height;
  }
  if (use == DibUse::kIcon) height /= 2;
  const std::uint16_t bits = info.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return PictureError::kUnsupportedVariant;
  if (!ValidCompression(info, use, topDown)) return PictureError::kUnsupportedVariant;
  const std::uint16_t outBits = bits <= 8 ? bits : 24;
  if (const PictureError e = CheckPictureSize(info.width, height, outBits, limits); e != PictureError::kNone) return e;
  DirectLayout layout;
  if (bits > 8 && bits != 24 && !MakeLayout(info, use, layout)) return PictureError::kDamaged;

  PixelBitmap pic = MakePicture(info.width, static_cast<std::int32_t>(height), outBits);
  std::uint32_t used = 0;
  if (bits <= 8)
    if (const PictureError e = ReadColours(dib, info, pic, used); e != PictureError::kNone) return e;
  if (bitsAt == 0)
    bitsAt = static_cast<std::size_t>(
        std::min<std::uint64_t>(info.paletteOffset + std::uint64_t{info.paletteEntries} * info.paletteEntrySize,
                                dib.size() + 1));
  if (bitsAt < info.headerSize) return PictureError::kDamaged;
  if (bitsAt > dib.size()) return PictureError::kTruncated;

  bool usedAlpha = false;
  const std::size_t srcStride = (static_cast<std::size_t>(pic.width) * bits + 31) / 32 * 4;
  if (info.compression == kDibRle8 || info.compression == kDibRle4) {
    if (const PictureError e = DecodeDibRunLength(dib.subspan(bitsAt), pic); e != PictureError::kNone) return e;
  } else {
    const std::size_t rowBytes = (static_cast<std::size_t>(pic.width) * bits + 7) / 8;
    if (dib.size() - bitsAt < srcStride * static_cast<std::size_t>(pic.height - 1) + rowBytes)
      return PictureError::kTruncated;
    const std::uint8_t* src = dib.data() + bitsAt;
    if (bits > 8 && bits != 24) {
      ConvertDirect(src, srcStride, topDown, layout, bits, pic, usedAlpha);
    } else {
      const std::size_t copy = static_cast<std::size_t>(pic.stride);
      for (std::int32_t y = 0; y < pic.height; ++y) {
        std::uint8_t* row = pic.bits.data() + static_cast<std::size_t>(y) * pic.stride;
        std::memcpy(row, src + static_cast<std::size_t>(topDown ? y : pic.height - 1 - y) * srcStride, copy);
        ClearRowPadding(row, pic.width, bits);
      }
    }
  }
  if (use == DibUse::kIcon && !usedAlpha)
    if (const PictureError e = ApplyIconMask(dib, bitsAt + srcStride * static_cast<std::size_t>(pic.height), used,
                                             limits, pic);
        e != PictureError::kNone)
      return e;
  out = std::move(pic);
  return PictureError::kNone;
}

PictureError DecodeBmp(PictureBytes file, const PictureLimits& limits, PixelBitmap& out) {
  std::uint32_t bitsOffset = 0;
  if (!ReadBmpFileHeader(file, bitsOffset)) return PictureError::kTruncated;
  if (bitsOffset != 0 && bitsOffset < kBmpFileHeaderSize) return PictureError::kDamaged;
  return DecodeDib(file.subspan(kBmpFileHeaderSize), bitsOffset == 0 ? 0 : bitsOffset - kBmpFileHeaderSize,
                   DibUse::kBitmap, limits, out);
}

}  // namespace qel
