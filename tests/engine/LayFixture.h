#pragma once
// A running engine with one label context, and helpers to draw fields into it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/lay/Lay.h"
#include "support/Bitmap1.h"
#include "support/TempDir.h"

namespace laytest {

inline GofRect R(int x0, int y0, int x1, int y1) {
  return GofRect{static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0), static_cast<std::int16_t>(x1),
                 static_cast<std::int16_t>(y1)};
}

// An empty character-size table for labels that need none.
inline const std::uint8_t kNoSizes[1] = {0};

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override { engine_ = std::make_unique<enginetest::RunningEngine>(dir_.str()); }
  void TearDown() override {
    if (label_) {
      EXPECT_EQ(LayDelete(label_), kGofOk);
    }
    engine_.reset();
  }

  LayLabel* Label(int w, int h) {
    LayCreateRequest req{};
    req.rect = R(0, 0, w, h);
    req.zgr = kNoSizes;
    EXPECT_EQ(LayCreate(&req, &label_), kGofOk);
    w_ = w, h_ = h;
    return label_;
  }

  LayField* Field(int kind, GofRect r, std::uint32_t attr = 0, int size = 1, int font = 0) {
    LayFieldRequest fr{label_, static_cast<std::uint16_t>(kind), static_cast<std::uint16_t>(size),
                       static_cast<std::uint16_t>(font), r, attr, 0};
    LayField* f = nullptr;
    EXPECT_EQ(LayFieldCreate(&fr, &f), kGofOk);
    return f;
  }

  GofError Draw(LayField* f) {
    LayFieldInvalidate(f);
    return LayFieldDraw(f);
  }

  qeltest::Bitmap1View View() const {
    return qeltest::Bitmap1View{w_, h_, LayGetStride(label_), LayGetBitmap(label_)};
  }
  std::string Ascii() const { return qeltest::ToAscii(View()); }
  int Dots() const {
    int n = 0;
    const auto v = View();
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x) n += v.dot(x, y);
    return n;
  }

  // Rows of ASCII art joined by newlines.
  static std::string Art(std::initializer_list<const char*> rows) {
    std::string s;
    for (const char* r : rows) (s += r) += '\n';
    return s;
  }

  qeltest::TempDir dir_;
  std::unique_ptr<enginetest::RunningEngine> engine_;
  LayLabel* label_ = nullptr;
  int w_ = 0, h_ = 0;
};

// Big-endian words as RGN or ICON bytes.
inline std::vector<std::uint8_t> Be(std::initializer_list<int> words) {
  std::vector<std::uint8_t> b;
  for (int w : words) {
    b.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
    b.push_back(static_cast<std::uint8_t>(w & 0xFF));
  }
  return b;
}

}  // namespace laytest
