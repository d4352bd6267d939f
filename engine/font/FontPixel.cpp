#include "engine/font/FontPixel.h"

#include <cstring>
#include <new>

#include "engine/font/FontBytes.h"
#include "engine/mem/Mem.h"

namespace {

// Where each part of the file lies, found and checked before anything is copied.
struct PixelLayout {
  std::uint32_t n = 0;
  std::uint64_t bitsAt = 0, bitsLen = 0;
  std::uint64_t posAt = 0;
  std::uint64_t kernAt = 0, cellAt = 0;
  bool hasPos = false, hasKern = false, hasCell = false;
  std::uint64_t vecPosAt = 0, vecPosWidth = 0, vecDataAt = 0, vecBytes = 0;
  bool hasVec = false;
  std::uint64_t wordAt = 0, classAt = 0;
  bool hasWord = false, hasClass = false;
};

std::size_t Align4(std::size_t v) { return (v + 3) & ~static_cast<std::size_t>(3); }

GofError Locate(const std::uint8_t* d, std::size_t size, const GofFontHeader& h, PixelLayout* L) {
  const std::uint16_t flags = h.flags, first = h.first, last = h.last;
  if (last < first) return kGofFontDamaged;
  L->n = static_cast<std::uint32_t>(last - first) + 2;
  const std::uint32_t n = L->n;
  const std::uint64_t rows = h.rows, rowBytes = h.rowBytes;
  const std::uint32_t off[4] = {h.pixelOffset, h.posOffset, h.kerningOffset, h.cellOffset};
  if (off[0]) {
    L->bitsAt = off[0];
    L->bitsLen = rows * rowBytes;
    if (!FontFits(L->bitsAt, L->bitsLen, size)) return kGofFontDamaged;
  }
  std::uint64_t end = kFontHeaderBytes + L->bitsLen;
  if (off[1]) {
    L->hasPos = true;
    L->posAt = off[1];
    if (!FontFits(L->posAt, 2ull * (n + 1), size)) return kGofFontDamaged;
    end = L->posAt + 2ull * (n + 1);
  }
  if (off[2]) {
    L->hasKern = true;
    L->kernAt = off[2];
    if (!FontFits(L->kernAt, n, size)) return kGofFontDamaged;
    end = L->kernAt + n;
  }
  if (off[3]) {
    L->hasCell = true;
    L->cellAt = off[3];
    if (!FontFits(L->cellAt, n, size)) return kGofFontDamaged;
    end = L->cellAt + n;
  }
  // The optional parts follow one another without offsets of their own.
  if (flags & kFontFlagVectors) {
    L->hasVec = true;
    L->vecPosAt = end;
    L->vecPosWidth = (flags & kFontFlagVecPos32) ? 4 : 2;
    if (!FontFits(end, L->vecPosWidth * (n + 1), size)) return kGofFontDamaged;
    const std::uint8_t* lastPos = d + end + L->vecPosWidth * n;
    std::uint64_t units = L->vecPosWidth == 4 ? plat::GetBe32(lastPos) : plat::GetBe16(lastPos);
    L->vecBytes = units * ((flags & kFontFlagVec16) ? 2 : 1);
    L->vecDataAt = end + L->vecPosWidth * (n + 1);
    if (L->vecBytes > 0xFFFFFFFFull || !FontFits(L->vecDataAt, L->vecBytes, size))
      return kGofFontDamaged;
    end = L->vecDataAt + L->vecBytes;
  }
  if (flags & kFontFlagWordTables) {
    L->hasWord = true;
    L->wordAt = end;
    if (!FontFits(end, 4ull * n, size)) return kGofFontDamaged;
    end += 4ull * n;
  }
  if (flags & kFontFlagClasses) {
    L->hasClass = true;
    L->classAt = end;
    if (!FontFits(end, n, size)) return kGofFontDamaged;
  }
  return kGofOk;
}

// Positions must rise and stay inside the bitmap; vector positions inside the vector data.
GofError CheckPositions(const FontPixel& f) {
  const std::uint32_t columns = f.bits ? f.header.rowBytes * 8u : 0xFFFFu;
  if (f.pos)
    for (std::uint32_t k = 0; k <= f.n; ++k)
      if ((k && f.pos[k] < f.pos[k - 1]) || f.pos[k] > columns) return kGofFontDamaged;
  if (f.vecPos) {
    const std::uint32_t unit = (f.header.flags & kFontFlagVec16) ? 2 : 1;
    for (std::uint32_t k = 0; k <= f.n; ++k)
      if ((k && f.vecPos[k] < f.vecPos[k - 1]) ||
          static_cast<std::uint64_t>(f.vecPos[k]) * unit > f.vecBytes)
        return kGofFontDamaged;
  }
  return kGofOk;
}

}  // namespace

