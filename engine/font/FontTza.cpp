#include "engine/font/FontTza.h"

#include <cstring>

#include "engine/font/FontBytes.h"

GofError FontTzaOpen(const void* data, std::size_t size, FontTzaView* view) {
  if (!data || !view) return kGofZeroOrNull;
  const auto* d = static_cast<const std::uint8_t*>(data);
  if (size < 36 || std::memcmp(d + 32, "Tovk", 4) != 0) return kGofFontNoGlyph;
  if (size < kTzaEntriesAt) return kGofFontDamaged;
  FontTzaView v{};
  v.font = d;
  v.size = size;
  for (int i = 0; i < 8; ++i) v.words[i] = plat::GetBe16(d + 16 + 2 * i);
  v.kind = plat::GetBe32(d + kTzaIndexAt);
  v.firstCode = plat::GetBe32(d + kTzaIndexAt + 4);
  v.count = plat::GetBe32(d + kTzaIndexAt + 12);
  if (v.kind > 1) return kGofFontDamaged;
  const std::uint64_t entryBytes = v.kind == 0 ? 4 : 6;
  if (!FontFits(kTzaEntriesAt, entryBytes * v.count, size)) return kGofFontDamaged;
  v.glyphsAt = kTzaEntriesAt + static_cast<std::size_t>(entryBytes * v.count);
  *view = v;
  return kGofOk;
}

bool FontTzaFind(const FontTzaView& v, std::uint32_t code, std::uint32_t* offset) {
  const std::uint8_t* entries = v.font + kTzaEntriesAt;
  std::uint32_t off = kTzaNoGlyph;
  if (v.kind == 0) {
    if (code < v.firstCode || code - v.firstCode >= v.count) return false;
    off = plat::GetBe32(entries + 4 * static_cast<std::size_t>(code - v.firstCode));
  } else {
    std::uint32_t lo = 0, hi = v.count;
    while (lo < hi) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      const std::uint16_t c = plat::GetBe16(entries + 6 * static_cast<std::size_t>(mid));
      if (c == code) {
        off = plat::GetBe32(entries + 6 * static_cast<std::size_t>(mid) + 2);
        break;
      }
      if (c < code) lo = mid + 1;
      else hi = mid;
    }
  }
  if (off == kTzaNoGlyph) return false;
  *offset = off;
  return true;
}

GofError FontTzaRead(const FontTzaView& v, std::uint32_t offset, FontTzaRecord* r) {
  const std::uint64_t at = static_cast<std::uint64_t>(v.glyphsAt) + offset;
  if (!FontFits(at, kTzaGlyphHeader, v.size)) return kGofFontDamaged;
  const std::uint8_t* p = v.font + at;
  FontTzaRecord g{};
  g.width = plat::GetBe16(p + 4);
  g.height = plat::GetBe16(p + 6);
  g.xOffset = static_cast<std::int16_t>(plat::GetBe16(p + 8));
  g.yOffset = static_cast<std::int16_t>(plat::GetBe16(p + 10));
  g.advance = plat::GetBe16(p + 12);
  g.stride = plat::GetBe16(p + 14);
  if (static_cast<std::uint32_t>(g.stride) * 8 < g.width) return kGofFontDamaged;
  if (!FontFits(at + kTzaGlyphHeader, static_cast<std::uint64_t>(g.stride) * g.height, v.size))
    return kGofFontDamaged;
  g.record = p;
  g.bits = p + kTzaGlyphHeader;
  *r = g;
  return kGofOk;
}
