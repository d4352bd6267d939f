#pragma once
// Barcode fields of a label context: a running engine with the barcode text font, one
// label and helpers that make a kind-6 field and read its symbol back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LayFixture.h"
#include "engine/code/CodeField.h"
#include "engine/code/CodeMgr.h"
#include "engine/code/CodeText.h"
#include "engine/font/FontRegistry.h"
#include "support/BarcodeReader.h"
#include "support/FixtureFonts.h"

namespace codefieldtest {

using laytest::R;

struct Code {
  std::uint16_t type = kCodeEan13;
  std::string data;
  int module = 2;
  int height = 40;
  std::uint32_t flags = 0;
  int ratio = 0;
};

inline LayCodeData CodeData(const Code& c) {
  LayCodeData d{};
  d.data = c.data.c_str();
  d.type = c.type;
  d.moduleWidth = static_cast<std::uint16_t>(c.module);
  d.barHeight = static_cast<std::uint16_t>(c.height);
  d.ratio = static_cast<std::uint16_t>(c.ratio);
  d.flags = c.flags;
  d.dataLength = static_cast<std::uint16_t>(c.data.size());
  return d;
}

class CodeFieldTest : public laytest::LabelTest {
 protected:
  void SetUp() override {
    laytest::LabelTest::SetUp();
    qeltest::PixelFontSpec s = qeltest::DigitLetterSpec();
    s.number = kCodeTextFont;
    font_ = qeltest::BuildPixelFont(s);
    ASSERT_EQ(FontRegister(0, 0, nullptr, font_.data(), font_.size()), kGofOk);
  }

  // A barcode field over r with the code data set.
  LayField* CodeField(GofRect r, const Code& c, std::uint32_t attr = 0) {
    LayField* f = Field(kLayCode, r, attr);
    const LayCodeData d = CodeData(c);
    EXPECT_EQ(LayFieldSetData(f, nullptr, 0, &d, nullptr), kGofOk);
    return f;
  }

  // The symbol's size as the code manager measures it on its own.
  static void Measure(const Code& c, int* w, int* h) {
    std::string data = c.data;
    CodeRequest r{};
    r.data = data.data();
    r.type = c.type;
    r.moduleWidth = static_cast<std::uint16_t>(c.module);
    r.barHeight = static_cast<std::uint16_t>(c.height);
    r.ratio = static_cast<std::uint16_t>(c.ratio);
    r.flags = c.flags;
    ASSERT_EQ(CodeMeasure(&r), 0) << c.data;
    *w = r.width;
    *h = r.height;
  }

  static const LayCodeData* Content(const LayField* f) {
    return static_cast<const LayCodeData*>(f->content.address);
  }

  // The smallest rectangle around the printed dots; (0, 0, 0, 0) when there are none.
  GofRect Ink() const {
    const auto v = View();
    int x0 = v.width, y0 = v.height, x1 = 0, y1 = 0;
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x)
        if (v.dot(x, y)) {
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        }
    return x1 ? R(x0, y0, x1, y1) : R(0, 0, 0, 0);
  }

  qeltest::Bytes font_;
};

inline std::string Str(const GofRect& r) {
  return "(" + std::to_string(r.x0) + "," + std::to_string(r.y0) + "," + std::to_string(r.x1) + "," +
         std::to_string(r.y1) + ")";
}

inline bool Inside(const GofRect& in, const GofRect& out) {
  return in.x0 >= out.x0 && in.y0 >= out.y0 && in.x1 <= out.x1 && in.y1 <= out.y1;
}

}  // namespace codefieldtest
