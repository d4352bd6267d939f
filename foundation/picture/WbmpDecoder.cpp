// Wireless bitmaps (WBMP type 0): a tiny header of variable-length numbers, then rows of one
// bit per pixel padded to whole bytes, 1 white and 0 black.
#include <cstring>

#include "foundation/picture/ByteReader.h"
#include "foundation/picture/PictureDecoders.h"
#include "foundation/picture/PixelRows.h"

namespace qel {

namespace {

constexpr int kMaxNumberBytes = 5;  // 35 bits: more than any size the kit takes

struct WbmpHeader {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::size_t bitsAt = 0;
};

// A number of seven bits a byte, most significant first, every byte but the last marked 0x80.
bool ReadNumber(CByteReader& r, std::uint64_t& value) {
  value = 0;
  for (int i = 0; i < kMaxNumberBytes; ++i) {
    const std::uint8_t b = r.U8();
    if (!r.Ok()) return false;
    value = value << 7 | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return false;
}

// kNone, kTruncated for a header cut short, kUnsupportedVariant for another type or extension
// headers, kDamaged for an overlong number.
PictureError ReadHeader(PictureBytes file, WbmpHeader& h) {
  CByteReader r(file);
  std::uint64_t type = 0;
  if (!ReadNumber(r, type)) return r.Ok() ? PictureError::kDamaged : PictureError::kTruncated;
  const std::uint8_t fixed = r.U8();
  if (!r.Ok()) return PictureError::kTruncated;
  if (type != 0 || fixed != 0) return PictureError::kUnsupportedVariant;
  if (!ReadNumber(r, h.width) || !ReadNumber(r, h.height))
    return r.Ok() ? PictureError::kDamaged : PictureError::kTruncated;
  h.bitsAt = r.Position();
  return PictureError::kNone;
}

std::uint64_t DataSize(const WbmpHeader& h) { return (h.width + 7) / 8 * h.height; }

}  // namespace

bool LooksLikeWbmp(PictureBytes file, bool exactLength) {
  WbmpHeader h;
  return ReadHeader(file, h) == PictureError::kNone && h.width > 0 && h.height > 0 &&
         (!exactLength || file.size() - h.bitsAt == DataSize(h));
}

PictureError DecodeWbmp(PictureBytes file, const PictureLimits& limits, PixelBitmap& out) {
  WbmpHeader h;
  if (const PictureError e = ReadHeader(file, h); e != PictureError::kNone) return e;
  if (h.width > limits.maxWidth) return PictureError::kTooWide;
  if (h.height > limits.maxHeight) return PictureError::kTooHigh;
  const auto width = static_cast<std::int32_t>(h.width), height = static_cast<std::int32_t>(h.height);
  if (const PictureError e = CheckPictureSize(width, height, 1, limits); e != PictureError::kNone) return e;
  if (file.size() - h.bitsAt < DataSize(h)) return PictureError::kTruncated;
  PixelBitmap pic = MakePicture(width, height, 1);
  pic.colours = {kBlack, kWhite};
  std::memcpy(pic.bits.data(), file.data() + h.bitsAt, pic.bits.size());
  for (std::int32_t y = 0; y < height; ++y) ClearRowPadding(pic.bits.data() + static_cast<std::size_t>(y) * pic.stride, width, 1);
  out = std::move(pic);
  return PictureError::kNone;
}

}  // namespace qel
