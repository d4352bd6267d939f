// The binary archive: little-endian numbers, both string forms, and damaged data.
#include "foundation/Archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace qel;
using Bytes = std::vector<std::uint8_t>;

Bytes Stored(std::u16string_view text) {
  CArchive ar;
  ar.WriteString(text);
  return ar.Bytes();
}

TEST(Archive, NumbersAreLittleEndian) {
  CArchive ar;
  EXPECT_TRUE(ar.IsStoring());
  ar.WriteInt32(-2);
  ar.WriteUInt16(0x1234);
  ar.WriteByte(7);
  ar.WriteUInt32(0xA1B2C3D4u);
  const Bytes expect = {0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 7, 0xD4, 0xC3, 0xB2, 0xA1};
  EXPECT_EQ(ar.Bytes(), expect);

  CArchive in(expect);
  EXPECT_TRUE(in.IsLoading());
  std::int32_t i = 0;
  std::uint16_t w = 0;
  std::uint8_t b = 0;
  std::uint32_t d = 0;
  EXPECT_TRUE(in.ReadInt32(i) && in.ReadUInt16(w) && in.ReadByte(b) && in.ReadUInt32(d));
  EXPECT_EQ(i, -2);
  EXPECT_EQ(w, 0x1234);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(d, 0xA1B2C3D4u);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_FALSE(in.Failed());
}

TEST(Archive, StringLengthPrefixesByLength) {
  EXPECT_EQ(Stored(u"KAXI"), (Bytes{0xFF, 0xFE, 0xFF, 0x04, 'K', 0, 'A', 0, 'X', 0, 'I', 0}));
  EXPECT_EQ(Stored(u""), (Bytes{0xFF, 0xFE, 0xFF, 0x00}));
  const struct {
    std::size_t length;
    Bytes prefix;
  } cases[] = {
      {254, {0xFF, 0xFE, 0xFF, 0xFE}},
      {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
      {0xFFFD, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
      {0xFFFE, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    const std::u16string text(c.length, u'\x20AC');
    const Bytes bytes = Stored(text);
    ASSERT_EQ(bytes.size(), c.prefix.size() + 2 * c.length) << c.length;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;
    CArchive in(bytes);
    std::u16string back;
    ASSERT_TRUE(in.ReadString(back)) << c.length;
    EXPECT_EQ(back, text);
    EXPECT_TRUE(in.AtEnd());
  }
}

TEST(Archive, EightBitStringsAreReadInCodePage1252) {
  const struct {
    Bytes bytes;
    std::u16string text;
  } cases[] = {
      {{0x04, 'K', 'A', 'X', 'I'}, u"KAXI"},
      {{0x03, 0x80, 0xE4, 0xDF}, u"€äß"},
      {{0x00}, u""},
      {{0xFF, 0x02, 0x00, 'a', 'b'}, u"ab"},                    // word length
      {{0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 'z'}, u"z"},  // double-word length
  };
  for (const auto& c : cases) {
    CArchive in(c.bytes);
    std::u16string text = u"old";
    ASSERT_TRUE(in.ReadString(text));
    EXPECT_EQ(text, c.text);
    EXPECT_TRUE(in.AtEnd());
  }
}

TEST(Archive, DamagedDataFailsForGoodAndChangesNothing) {
  const Bytes cases[] = {
      {},                                              // nothing at all
      {0x05, 'a', 'b'},                                // shorter than its length
      {0xFF, 0xFE, 0xFF, 0x02, 'a', 0, 'b'},           // half a character short
      {0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0x01, 'a', 0},    // a second Unicode marker
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'},  // four gigabytes promised
      {0xFF, 0x01},                                    // length cut off
  };
  for (const Bytes& bytes : cases) {
    CArchive in(bytes);
    std::u16string text = u"kept";
    EXPECT_FALSE(in.ReadString(text));
    EXPECT_EQ(text, u"kept");
    EXPECT_TRUE(in.Failed());
    std::int32_t n = 42;
    EXPECT_FALSE(in.ReadInt32(n));  // stays failed
    EXPECT_EQ(n, 42);
  }
  CArchive three(Bytes{1, 2, 3});
  std::uint32_t d = 9;
  EXPECT_FALSE(three.ReadUInt32(d));
  EXPECT_EQ(d, 9u);
  std::uint8_t b = 0;
  EXPECT_FALSE(three.ReadByte(b));  // a failed archive gives nothing more, not the bytes left
}

}  // namespace
