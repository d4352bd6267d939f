#pragma once
// Test helpers for 1-bit bitmaps as the engine draws them: 1 bit per dot, 1 = printed,
// most significant bit leftmost, rows padded to 16 bits.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace qeltest {

struct Bitmap1View {
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes per row
  const uint8_t* bits = nullptr;

  bool dot(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return (bits[y * stride + x / 8] >> (7 - x % 8)) & 1;
  }
};

inline int RowBytes16(int width) { return (width + 15) / 16 * 2; }

// "#" for printed dots, "." for blank, one line per row: easy to compare with a table.
inline std::string ToAscii(const Bitmap1View& bm) {
  std::string out;
  for (int y = 0; y < bm.height; ++y) {
    for (int x = 0; x < bm.width; ++x) out += bm.dot(x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

// Writes a binary PBM (P4), whose 1 also means black, so that a person or a tool can look.
inline bool WritePbm(const Bitmap1View& bm, const std::string& path) {
  std::ofstream f(path, std::ios::binary);
  f << "P4\n" << bm.width << ' ' << bm.height << '\n';
  const int pbmRow = (bm.width + 7) / 8;
  for (int y = 0; y < bm.height; ++y) f.write(reinterpret_cast<const char*>(bm.bits + y * bm.stride), pbmRow);
  return static_cast<bool>(f);
}

// Grey image (0 = black, 255 = white) with a quiet margin, scaled up, for barcode readers.
inline std::vector<uint8_t> ToGrey(const Bitmap1View& bm, int scale, int margin, int& outW, int& outH) {
  outW = (bm.width + 2 * margin) * scale;
  outH = (bm.height + 2 * margin) * scale;
  std::vector<uint8_t> img(static_cast<size_t>(outW) * outH, 255);
  for (int y = 0; y < bm.height; ++y)
    for (int x = 0; x < bm.width; ++x)
      if (bm.dot(x, y))
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx)
            img[static_cast<size_t>((y + margin) * scale + dy) * outW + (x + margin) * scale + dx] = 0;
  return img;
}

}  // namespace qeltest
