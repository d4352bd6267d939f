// Barcode fields of a label drawn in every rotation and judged by an independent reader;
// each symbol must also sit in the corner of its field where the rotated content starts.
#include "CodeFieldFixture.h"

namespace {

using codefieldtest::Code;
using codefieldtest::CodeFieldTest;
using codefieldtest::R;
using codefieldtest::Str;

struct Symbol {
  Code code;
  std::string expected;  // as the reader gives it
  const char* format;
};

const Symbol kSymbols[] = {
    {{kCodeEan13, "4006381333931", 0, 40, kCodeFlagText}, "4006381333931", "EAN-13"},
    {{kCodeEan8, "96385074", 0, 40, 0}, "96385074", "EAN-8"},
    {{kCodeCode128, "Field 128 ab", 0, 40, kCodeFlagCheckDigit | kCodeFlagText}, "Field 128 ab", "Code128"},
    {{kCodeEan128, "0109501101530003", 0, 40, 0}, "0109501101530003", "Code128"},
    {{kCodeCode25Int, "12345678", 0, 40, 0, 1}, "12345678", "ITF"},
    {{kCodeItf, "1234567890123", 0, 40, kCodeFlagText, 2}, "12345678901231", "ITF"},
    {{kCodeCode39, "FIELD-39", 0, 40, kCodeFlagText, 1}, "FIELD-39", "Code39"},
};

// The corner of the field where a symbol of rotation r starts.
bool InStartCorner(const GofRect& s, const GofRect& f, int r) {
  switch (r) {
    case 0: return s.x0 == f.x0 && s.y0 == f.y0;
    case 1: return s.x1 == f.x1 && s.y0 == f.y0;
    case 2: return s.x1 == f.x1 && s.y1 == f.y1;
    default: return s.x0 == f.x0 && s.y1 == f.y1;
  }
}

TEST_F(CodeFieldTest, EverySymbologyInEveryRotationIsReadAndAnchored) {
  Label(480, 480);
  const int rotValue[4] = {1, 2, 4, 8};
  for (const Symbol& s : kSymbols)
    for (int m : {1, 2})
      for (int rot = 0; rot < 4; ++rot) {
        Code c = s.code;
        c.module = m;
        c.height = 20 * m;
        int w = 0, h = 0;
        Measure(c, &w, &h);
        // Room to spare, so that the corner the symbol takes is seen.
        const int side = std::max(w, h) + 20;
        ASSERT_LT(side + 20, 480) << c.data;
        const GofRect field = R(10, 15, 10 + side, 15 + side);
        LayField* f = CodeField(field, c);
        ASSERT_EQ(LayFieldSetRotation(f, rotValue[rot]), kGofOk);
        const std::string what = c.data + " m=" + std::to_string(m) + " rot=" + std::to_string(rot);

        GofRect sym{};
        ASSERT_EQ(LayFieldGetRect(f, &sym.x0, &sym.y0, &sym.x1, &sym.y1), kGofOk) << what;
        const int along = (rot & 1) ? sym.y1 - sym.y0 : sym.x1 - sym.x0;
        const int across = (rot & 1) ? sym.x1 - sym.x0 : sym.y1 - sym.y0;
        EXPECT_EQ(along, w) << what;
        EXPECT_EQ(across, h) << what;
        EXPECT_TRUE(InStartCorner(sym, field, rot)) << what << " " << Str(sym);

        ASSERT_EQ(Draw(f), kGofOk) << what;
        EXPECT_TRUE(codefieldtest::Inside(Ink(), sym)) << what << " ink " << Str(Ink()) << " in " << Str(sym);
        const qeltest::Decoded d = qeltest::DecodeBitmap(View());
        EXPECT_TRUE(d.ok) << what;
        EXPECT_EQ(d.text, s.expected) << what;
        EXPECT_EQ(d.format, s.format) << what;
        ASSERT_EQ(LayFieldDelete(f), kGofOk);
      }
}

// A frame with an inset: the symbol starts at the inner rectangle and the frame still
// comes round the field; the quiet zones drawn with the symbol keep the frame off the bars.
TEST_F(CodeFieldTest, FramedInsetFieldKeepsItsFrameAndIsRead) {
  Label(300, 120);
  const Code c{kCodeEan13, "4006381333931", 2, 50, kCodeFlagQuietLeft | kCodeFlagQuietRight};
  int w = 0, h = 0;
  Measure(c, &w, &h);
  const GofRect field = R(4, 4, 4 + w + 30, 4 + h + 20);
  LayField* f = CodeField(field, c);
  ASSERT_EQ(LayFieldSetFrame(f, 2), kGofOk);  // normal frame
  ASSERT_EQ(LayFieldSetInset(f, 4), kGofOk);  // inset on all sides
  GofRect sym{};
  ASSERT_EQ(LayFieldGetRect(f, &sym.x0, &sym.y0, &sym.x1, &sym.y1), kGofOk);
  EXPECT_EQ(Str(sym), Str(R(6, 6, 6 + w, 6 + h)));
  ASSERT_EQ(Draw(f), kGofOk);
  const auto v = View();
  for (int x = field.x0; x < field.x1; ++x) {
    EXPECT_TRUE(v.dot(x, field.y0)) << x;
    EXPECT_TRUE(v.dot(x, field.y1 - 1)) << x;
  }
  const qeltest::Decoded d = qeltest::DecodeBitmap(v);
  EXPECT_TRUE(d.ok);
  EXPECT_EQ(d.text, "4006381333931");
}

}  // namespace
