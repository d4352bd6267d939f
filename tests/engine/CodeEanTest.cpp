#include <gtest/gtest.h>

#include "CodeFixture.h"
#include "engine/code/CodeEan.h"

namespace {

using codetest::CodeTest;
using grtest::Canvas;

class CodeEanTest : public CodeTest {};

TEST_F(CodeEanTest, ReaderDecodesEan13AndEan8InEveryOrientationAndModuleWidth) {
  struct Case {
    std::uint16_t type;
    const char* data;
    const char* format;
  };
  const Case cases[] = {{kCodeEan13, "4006381333931", "EAN-13"}, {kCodeEan8, "96385074", "EAN-8"}};
  for (const Case& c : cases)
    for (int m = 1; m <= 4; ++m)
      for (int o = 0; o < 4; ++o) {
        for (std::uint32_t flags : {0u, kCodeFlagText | kCodeFlagNoTestBar}) {
          CodeRequest r = Request(c.type, c.data, m, 30 * m, flags);
          CodeMeasure(&r);
          const int side = codetest::Side(r.width, r.height);
          Canvas canvas(side, side);
          ASSERT_EQ(MeasureAndDraw(canvas, r, o, 4, 4), 0);
          const qeltest::Decoded d = qeltest::DecodeBitmap(canvas.View());
          EXPECT_TRUE(d.ok) << c.data << " m=" << m << " o=" << o << " flags=" << flags;
          EXPECT_EQ(d.text, c.data) << " m=" << m << " o=" << o;
          EXPECT_EQ(d.format, c.format);
        }
      }
}

}  // namespace
