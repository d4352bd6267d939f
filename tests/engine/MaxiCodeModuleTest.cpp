// The MaxiCode module through the code manager: measure and draw at both resolutions,
// judged by zxing-cpp, the size checks, resolutions and the upright drawing.
#include <gtest/gtest.h>

#include "CodeFixture.h"
#include "engine/code/CodeMaxiCode.h"
#include "engine/gr/GrTextStyle.h"

namespace {

using codetest::CodeTest;
using grtest::Canvas;

const std::string GS = "\x1d";

class MaxiCodeModule : public CodeTest {
 protected:
  CodeRequest Maxi(const std::string& data, int dpi, std::uint32_t flags = 0) {
    CodeRequest r = Request(kCodeMaxicode, data, 0, 0, flags);
    r.dotsPer10mm = static_cast<std::int16_t>(dpi);
    r.dataLength = static_cast<std::uint16_t>(data.size());
    return r;
  }
  std::uint16_t Draw(Canvas& canvas, CodeRequest& r, int w, int h, int orientation = 0) {
    r.gc = &canvas.gc;
    r.orientation = static_cast<std::int16_t>(orientation);
    r.rect = grtest::R(0, 0, w, h);
    return CodeDraw(&r);
  }
};

TEST_F(MaxiCodeModule, MeasureAndResolutions) {
  CodeRequest r = Maxi("ABC", 80);
  ASSERT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(r.width, 220);
  EXPECT_EQ(r.height, 220);
  r = Maxi("ABC", 120, kCodeFlagQuietLeft);
  ASSERT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(r.width, 310);
  EXPECT_EQ(r.height, 310);
  r = Maxi("ABC", 100);
  EXPECT_EQ(CodeMeasure(&r), kCodeBadResolution);
  Canvas canvas(320, 320);
  EXPECT_EQ(Draw(canvas, r, 320, 320), kCodeBadResolution);
  EXPECT_TRUE(codetest::Blank(canvas.View()));
}

TEST_F(MaxiCodeModule, EveryModeReadsAtBothResolutions) {
  const std::string cases[] = {
      "123456789" + GS + "840" + GS + "001" + GS + "Paket 7 of 9",  // mode 2, nine digits
      "12345" + GS + "276" + GS + "123" + GS + "Hamburg",           // mode 2 needs more digits
      "W1A1AA" + GS + "826" + GS + "066" + GS + "London",           // mode 3
      "Plain text, mode 5",
      std::string(80, 'M'),                                         // mode 4
  };
  for (int dpi : {80, 120})
    for (const std::string& data : cases) {
      SCOPED_TRACE(data + " at " + std::to_string(dpi));
      CodeRequest r = Maxi(data, dpi);
      Canvas canvas(330, 330);
      ASSERT_EQ(Draw(canvas, r, 330, 330), 0);
      auto d = qeltest::DecodeBitmap(canvas.View(), ZXing::BarcodeFormat::MaxiCode);
      EXPECT_TRUE(d.ok);
      std::string want = data;
      if (data.rfind("12345" + GS, 0) == 0) want = "12345 " + data.substr(5);  // mode 3 pads
      EXPECT_EQ(d.bytes, want);
    }
}

TEST_F(MaxiCodeModule, SizeChecksAtEightyDots) {
  CodeRequest r = Maxi("SIZE", 80);
  Canvas canvas(240, 240);
  EXPECT_EQ(Draw(canvas, r, 209, 240), kCodeTooSmall);
  // The area test passes at 210 x 200, the symbol, 5 dots down, needs 205.
  EXPECT_EQ(Draw(canvas, r, 210, 200), kCodeTooSmall);
  EXPECT_EQ(Draw(canvas, r, 210, 204), kCodeTooSmall);
  EXPECT_TRUE(codetest::Blank(canvas.View()));
  EXPECT_EQ(Draw(canvas, r, 210, 205), 0);
  r = Maxi("SIZE", 80, kCodeFlagQuietLeft | 0x40);
  EXPECT_EQ(Draw(canvas, r, 214, 240), kCodeTooSmall);
  Canvas other(240, 240);
  EXPECT_EQ(Draw(other, r, 215, 240), 0);
  // The quiet zones move the symbol right and down.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 5; ++x) ASSERT_FALSE(other.View().dot(x, y));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 240; ++x) ASSERT_FALSE(other.View().dot(x, y));
}

// Whatever text direction the previous field left, and whatever the orientation, the
// symbol comes out the same and upright.
TEST_F(MaxiCodeModule, UprightWhateverDirectionAndOrientation) {
  const std::string data = "Upright " + std::string(20, 'u');
  std::string reference;
  for (int o = 0; o < 4; ++o)
    for (int dir = 0; dir < 4; ++dir) {
      CodeRequest r = Maxi(data, 120);
      Canvas canvas(310, 310);
      GrSetTextDirection(&canvas.gc, static_cast<std::int16_t>(dir));
      ASSERT_EQ(Draw(canvas, r, 310, 310, o), 0);
      if (reference.empty()) reference = canvas.Ascii();
      EXPECT_EQ(canvas.Ascii(), reference) << "orientation " << o << " direction " << dir;
    }
}

TEST_F(MaxiCodeModule, BadDataAndCommands) {
  CodeRequest r = Maxi("", 80);
  Canvas canvas(240, 240);
  EXPECT_EQ(Draw(canvas, r, 240, 240), kCodeBadData);
  r = Maxi(std::string(94, 'A'), 80);
  EXPECT_EQ(Draw(canvas, r, 240, 240), kCodeBadLength);
  EXPECT_TRUE(codetest::Blank(canvas.View()));
  EXPECT_EQ(CodeCheck(&r), 0);
  EXPECT_EQ(CodeDispatch(&r, kCodeCmdPriceCheck), 0);
  EXPECT_EQ(CodeDispatch(&r, static_cast<CodeCommand>(4706)), kCodeUnsupported);
}

}  // namespace
