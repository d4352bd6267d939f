// The barcode field handler: measure results, fields too small, bad data, the check digit
// kept with the field, and compact parameter strings.
#include <algorithm>
#include <vector>

#include "CodeFieldFixture.h"

namespace {

using codefieldtest::Code;
using codefieldtest::CodeFieldTest;
using codefieldtest::R;
using codefieldtest::Str;

const Code kEan{kCodeEan13, "4006381333931", 2, 40, 0};

TEST_F(CodeFieldTest, MeasureGivesTheSymbolOrTheContentRectangle) {
  Label(300, 200);
  int w = 0, h = 0;
  Measure(kEan, &w, &h);
  // A normal frame with inset: the content rectangle is 2 dots inside the field.
  const GofRect field = R(10, 10, 260, 190);
  const GofRect inner = R(12, 12, 258, 188);
  const GofRect expected[4] = {R(12, 12, 12 + w, 12 + h), R(258 - h, 12, 258, 12 + w),
                               R(258 - w, 188 - h, 258, 188), R(12, 188 - w, 12 + h, 188)};
  for (int rot = 0; rot < 4; ++rot) {
    LayField* f = CodeField(field, kEan, static_cast<std::uint32_t>(rot) | kLayAttrFrame1 | kLayAttrInset0);
    GofRect out{};
    EXPECT_EQ(f->handler(f, kLayCmdMeasure, &out), kGofOk);
    EXPECT_EQ(Str(out), Str(expected[rot])) << rot;
    // Any other command measures and leaves the argument alone.
    GofRect untouched = R(1, 2, 3, 4);
    EXPECT_EQ(f->handler(f, 7, &untouched), kGofOk);
    EXPECT_EQ(Str(untouched), Str(R(1, 2, 3, 4)));
    EXPECT_EQ(CodeFieldTraceWord(), 16481);
    ASSERT_EQ(LayFieldDelete(f), kGofOk);
  }
  // A failed measure gives its error with the content rectangle.
  LayField* bad = CodeField(field, Code{99, "12345", 2, 40, 0}, kLayAttrFrame1 | kLayAttrInset0);
  GofRect out{};
  EXPECT_EQ(bad->handler(bad, kLayCmdMeasure, &out), kCodeNoModule);
  EXPECT_EQ(Str(out), Str(inner));
  std::int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  EXPECT_EQ(LayFieldGetRect(bad, &x0, &y0, &x1, &y1), kCodeNoModule);
}

TEST_F(CodeFieldTest, FieldWithoutContentFails) {
  Label(100, 60);
  LayField* f = Field(kLayCode, R(0, 0, 100, 60));
  GofRect out = R(1, 2, 3, 4);
  EXPECT_EQ(f->handler(f, kLayCmdMeasure, &out), kGofNoContent);
  EXPECT_EQ(Str(out), Str(R(1, 2, 3, 4)));
  EXPECT_EQ(Draw(f), kGofNoContent);
  EXPECT_EQ(Dots(), 0);
  // A content shorter than a code record is not read as one.
  const std::uint8_t few[4] = {1, 2, 3, 4};
  ASSERT_EQ(LayFieldSetContent(f, RscRefAddress(few), sizeof few), kGofOk);
  EXPECT_EQ(Draw(f), kGofNoContent);
  EXPECT_EQ(Dots(), 0);
}

// A field too small for its symbol: nothing at all is drawn, or with code clipping the
// symbol cut at the field; the frame is left out either way. With its text and quiet zones
// drawn the symbol needs all that it measures.
TEST_F(CodeFieldTest, FieldTooSmall) {
  Label(300, 300);
  Code ean = kEan;
  ean.flags = kCodeFlagText | kCodeFlagQuietLeft | kCodeFlagQuietRight;
  int w = 0, h = 0;
  Measure(ean, &w, &h);
  struct Case {
    int rot;
    GofRect field;
  } cases[] = {
      {0, R(10, 10, 10 + w - 1, 10 + h + 10)},  // one dot short along
      {0, R(10, 10, 10 + w + 10, 10 + h - 1)},  // one dot short across
      {1, R(10, 10, 10 + h + 10, 10 + w - 1)},
      {2, R(10, 10, 10 + w + 10, 10 + h - 1)},
      {3, R(10, 10, 10 + h - 1, 10 + w + 10)},
  };
  for (const Case& c : cases)
    for (std::uint32_t clip : {0u, kCodeFlagClip}) {
      Code code = ean;
      code.flags |= clip;
      LayField* f = CodeField(c.field, code, static_cast<std::uint32_t>(c.rot) | kLayAttrFrame1);
      EXPECT_EQ(Draw(f), kCodeTooSmall) << c.rot << " " << Str(c.field);
      if (clip) {
        EXPECT_GT(Dots(), 0);
        EXPECT_TRUE(codefieldtest::Inside(Ink(), c.field)) << Str(Ink());
      } else {
        EXPECT_EQ(Dots(), 0) << c.rot << " " << Str(c.field);
      }
      ASSERT_EQ(LayFieldDelete(f), kGofOk);
      EXPECT_EQ(Dots(), 0);
    }
}

TEST_F(CodeFieldTest, BadDataGivesItsErrorAndDrawsNothing) {
  Label(400, 120);
  struct Case {
    Code code;
    GofError error;
  } cases[] = {
      {{kCodeEan13, "12345", 2, 40, 0}, kCodeBadData},
      {{kCodeEan13, "40063813339A1", 2, 40, 0}, kCodeBadData},
      {{kCodeEan13, "", 2, 40, 0}, kCodeBadData},
      {{kCodeEan8, "9638507", 2, 40, 0}, kCodeBadData},
      {{kCodeCode39, "AB~C", 2, 40, 0}, kCodeBadData},
      {{kCodeItf, "1234", 2, 40, 0}, kCodeBadLength},
      {{kCodeCode25Int, "12A4", 2, 40, 0}, kCodeBadData},
      {{99, "123", 2, 40, 0}, kCodeNoModule},
  };
  for (const Case& c : cases) {
    LayField* f = CodeField(R(5, 5, 395, 115), c.code, kLayAttrFrame1);
    EXPECT_EQ(Draw(f), c.error) << c.code.data;
    EXPECT_EQ(Dots(), 0) << c.code.data;
    ASSERT_EQ(LayFieldDelete(f), kGofOk);
  }
}

TEST_F(CodeFieldTest, InsertedCheckDigitStaysWithTheField) {
  Label(300, 100);
  Code c = kEan;
  c.data = "4006381333930";
  c.flags = kCodeFlagCheckDigit;
  LayField* f = CodeField(R(0, 0, 300, 100), c);
  ASSERT_EQ(Draw(f), kGofOk);
  EXPECT_STREQ(Content(f)->data, "4006381333931");
  const qeltest::Decoded d = qeltest::DecodeBitmap(View());
  EXPECT_EQ(d.text, "4006381333931");
}

// Items of a compact parameter string; each one a letter and its bytes.
std::vector<std::uint8_t> Params(std::initializer_list<std::vector<std::uint8_t>> items) {
  std::vector<std::uint8_t> p{0};
  for (const auto& i : items) p.insert(p.end(), i.begin(), i.end());
  p[0] = static_cast<std::uint8_t>(p.size());
  return p;
}
std::vector<std::uint8_t> W(char letter, int v) {
  return {static_cast<std::uint8_t>(letter), static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
}
std::vector<std::uint8_t> S(const std::string& s) {
  std::vector<std::uint8_t> b(s.size() + 2);
  b[0] = 's';
  b[1] = static_cast<std::uint8_t>(s.size());
  std::copy(s.begin(), s.end(), b.begin() + 2);
  return b;
}

struct Parsed {
  CodeRequest r{};
  char data[kCodeParamData] = {};
};

void Parse(const std::vector<std::uint8_t>& p, Parsed* out, std::size_t available = 0) {
  out->r.data = out->data;
  EXPECT_EQ(CodeParseParams(p.data(), available, &out->r), kGofOk);
}

TEST(CodeParseParams, ReadsItemsInAnyOrderAndTheLastWins) {
  Parsed a;
  Parse(Params({S("first"), W('d', 1), {'f', 0x78, 0x56, 0x34, 0x12}, W('i', 5), W('h', 0x0102), W('r', 2),
                W('d', 3), S("12")}),
        &a);
  EXPECT_EQ(a.r.type, 5);
  EXPECT_EQ(a.r.moduleWidth, 3);
  EXPECT_EQ(a.r.barHeight, 0x0102);
  EXPECT_EQ(a.r.ratio, 2);
  EXPECT_EQ(a.r.flags, 0x12345678u);
  EXPECT_STREQ(a.data, "12");

  // A letter outside the list is one byte: the next byte is read as a letter.
  Parsed b;
  Parse(Params({{'x'}, W('d', 4), {'q', 'h', 7, 0}}), &b);
  EXPECT_EQ(b.r.moduleWidth, 4);
  EXPECT_EQ(b.r.barHeight, 7);

  // An "s" with no characters leaves the terminator alone.
  Parsed c;
  Parse(Params({S("abc"), S("")}), &c);
  EXPECT_STREQ(c.data, "");
  EXPECT_EQ(c.r.type, 0);
  EXPECT_EQ(c.r.flags, 0u);
}

TEST(CodeParseParams, StopsAtTheEndOfTheString) {
  // The length byte ends the parse before the later items.
  std::vector<std::uint8_t> p = Params({W('d', 2), W('h', 9)});
  p[0] = 4;
  Parsed a;
  Parse(p, &a);
  EXPECT_EQ(a.r.moduleWidth, 2);
  EXPECT_EQ(a.r.barHeight, 0);

  // An item whose value would reach past the end is not read.
  p = Params({W('d', 2), S("12345")});
  p[0] = static_cast<std::uint8_t>(p.size() - 2);
  Parsed b;
  Parse(p, &b);
  EXPECT_EQ(b.r.moduleWidth, 2);
  EXPECT_STREQ(b.data, "");

  // Nor past the bytes there are, whatever the length byte says.
  p = Params({W('d', 2), W('h', 9)});
  Parsed c;
  Parse(p, &c, 4);
  EXPECT_EQ(c.r.moduleWidth, 2);
  EXPECT_EQ(c.r.barHeight, 0);

  // A negative count or length reads nothing more.
  Parsed d;
  Parse(Params({W('d', 2), {'s', 0xF0, '1', '2'}, W('h', 9)}), &d);
  EXPECT_EQ(d.r.moduleWidth, 2);
  EXPECT_EQ(d.r.barHeight, 0);
  EXPECT_STREQ(d.data, "");
  p = Params({W('d', 2)});
  p[0] = 0x80;
  Parsed e;
  Parse(p, &e);
  EXPECT_EQ(e.r.moduleWidth, 0);

  // 124 characters, the most a string of 127 bytes holds, fit the buffer.
  const std::string longest(124, '7');
  Parsed f;
  Parse(Params({S(longest)}), &f);
  EXPECT_EQ(std::string(f.data), longest);
}

// A parameter string without "f": flags 0, so a test bar above the bars and no text.
TEST_F(CodeFieldTest, ParameterStringDrawsWithFlagsZero) {
  Label(300, 120);
  const std::vector<std::uint8_t> p = Params({W('i', kCodeEan13), {'z'}, W('d', 2), W('h', 60), S("4006381333931")});
  LayField* f = Field(kLayCode, R(10, 10, 290, 110), kCodeFieldParams);
  ASSERT_EQ(LayFieldSetContent(f, RscRefAddress(p.data()), p.size()), kGofOk);
  int w = 0, h = 0;
  Measure(Code{kCodeEan13, "4006381333931", 2, 60, 0}, &w, &h);
  GofRect sym{};
  ASSERT_EQ(LayFieldGetRect(f, &sym.x0, &sym.y0, &sym.x1, &sym.y1), kGofOk);
  EXPECT_EQ(Str(sym), Str(R(10, 10, 10 + w, 10 + h)));
  ASSERT_EQ(Draw(f), kGofOk);
  const GofRect ink = Ink();
  EXPECT_TRUE(codefieldtest::Inside(ink, sym)) << Str(ink);
  // The bars from the left edge, the quiet zones outside them, no text zone below.
  EXPECT_EQ(ink.x0, sym.x0);
  EXPECT_EQ(ink.x1 - ink.x0, 95 * 2);
  EXPECT_EQ(ink.y1 - ink.y0, 60 + 2 * 2);
  // The test bar: the top row of the symbol is black across the bars.
  const auto v = View();
  for (int x = ink.x0; x < ink.x1; ++x) EXPECT_TRUE(v.dot(x, ink.y0)) << x;
  const qeltest::Decoded d = qeltest::DecodeBitmap(v);
  EXPECT_TRUE(d.ok);
  EXPECT_EQ(d.text, "4006381333931");
  // The request lived on the handler's stack: the field's string is as it was.
  EXPECT_EQ(std::memcmp(f->content.address, p.data(), p.size()), 0);

  // With no characters there is nothing to encode.
  const std::vector<std::uint8_t> none = Params({W('i', kCodeEan13), W('d', 2), W('h', 60), S("")});
  ASSERT_EQ(LayFieldSetContent(f, RscRefAddress(none.data()), none.size()), kGofOk);
  EXPECT_EQ(Draw(f), kCodeBadData);
  EXPECT_EQ(Dots(), 0);
}

}  // namespace
