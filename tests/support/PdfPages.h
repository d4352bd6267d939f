#pragma once
// A printed PDF judged by poppler's tools: its page size (pdfinfo) and its pixels
// (pdftoppm, without anti-aliasing), compared dot for dot with a label's bitmap.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Geometry.h"
#include "label/Label.h"
#include "support/RunProgram.h"

namespace qeltest {

// A binary PBM read back, 1 = black.
struct Pbm {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bits;
  bool Dot(int x, int y) const { return bits[y * ((width + 7) / 8) + x / 8] & (0x80 >> (x % 8)); }
};

inline bool ReadPbm(const std::string& path, Pbm* out) {
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  f >> magic >> out->width >> out->height;
  f.get();
  if (magic != "P4" || out->width <= 0 || out->height <= 0) return false;
  out->bits.resize(static_cast<std::size_t>((out->width + 7) / 8) * out->height);
  f.read(reinterpret_cast<char*>(out->bits.data()), static_cast<std::streamsize>(out->bits.size()));
  return static_cast<bool>(f);
}

// The PDF's first page as pdftoppm draws it, without anti-aliasing, in black and white, on
// a raster of the size given: the resolution at which one dot is one pixel. (pdftoppm
// rounds a page size up, so a resolution alone can give an extra column of a rounding.)
inline bool Rasterise(const std::string& pdf, qel::Size pixels, const std::string& stem, Pbm* out) {
  if (qeltest::RunProgram({"pdftoppm", "-scale-to-x", std::to_string(pixels.cx), "-scale-to-y",
                           std::to_string(pixels.cy), "-mono", "-aa", "no", "-aaVector", "no", "-singlefile", pdf,
                           stem}) != 0)
    return false;
  return ReadPbm(stem + ".pbm", out);
}

// The page size in points as pdfinfo reports it.
inline bool PageSize(const std::string& pdf, const std::string& scratch, double* w, double* h) {
  if (qeltest::RunProgram({"pdfinfo", pdf}, scratch) != 0) return false;
  std::istringstream in(qeltest::ReadAll(scratch));
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Page size:", 0) == 0) return std::sscanf(line.c_str(), "Page size: %lf x %lf", w, h) == 2;
  return false;
}

inline ::testing::AssertionResult SameDots(const qel::LabelBitmap& dots, const Pbm& page) {
  if (page.width != dots.width || page.height != dots.height)
    return ::testing::AssertionFailure() << "page of " << page.width << " x " << page.height << " pixels for "
                                         << dots.width << " x " << dots.height << " dots";
  int wrong = 0;
  std::string first;
  for (int y = 0; y < dots.height; ++y)
    for (int x = 0; x < dots.width; ++x)
      if (dots.Dot(x, y) != page.Dot(x, y) && wrong++ == 0)
        first = "first at " + std::to_string(x) + "," + std::to_string(y);
  if (wrong) return ::testing::AssertionFailure() << wrong << " pixels differ, " << first;
  return ::testing::AssertionSuccess();
}

}  // namespace qeltest
