#include "foundation/BasicIO.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace {

using qel::CBasicIO;

// A buffer with guard bytes on both sides, so that a write outside shows.
struct Guarded {
  static constexpr uint8_t kGuard = 0xA5;
  std::array<uint8_t, 8 + 2048 + 8> raw;
  uint32_t capacity;
  explicit Guarded(uint32_t cap) : capacity(cap) {
    raw.fill(kGuard);
    std::fill(data(), data() + cap, 0);
  }
  uint8_t* data() { return raw.data() + 8; }
  std::string text() { return reinterpret_cast<const char*>(data()); }
  bool GuardsIntact() {
    for (size_t i = 0; i < 8; ++i)
      if (raw[i] != kGuard) return false;
    for (size_t i = 8 + capacity; i < raw.size(); ++i)
      if (raw[i] != kGuard) return false;
    return true;
  }
};

TEST(BasicIO, BinaryValuesAreBigEndian) {
  Guarded g(16);
  CBasicIO io(g.data(), g.capacity);
  io.PutByte(0x01);
  io.PutWord(0x1234);
  io.PutDword(0x12345678);
  EXPECT_EQ(io.GetPosition(), 7u);
  const uint8_t want[] = {0x01, 0x12, 0x34, 0x12, 0x34, 0x56, 0x78};
  EXPECT_TRUE(std::equal(std::begin(want), std::end(want), g.data()));
}

TEST(BasicIO, WithoutBufferBinaryCountsAndTextDoesNot) {
  CBasicIO io;
  for (int i = 0; i < 10; ++i) io.PutByte(0xFF);
  io.PutWord(1);
  io.PutDword(2);
  EXPECT_EQ(io.GetPosition(), 16u);
  for (int i = 0; i < 5; ++i) io.DumpByte(0xAB, 8);
  io.DumpDwordLine(7, "x");
  io.Comment("c");
  io.NewLine();
  io.Finish("}", false);
  EXPECT_EQ(io.GetPosition(), 16u);
  EXPECT_EQ(io.GetTotal(), 0u);
  // The bitmap rows are counted (the line breaks are not): 2 rows of "00: " + 8 characters.
  const uint8_t bits[] = {0xFF, 0x00, 0x11};
  io.DumpBitmap(bits, 3, 1);
  EXPECT_EQ(io.GetPosition(), 16u + 3 * (4 + 8));
  EXPECT_EQ(io.GetTotal(), 3u);

  // Sized by the counting pass, the second pass fits exactly.
  CBasicIO sizing;
  sizing.PutDword(0xCAFEBABE);
  sizing.PutWord(0xBEEF);
  Guarded g(sizing.GetPosition());
  CBasicIO writing;
  writing.SetBuffer(g.data(), g.capacity);
  writing.PutDword(0xCAFEBABE);
  writing.PutWord(0xBEEF);
  EXPECT_EQ(g.data()[5], 0xEF);
  EXPECT_TRUE(g.GuardsIntact());
}

TEST(BasicIO, NeverWritesPastTheCapacity) {
  Guarded g(5);
  CBasicIO io(g.data(), g.capacity);
  io.PutDword(0x11223344);
  io.PutDword(0x55667788);  // only 0x55 fits
  EXPECT_EQ(io.GetPosition(), 8u);  // position still counts: the caller sees the truncation
  EXPECT_EQ(g.data()[4], 0x55);
  EXPECT_TRUE(g.GuardsIntact());

  // Text pieces only go in with room for their terminating zero left.
  Guarded t(8);
  CBasicIO text(t.data(), t.capacity);
  text.Comment("width");  // "/* " fits, "width" would end at 8: dropped, " */" too
  EXPECT_EQ(t.text(), "/* ");
  EXPECT_EQ(text.GetPosition(), 11u);
  EXPECT_TRUE(t.GuardsIntact());

  Guarded exact(6);
  CBasicIO e(exact.data(), exact.capacity);
  e.DumpByte(0xAB, 8);  // six characters into six bytes: not copied
  EXPECT_EQ(exact.text(), "");
  EXPECT_EQ(exact.data()[5], 0);
  EXPECT_TRUE(exact.GuardsIntact());

  // A buffer full of text without a terminator: Finish looks no further than the capacity.
  Guarded full(4);
  std::fill(full.data(), full.data() + 4, 'x');
  CBasicIO f(full.data(), full.capacity);
  f.Finish("}", false);
  EXPECT_TRUE(full.GuardsIntact());

  // No rows to show without bytes or with a zero row width.
  Guarded b(32);
  CBasicIO bm(b.data(), b.capacity);
  bm.DumpBitmap(nullptr, 4, 1);
  bm.DumpBitmap(b.data(), 4, 0);
  EXPECT_EQ(b.text(), "\n\n");
  EXPECT_TRUE(b.GuardsIntact());
}

