#pragma once
// Small test pictures, written as netpbm files and turned into every picture format by netpbm
// and ImageMagick at test time, and reading a kit picture back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/PixelBitmap.h"
#include "foundation/picture/PixelRows.h"
#include "platform/File.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace picturetest {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline std::ostream& operator<<(std::ostream& o, const Rgb& c) {
  return o << '(' << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << ')';
}

struct Image {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // rows top first
  Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// 13 × 7 pixels of 12 colours, no two neighbours alike, so that a pixel in the wrong place,
// a swapped channel or a row in the wrong order shows.
inline Image Colours() {
  static const Rgb kTable[] = {{0, 0, 0},     {255, 255, 255}, {255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0},
                               {0, 255, 255}, {255, 0, 255},   {128, 64, 32}, {32, 128, 64}, {64, 32, 128}, {200, 200, 200}};
  Image im{13, 7, {}};
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) im.pixels.push_back(kTable[(x * 5 + y * 7 + (x * y) % 3) % 12]);
  return im;
}

// 16 × 5 greys, each column a step of 17 and each row shifted by one column.
inline Image Greys() {
  Image im{16, 5, {}};
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const auto v = static_cast<std::uint8_t>(((x + y) % 16) * 17);
      im.pixels.push_back({v, v, v});
    }
  return im;
}

// 24 × 16 smooth colours, for the lossy format.
inline Image Smooth() {
  Image im{24, 16, {}};
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x)
      im.pixels.push_back({static_cast<std::uint8_t>(20 + x * 9), static_cast<std::uint8_t>(30 + y * 12), 128});
  return im;
}

// 21 × 9 black and white, a width that fills no byte.
inline Image Mono() {
  Image im{21, 9, {}};
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const bool black = (x + 2 * y) % 5 == 0 || x == y;
      im.pixels.push_back(black ? Rgb{0, 0, 0} : Rgb{255, 255, 255});
    }
  return im;
}

// Writes the picture as PPM (P6), PGM (P5, the red channel) or PBM (P4, black where red is 0).
enum class Pnm { kPpm, kPgm, kPbm };

inline bool WritePnm(const Image& im, Pnm kind, const std::string& path) {
  std::ofstream f(path, std::ios::binary);
  const char* magic = kind == Pnm::kPpm ? "P6" : kind == Pnm::kPgm ? "P5" : "P4";
  f << magic << '\n' << im.width << ' ' << im.height << '\n';
  if (kind != Pnm::kPbm) f << "255\n";
  for (int y = 0; y < im.height; ++y) {
    std::vector<std::uint8_t> bits((im.width + 7) / 8, 0);
    for (int x = 0; x < im.width; ++x) {
      const Rgb c = im.at(x, y);
      if (kind == Pnm::kPpm) f << c.r << c.g << c.b;
      if (kind == Pnm::kPgm) f << c.r;
      if (kind == Pnm::kPbm && c.r == 0) bits[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    if (kind == Pnm::kPbm) f.write(reinterpret_cast<const char*>(bits.data()), static_cast<std::streamsize>(bits.size()));
  }
  return static_cast<bool>(f);
}

// Runs a converter on the picture. In args "{in}" stands for the netpbm file and "{out}" for
// the result; without them the program reads standard input and writes standard output.
// The result's path, empty when the converter failed.
inline std::string Convert(const qeltest::TempDir& dir, const Image& im, Pnm kind, std::vector<std::string> args,
                           const std::string& name) {
  const std::string in = dir.file(name + ".pnm");
  const std::string out = dir.file(name);
  if (!WritePnm(im, kind, in)) return {};
  qeltest::ProgramFiles files{in, out, dir.file(name + ".err")};
  for (std::string& a : args) {
    if (a == "{in}") {
      a = in;
      files.in = "/dev/null";
    }
    if (const std::size_t at = a.find("{out}"); at != std::string::npos) {
      a.replace(at, 5, out);
      files.out = dir.file(name + ".stdout");
    }
  }
  return qeltest::RunProgram(args, files) == 0 ? out : std::string{};
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::string s;
  plat::ReadWholeFile(path, s);
  return {s.begin(), s.end()};
}

// The colour of a pixel of a kit picture.
inline Rgb PixelOf(const qel::PixelBitmap& p, int x, int y) {
  const std::uint8_t* row = p.bits.data() + static_cast<std::size_t>(y) * p.stride;
  if (p.bitsPerPixel == 24) return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
  const qel::PaletteColour& c = p.colours.at(qel::GetPixelIndex(row, x, p.bitsPerPixel));
  return {c.red, c.green, c.blue};
}

// The largest difference of one channel between the picture and the image.
inline int MaxDifference(const qel::PixelBitmap& p, const Image& im) {
  int worst = 0;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const Rgb a = PixelOf(p, x, y), b = im.at(x, y);
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  return worst;
}

}  // namespace picturetest