GofError FontConvert(const void* data, std::size_t size, FontPixel** out) {
  if (!data || !out) return kGofZeroOrNull;
  const auto* d = static_cast<const std::uint8_t*>(data);
  GofFontHeader header{};
  if (GofError err = FontReadHeader(d, size, &header)) return err;
  PixelLayout L;
  if (GofError err = Locate(d, size, header, &L)) return err;
  const std::uint32_t n = L.n;

  // The copy holds every part the header names, the class bytes included.
  std::size_t total = Align4(sizeof(FontPixel));
  const std::size_t bitsAt = total;
  total = Align4(total + L.bitsLen);
  const std::size_t posAt = total;
  if (L.hasPos) total = Align4(total + 2u * (n + 1));
  const std::size_t kernAt = total;
  if (L.hasKern) total = Align4(total + n);
  const std::size_t cellAt = total;
  if (L.hasCell) total = Align4(total + n);
  const std::size_t vecPosAt = total;
  if (L.hasVec) total = Align4(total + 4u * (n + 1));
  const std::size_t vecDataAt = total;
  if (L.hasVec) total = Align4(total + L.vecBytes);
  const std::size_t wordAt = total;
  if (L.hasWord) total = Align4(total + 4u * n);
  const std::size_t classAt = total;
  if (L.hasClass) total += n;

  void* block = nullptr;
  if (MemCalloc(0, total, &block) != kGofOk || !block) return kGofOutOfMemory;
  auto* base = static_cast<std::uint8_t*>(block);
  auto* f = new (block) FontPixel{};
  f->bytes = total;
  f->n = n;
  f->header = header;
  if (L.bitsLen) {
    std::memcpy(base + bitsAt, d + L.bitsAt, L.bitsLen);
    f->bits = base + bitsAt;
  }
  if (L.hasPos) {
    auto* pos = reinterpret_cast<std::uint16_t*>(base + posAt);
    for (std::uint32_t k = 0; k <= n; ++k) pos[k] = plat::GetBe16(d + L.posAt + 2 * k);
    f->pos = pos;
  }
  if (L.hasKern) {
    std::memcpy(base + kernAt, d + L.kernAt, n);
    f->kerning = base + kernAt;
  }
  if (L.hasCell) {
    std::memcpy(base + cellAt, d + L.cellAt, n);
    f->cell = base + cellAt;
  }
  if (L.hasVec) {
    auto* vp = reinterpret_cast<std::uint32_t*>(base + vecPosAt);
    for (std::uint32_t k = 0; k <= n; ++k) {
      const std::uint8_t* p = d + L.vecPosAt + L.vecPosWidth * k;
      vp[k] = L.vecPosWidth == 4 ? plat::GetBe32(p) : plat::GetBe16(p);
    }
    f->vecPos = vp;
    std::memcpy(base + vecDataAt, d + L.vecDataAt, L.vecBytes);
    f->vecData = base + vecDataAt;
    f->vecBytes = static_cast<std::uint32_t>(L.vecBytes);
  }
  if (L.hasWord) {
    auto* w = reinterpret_cast<std::int16_t*>(base + wordAt);
    for (std::uint32_t k = 0; k < 2 * n; ++k)
      w[k] = static_cast<std::int16_t>(plat::GetBe16(d + L.wordAt + 2 * k));
    f->wordKerning = w;
    f->wordCell = w + n;
  }
  if (L.hasClass) {
    std::memcpy(base + classAt, d + L.classAt, n);
    f->classes = base + classAt;
  }
  if (GofError err = CheckPositions(*f)) {
    FontPixelFree(f);
    return err;
  }
  *out = f;
  return kGofOk;
}

void FontPixelFree(FontPixel* font) {
  if (!font) return;
  font->~FontPixel();
  MemFree(0, font);
}
