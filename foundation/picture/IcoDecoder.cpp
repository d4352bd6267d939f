// Windows icons and cursors: the largest image of the file (the deepest among equals), as a
// bitmap with its transparency mask or as an embedded PNG. Transparent parts become white.
#include "foundation/picture/ByteReader.h"
#include "foundation/picture/PictureDecoders.h"
#include "foundation/picture/PictureFormat.h"

namespace qel {

namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;

struct IconEntry {
  std::uint32_t area = 0;  // pixels as the directory says (0 stands for 256)
  std::uint32_t depth = 0;
  std::uint32_t size = 0;
  std::uint32_t offset = 0;
};

IconEntry ReadEntry(CByteReader& r) {
  IconEntry e;
  const std::uint32_t w = r.U8(), h = r.U8();
  const std::uint32_t colours = r.U8();
  r.Skip(1);
  r.Skip(2);  // planes (hot spot x of a cursor)
  e.depth = r.U16le();
  e.size = r.U32le();
  e.offset = r.U32le();
  e.area = (w ? w : 256) * (h ? h : 256);
  if (e.depth == 0) e.depth = colours > 16 ? 8 : colours > 2 ? 4 : 1;
  return e;
}

std::size_t DirectoryEnd(std::uint16_t count) { return kDirectorySize + kEntrySize * count; }

}  // namespace

bool IconDirectoryFits(PictureBytes file) {
  CByteReader r(file, 4);
  const std::uint16_t count = r.U16le();
  if (!r.Ok() || count == 0 || file.size() < DirectoryEnd(count)) return false;
  for (std::uint16_t i = 0; i < count; ++i) {
    const IconEntry e = ReadEntry(r);
    if (e.offset < DirectoryEnd(count) || e.offset > file.size() || file.size() - e.offset < e.size) return false;
  }
  return true;
}

PictureError DecodeIco(PictureBytes file, const PictureLimits& limits, PixelBitmap& out) {
  CByteReader r(file);
  const std::uint16_t reserved = r.U16le();
  const std::uint16_t type = r.U16le();
  const std::uint16_t count = r.U16le();
  if (!r.Ok()) return PictureError::kTruncated;
  if (reserved != 0 || (type != 1 && type != 2) || count == 0) return PictureError::kDamaged;
  if (file.size() < DirectoryEnd(count)) return PictureError::kTruncated;
  IconEntry best;
  for (std::uint16_t i = 0; i < count; ++i) {
    const IconEntry e = ReadEntry(r);
    if (i == 0 || e.area > best.area || (e.area == best.area && e.depth > best.depth)) best = e;
  }
  if (best.offset < DirectoryEnd(count)) return PictureError::kDamaged;
  if (best.offset > file.size() || file.size() - best.offset < best.size) return PictureError::kTruncated;
  const PictureBytes image = file.subspan(best.offset, best.size);
  if (StartsWithPngSignature(image)) return DecodePng(image, limits, out);
  return DecodeDib(image, 0, DibUse::kIcon, limits, out);
}

}  // namespace qel
