#pragma once
// Windows bitmap files made byte by byte for tests: the file header, an information header of
// the size asked (40, or 108 and 124 for the V4 and V5 forms, their extra fields 0), the colour
// table and the pixel bytes as given.
#include <cstdint>
#include <vector>

namespace qeltest {

using Bytes = std::vector<std::uint8_t>;

inline void PutLe16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutLe32(Bytes& b, std::uint32_t v) {
  PutLe16(b, v & 0xFFFF);
  PutLe16(b, v >> 16);
}

struct BmpFields {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t colourUsed = 0;
  Bytes colours;  // blue, green, red, 0 per colour
  Bytes pixels;
  std::uint32_t headerSize = 40;
};

inline Bytes BmpFile(const BmpFields& s) {
  Bytes b = {'B', 'M'};
  const std::uint32_t offset = 14 + s.headerSize + static_cast<std::uint32_t>(s.colours.size());
  PutLe32(b, offset + static_cast<std::uint32_t>(s.pixels.size()));
  PutLe32(b, 0);
  PutLe32(b, offset);
  PutLe32(b, s.headerSize);
  PutLe32(b, static_cast<std::uint32_t>(s.width));
  PutLe32(b, static_cast<std::uint32_t>(s.height));
  PutLe16(b, 1);
  PutLe16(b, s.bits);
  PutLe32(b, s.compression);
  for (int i = 0; i < 3; ++i) PutLe32(b, 0);  // image size, resolution
  PutLe32(b, s.colourUsed);
  PutLe32(b, 0);
  b.resize(14 + s.headerSize, 0);
  b.insert(b.end(), s.colours.begin(), s.colours.end());
  b.insert(b.end(), s.pixels.begin(), s.pixels.end());
  return b;
}

}  // namespace qeltest
