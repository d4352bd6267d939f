#include "foundation/picture/DibHeader.h"

#include "foundation/picture/ByteReader.h"

namespace qel {

namespace {

constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kV2HeaderSize = 52;  // adds the red, green and blue masks
constexpr std::uint32_t kV3HeaderSize = 56;  // adds the alpha mask
constexpr std::uint32_t kV4HeaderSize = 108;
constexpr std::uint32_t kV5HeaderSize = 124;
constexpr std::uint32_t kOs2MinSize = 16;
constexpr std::uint32_t kOs2MaxSize = 64;
constexpr std::uint32_t kMaxHeaderSize = 0x10000;  // later versions may grow; none this large

bool Windows(std::uint32_t size) {
  return size == kInfoHeaderSize || size == kV2HeaderSize || size == kV3HeaderSize || size == kV4HeaderSize ||
         size == kV5HeaderSize || size > kV5HeaderSize;
}

}  // namespace

PictureError ReadDibInfo(std::span<const std::uint8_t> dib, DibInfo& info) {
  CByteReader r(dib);
  info = DibInfo{};
  info.headerSize = r.U32le();
  if (!r.Ok()) return PictureError::kTruncated;
  if (info.headerSize > kMaxHeaderSize) return PictureError::kDamaged;
  const bool known = info.headerSize == kCoreHeaderSize || Windows(info.headerSize) ||
                     (info.headerSize >= kOs2MinSize && info.headerSize <= kOs2MaxSize);
  if (!known) return PictureError::kDamaged;
  if (info.headerSize > dib.size()) return PictureError::kTruncated;
  if (info.headerSize == kCoreHeaderSize) {
    info.core = true;
    info.width = r.U16le();
    info.height = r.U16le();
    info.planes = r.U16le();
    info.bitCount = r.U16le();
    info.paletteEntrySize = 3;
  } else {
    info.os2 = !Windows(info.headerSize);
    // An OS/2 2.x header may stop after any field; what it leaves out counts as 0.
    CByteReader h(dib.first(info.headerSize), 4);
    info.width = h.S32le();
    info.height = h.S32le();
    info.planes = h.U16le();
    info.bitCount = h.U16le();
    if (h.Remaining() >= 4) info.compression = h.U32le();
    if (h.Remaining() >= 16) {
      h.Skip(12);  // image size, resolution
      info.colourUsed = h.U32le();
    }
    if (!info.os2 && info.headerSize >= kV2HeaderSize) {
      h.Seek(kInfoHeaderSize);
      for (int i = 0; i < 3; ++i) info.masks[i] = h.U32le();
      if (info.headerSize >= kV3HeaderSize) info.masks[3] = h.U32le();
    }
  }
  info.paletteOffset = info.headerSize;
  // Behind a plain 40-byte header the masks follow the header, before the colours.
  if (info.headerSize == kInfoHeaderSize &&
      (info.compression == kDibBitFields || info.compression == kDibAlphaBitFields)) {
    const int count = info.compression == kDibAlphaBitFields ? 4 : 3;
    CByteReader m(dib, kInfoHeaderSize);
    for (int i = 0; i < count; ++i) info.masks[i] = m.U32le();
    if (!m.Ok()) return PictureError::kTruncated;
    info.paletteOffset += 4 * count;
  }
  if (info.colourUsed != 0)
    info.paletteEntries = info.colourUsed;
  else if (info.bitCount <= 8)
    info.paletteEntries = std::uint32_t{1} << info.bitCount;
  return PictureError::kNone;
}

bool ReadBmpFileHeader(std::span<const std::uint8_t> file, std::uint32_t& bitsOffset) {
  if (file.size() < kBmpFileHeaderSize || file[0] != 'B' || file[1] != 'M') return false;
  CByteReader r(file, 10);
  bitsOffset = r.U32le();
  return r.Ok();
}

}  // namespace qel
