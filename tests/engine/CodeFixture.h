#pragma once
// Barcode tests: a running engine with the fixture font as the barcode text font, a
// canvas to draw into and a request builder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "GrFixture.h"
#include "engine/code/CodeMgr.h"
#include "engine/code/CodeText.h"
#include "engine/font/FontRegistry.h"
#include "support/BarcodeReader.h"
#include "support/FixtureFonts.h"
#include "support/TempDir.h"

namespace codetest {

class CodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = std::make_unique<enginetest::RunningEngine>(dir_.str());
    // The digits of the barcode text in both text fonts.
    font20499_ = qeltest::BuildPixelFont(Spec(kCodeTextFont));
    font21531_ = qeltest::BuildPixelFont(Spec(21531));
    ASSERT_EQ(FontRegister(0, 0, nullptr, font20499_.data(), font20499_.size()), kGofOk);
    ASSERT_EQ(FontRegister(0, 0, nullptr, font21531_.data(), font21531_.size()), kGofOk);
  }
  void TearDown() override { engine_.reset(); }

  static qeltest::PixelFontSpec Spec(std::uint16_t number) {
    qeltest::PixelFontSpec s = qeltest::DigitLetterSpec();
    s.number = number;
    return s;
  }

  // A request for data of a type, drawn into a canvas of w x h.
  CodeRequest Request(std::uint16_t type, const std::string& data, int m, int h,
                      std::uint32_t flags = 0) {
    buffer_.assign(data.begin(), data.end());
    buffer_.resize(data.size() + 8, '\0');
    CodeRequest r{};
    r.data = buffer_.data();
    r.type = type;
    r.moduleWidth = static_cast<std::uint16_t>(m);
    r.barHeight = static_cast<std::uint16_t>(h);
    r.flags = flags;
    return r;
  }

  // Measures, anchors the symbol at (x, y) of the canvas turned by orientation, draws.
  std::uint16_t MeasureAndDraw(grtest::Canvas& canvas, CodeRequest& r, int orientation,
                               int x = 0, int y = 0) {
    r.orientation = static_cast<std::int16_t>(orientation);
    r.gc = &canvas.gc;
    std::uint16_t err = CodeMeasure(&r);
    if (err != 0) return err;
    const int w = r.width, h = r.height;
    if (orientation & 1)
      r.rect = grtest::R(x, y, x + h, y + w);
    else
      r.rect = grtest::R(x, y, x + w, y + h);
    return CodeDraw(&r);
  }

  std::string Data() const { return std::string(buffer_.data()); }

  qeltest::TempDir dir_;
  std::unique_ptr<enginetest::RunningEngine> engine_;
  qeltest::Bytes font20499_, font21531_;
  std::vector<char> buffer_;
};

// Size of a canvas that holds a symbol of w x h in every orientation.
inline int Side(int w, int h) { return std::max(w, h) + 8; }

}  // namespace codetest

namespace codetest {

// Dots of row y from x0 to x1 as '#' and '.'.
inline std::string Row(const qeltest::Bitmap1View& v, int y, int x0, int x1) {
  std::string s;
  for (int x = x0; x < x1; ++x) s += v.dot(x, y) ? '#' : '.';
  return s;
}

// Element widths (bar first) as a module row.
inline std::string FromWidths(const std::string& widths) {
  std::string s;
  bool bar = true;
  for (char w : widths) {
    s.append(static_cast<std::size_t>(w - '0'), bar ? '#' : '.');
    bar = !bar;
  }
  return s;
}

inline bool Blank(const qeltest::Bitmap1View& v) {
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x)
      if (v.dot(x, y)) return false;
  return true;
}

}  // namespace codetest
