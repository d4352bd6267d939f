// Every linear symbol judged by an independent reader: module widths 1 to 4 dots, both
// ratios of the two-width symbologies, all four orientations, with and without text.
#include <gtest/gtest.h>

#include "CodeFixture.h"

namespace {

using codetest::CodeTest;
using grtest::Canvas;

struct Symbol {
  std::uint16_t type;
  std::string data;
  std::string expected;  // as the reader gives it
  const char* format;
  std::uint32_t flags;
};

class CodeReaderTest : public CodeTest {
 protected:
  // Draws the symbol at every width, ratio and orientation and has it read.
  void ExpectReadable(const Symbol& s, std::initializer_list<int> ratios = {0}) {
    for (int ratio : ratios)
      for (int m = 1; m <= 4; ++m)
        for (int o = 0; o < 4; ++o) {
          CodeRequest r = Request(s.type, s.data, m, 25 * m, s.flags);
          r.ratio = static_cast<std::uint16_t>(ratio);
          ASSERT_EQ(CodeMeasure(&r), 0) << s.data;
          const int side = codetest::Side(r.width, r.height);
          Canvas canvas(side, side);
          ASSERT_EQ(MeasureAndDraw(canvas, r, o, 4, 4), 0) << s.data << " m=" << m << " o=" << o;
          const qeltest::Decoded d = qeltest::DecodeBitmap(canvas.View());
          EXPECT_TRUE(d.ok) << s.data << " m=" << m << " o=" << o << " ratio=" << ratio;
          EXPECT_EQ(d.text, s.expected) << s.data << " m=" << m << " o=" << o << " ratio=" << ratio;
          EXPECT_EQ(d.format, s.format);
        }
  }
};

constexpr std::uint32_t kText = kCodeFlagText;

TEST_F(CodeReaderTest, Ean13AndEan8) {
  for (std::uint32_t f : {0u, kText, kText | kCodeFlagNoTestBar | kCodeFlagFirstDigitOut,
                          kText | kCodeFlagFirstDigitOut | kCodeFlagUpcText | kCodeFlagQuietLeft})
    ExpectReadable({kCodeEan13, "4006381333931", "4006381333931", "EAN-13", f});
  // UPC-A data (a leading 0) is read as UPC-A.
  ExpectReadable({kCodeEan13, "0012345678905", "012345678905", "UPC-A", kText | kCodeFlagFirstDigitOut | kCodeFlagUpcText});
  for (std::uint32_t f : {0u, kText | kCodeFlagQuietLeft | kCodeFlagQuietRight})
    ExpectReadable({kCodeEan8, "96385074", "96385074", "EAN-8", f});
}

TEST_F(CodeReaderTest, Code128WithItsCheckCharacter) {
  const std::uint32_t f = kCodeFlagCheckDigit;
  ExpectReadable({kCodeCode128, "Code 128 ab", "Code 128 ab", "Code128", f});
  ExpectReadable({kCodeCode128, "1234567890", "1234567890", "Code128", f | kText});
  ExpectReadable({kCodeCode128, "12345", "12345", "Code128", f});
  ExpectReadable({kCodeCode128, "AB1234567xy", "AB1234567xy", "Code128", f});
  ExpectReadable({kCodeCode128, "\x01\x02" "a\x03\x04", "\x01\x02" "a\x03\x04", "Code128", f});
  ExpectReadable({kCodeCode128, "AB12\x01", "AB12\x01", "Code128", f});
  ExpectReadable({kCodeCode128, "abc\tdef 123456789", "abc\tdef 123456789", "Code128", f});
  ExpectReadable({kCodeCode128, "A20 chars 0123456789", "A20 chars 0123456789", "Code128", f | kText});
}

TEST_F(CodeReaderTest, Ean128GivesTheElementString) {
  ExpectReadable({kCodeEan128, "0109501101530003", "0109501101530003", "Code128", 0});
  ExpectReadable({kCodeEan128, "01095011015300031712312510ABC\x80" "21123",
                  "01095011015300031712312510ABC\x1D" "21123", "Code128", kText});
}

TEST_F(CodeReaderTest, InterleavedTwoOfFiveAndItf) {
  ExpectReadable({kCodeCode25Int, "12345678", "12345678", "ITF", 0}, {0, 1, 2});
  ExpectReadable({kCodeCode25Int, "0123456789", "0123456789", "ITF", kText}, {0, 1, 2});
  ExpectReadable({kCodeItf, "1234567890123", "12345678901231", "ITF", kText}, {0, 1, 2});
  ExpectReadable({kCodeItf, "00012345678905", "00012345678905", "ITF", 0}, {0, 1, 2});
  ExpectReadable({kCodeItf, "12345", "123457", "ITF", kCodeFlagQuietLeft | kCodeFlagQuietRight}, {0, 1});
}

TEST_F(CodeReaderTest, Code39BothRatios) {
  ExpectReadable({kCodeCode39, "CODE-39 $/+%.", "CODE-39 $/+%.", "Code39", 0}, {0, 1});
  ExpectReadable({kCodeCode39, "ABC123", "ABC123", "Code39", kText}, {0, 1, 5});
}

}  // namespace