TEST(BasicIO, CArrayText) {
  Guarded g(200);
  CBasicIO io(g.data(), g.capacity);
  for (int i = 0; i < 9; ++i) io.DumpByte(static_cast<uint8_t>(0xA0 + i), 8);
  EXPECT_EQ(g.text(),
            "0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, \n"
            "0xa8, ");
  EXPECT_EQ(io.GetTotal(), 9u);
  EXPECT_EQ(io.GetColumn(), 1u);
  io.NewLine();
  io.DumpWordLine(0x1234, "width");
  io.DumpDwordLine(0x0A0B0C0D, "size");
  EXPECT_EQ(g.text(),
            "0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, \n"
            "0xa8, \n"
            "0x12, 0x34, /* width */\n"
            "0x0a, 0x0b, 0x0c, 0x0d, /* size */\n");
  EXPECT_TRUE(g.GuardsIntact());
}

TEST(BasicIO, FinishDropsTheLastCommaOfAClosedLine) {
  Guarded g(200);
  CBasicIO io(g.data(), g.capacity);
  io.Finish("const unsigned char font[] = {", false);
  io.DumpByte(0x01, 8);
  io.DumpByte(0x02, 8);
  io.NewLine();
  io.Finish("};", false);
  io.Finish("glyphs", true);
  EXPECT_EQ(g.text(),
            "\nconst unsigned char font[] = {\n"
            "0x01, 0x02\n"
            "};\n"
            "\n/* glyphs */\n");
  EXPECT_EQ(io.GetPosition(), g.text().size());

  // A line still open keeps its comma.
  Guarded h(100);
  CBasicIO open(h.data(), h.capacity);
  open.DumpByte(0x01, 8);
  open.Finish("}", false);
  EXPECT_EQ(h.text(), "0x01, \n}\n");
}

TEST(BasicIO, BitmapRows) {
  Guarded g(200);
  CBasicIO io(g.data(), g.capacity);
  const uint8_t bytes[] = {0x80, 0x01, 0xFF, 0x00, 0x55};  // the fifth byte is no full row
  io.DumpBitmap(bytes, 5, 2);
  EXPECT_EQ(g.text(),
            "\n"
            "00: *              *\n"
            "01: ********        \n");
  EXPECT_EQ(io.GetTotal(), 4u);

  std::array<uint8_t, 101> many{};
  Guarded r(2048);
  CBasicIO rows(r.data(), r.capacity);
  rows.DumpBitmap(many.data(), 101, 1);
  EXPECT_NE(r.text().find("\n100: "), std::string::npos);  // wider numbers are not cut
  EXPECT_TRUE(r.GuardsIntact());
}

TEST(BasicIO, SetBufferRestartsPositionOnly) {
  Guarded a(64), b(64);
  CBasicIO io(a.data(), a.capacity);
  io.DumpByte(1, 8);
  io.DumpByte(2, 8);
  io.SetBuffer(b.data(), b.capacity);
  EXPECT_EQ(io.GetPosition(), 0u);
  EXPECT_EQ(io.GetColumn(), 2u);
  EXPECT_EQ(io.GetTotal(), 2u);
  io.DumpByte(3, 2);  // column 2 of 2: a new line first
  EXPECT_EQ(b.text(), "\n0x03, ");
}

}  // namespace

TEST(BasicIO, PutBytesAsByteByByte) {
  const uint8_t bytes[] = {1, 2, 3, 4, 5};
  Guarded g(3);
  CBasicIO io(g.data(), g.capacity);
  io.PutByte(9);
  io.PutBytes(bytes, 5);  // two fit, the position counts all five
  EXPECT_EQ(io.GetPosition(), 6u);
  EXPECT_EQ(g.data()[0], 9);
  EXPECT_EQ(g.data()[1], 1);
  EXPECT_EQ(g.data()[2], 2);
  EXPECT_TRUE(g.GuardsIntact());
  CBasicIO counting;
  counting.PutBytes(bytes, 5);
  counting.PutBytes(nullptr, 2);
  EXPECT_EQ(counting.GetPosition(), 7u);
}

