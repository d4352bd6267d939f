#include "engine/font/FontHeader.h"

#include <cstring>

#include "platform/ByteOrder.h"

GofError FontReadHeader(const void* data, std::size_t size, GofFontHeader* header) {
  if (!data || !header) return kGofZeroOrNull;
  if (size < kFontHeaderBytes) return kGofFontDamaged;
  const auto* d = static_cast<const std::uint8_t*>(data);
  GofFontHeader h{};
  std::memcpy(h.name, d, kFontNameBytes);
  std::size_t at = kFontNameBytes;
  auto u16 = [&] {
    const std::uint16_t v = plat::GetBe16(d + at);
    at += 2;
    return v;
  };
  auto u32 = [&] {
    const std::uint32_t v = plat::GetBe32(d + at);
    at += 4;
    return v;
  };
  h.number = u16();
  h.flags = u16();
  h.first = u16();
  h.last = u16();
  h.widest = u16();
  h.cellWidth = u16();
  h.cellHeight = u16();
  h.top = u16();
  h.ascent = u16();
  h.half = u16();
  h.descent = u16();
  h.bottom = u16();
  h.bitsAbove = u16();
  h.style = u16();
  h.italicLeft = u16();
  h.italicRight = u16();
  h.bold = u16();
  h.underline = u16();
  h.lightMask = u16();
  h.italicMask = u16();
  h.rows = u16();
  h.rowBytes = u16();
  h.pixelOffset = u32();
  h.posOffset = u32();
  h.kerningOffset = u32();
  h.cellOffset = u32();
  *header = h;
  return kGofOk;
}
