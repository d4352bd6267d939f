#include "foundation/Archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/TextConv.h"

namespace {

using qel::ArchiveError;
using qel::CArchive;
using Bytes = std::vector<uint8_t>;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Utf16Units(const std::u16string& s) {
  Bytes out;
  for (char16_t c : s) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return out;
}

TEST(Archive, IntegersAndFloatsAreLittleEndianAndRoundTrip) {
  CArchive w;
  w.WriteInt8(-2);
  w.WriteUInt16(0x1234);
  w.WriteInt16(-3);
  w.WriteInt32(-1);
  w.WriteUInt32(0x89ABCDEF);
  w.WriteInt64(-5);
  w.WriteUInt64(0x0102030405060708ULL);
  w.WriteFloat(1.5f);
  w.WriteDouble(-0.1);
  const Bytes want = {0xFE, 0x34, 0x12, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89,
                      0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x08, 0x07, 0x06, 0x05, 0x04,
                      0x03, 0x02, 0x01, 0x00, 0x00, 0xC0, 0x3F, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99,
                      0xB9, 0xBF};
  EXPECT_EQ(w.GetBuffer(), want);
  EXPECT_TRUE(w.IsOk());

  CArchive r(w.GetBuffer());
  int8_t i8 = 0;
  uint16_t u16 = 0;
  int16_t i16 = 0;
  int32_t i32 = 0;
  uint32_t u32 = 0;
  int64_t i64 = 0;
  uint64_t u64 = 0;
  float f = 0;
  double d = 0;
  ASSERT_TRUE(r.ReadInt8(i8) && r.ReadUInt16(u16) && r.ReadInt16(i16) && r.ReadInt32(i32) &&
              r.ReadUInt32(u32) && r.ReadInt64(i64) && r.ReadUInt64(u64) && r.ReadFloat(f) &&
              r.ReadDouble(d));
  EXPECT_EQ(i8, -2);
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(i16, -3);
  EXPECT_EQ(i32, -1);
  EXPECT_EQ(u32, 0x89ABCDEFu);
  EXPECT_EQ(i64, -5);
  EXPECT_EQ(u64, 0x0102030405060708ULL);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(d, -0.1);
  EXPECT_TRUE(r.IsAtEnd());
  EXPECT_EQ(r.GetPosition(), want.size());
}

TEST(Archive, SpecialDoublesKeepTheirBits) {
  const double values[] = {std::numeric_limits<double>::infinity(), -0.0,
                           std::numeric_limits<double>::denorm_min()};
  CArchive w;
  for (double v : values) w.WriteDouble(v);
  w.WriteDouble(std::numeric_limits<double>::quiet_NaN());
  CArchive r(w.GetBuffer());
  for (double v : values) {
    double got = 0;
    ASSERT_TRUE(r.ReadDouble(got));
    EXPECT_EQ(std::signbit(got), std::signbit(v));
    EXPECT_EQ(got, v);
  }
  double nan = 0;
  ASSERT_TRUE(r.ReadDouble(nan));
  EXPECT_TRUE(std::isnan(nan));
}

// Each length takes the shortest prefix that the readers tell apart from the marker.
TEST(Archive, StringLengthPrefixByLength) {
  struct Case {
    size_t length;
    Bytes prefix;  // after FF FE FF
  };
  const Case cases[] = {
      {0, {0x00}},
      {1, {0x01}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {256, {0xFF, 0x00, 0x01}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {0x12345, {0xFF, 0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::u16string text(c.length, u'a');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(0x20 + i % 0xD000);
    CArchive w;
    w.WriteString(text);
    const Bytes want = Concat({{0xFF, 0xFE, 0xFF}, c.prefix, Utf16Units(text)});
    ASSERT_EQ(w.GetBuffer().size(), want.size());
    EXPECT_TRUE(std::equal(want.begin(), want.begin() + 3 + c.prefix.size(), w.GetBuffer().begin()));
    EXPECT_EQ(w.GetBuffer(), want);

    CArchive r(w.GetBuffer());
    std::u16string back;
    ASSERT_TRUE(r.ReadString(back));
    EXPECT_EQ(back, text);
    EXPECT_TRUE(r.IsAtEnd());
  }
}

TEST(Archive, MagicOfALabelFile) {
  CArchive w;
  w.WriteString(u"KAXI");
  EXPECT_EQ(w.GetBuffer(), (Bytes{0xFF, 0xFE, 0xFF, 0x04, 'K', 0, 'A', 0, 'X', 0, 'I', 0}));
}

TEST(Archive, Utf16UnitsPassUnchanged) {
  // A pair, a lone surrogate, a zero unit inside and the marker value as a character.
  const std::u16string text = {u'\xD83D', u'\xDE00', u'\xDC00', u'\0', u'\xFFFE', u'\xFFFF', u'\x20AC'};
  CArchive w;
  w.WriteString(text);
  CArchive r(w.GetBuffer());
  std::u16string back;
  ASSERT_TRUE(r.ReadString(back));
  EXPECT_EQ(back, text);
}

TEST(Archive, EightBitFormIsCodePage1252) {
  CArchive w;
  w.WriteAnsiString(qel::U16("Grüße 5€"));
  EXPECT_EQ(w.GetBuffer(), (Bytes{0x08, 'G', 'r', 0xFC, 0xDF, 'e', ' ', '5', 0x80}));
  CArchive r(w.GetBuffer());
  std::u16string back;
  ASSERT_TRUE(r.ReadString(back));
  EXPECT_EQ(back, qel::U16("Grüße 5€"));

  // Long 8-bit texts use the same length prefix.
  CArchive w2;
  w2.WriteAnsiString(std::u16string(300, u'x'));
  EXPECT_EQ((Bytes(w2.GetBuffer().begin(), w2.GetBuffer().begin() + 3)), (Bytes{0xFF, 0x2C, 0x01}));
  CArchive r2(w2.GetBuffer());
  ASSERT_TRUE(r2.ReadString(back));
  EXPECT_EQ(back, std::u16string(300, u'x'));
}

// Readers take any prefix form, also longer ones than needed, and the 64-bit one.
TEST(Archive, ReaderTakesEveryLengthForm) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::u16string want;
  };
  const Case cases[] = {
      {"8-bit byte", {0x02, 'a', 'b'}, u"ab"},
      {"8-bit word", {0xFF, 0x02, 0x00, 'a', 'b'}, u"ab"},
      {"8-bit dword", {0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 'a', 'b'}, u"ab"},
      {"8-bit qword", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 'a', 'b'}, u"ab"},
      {"utf16 word", {0xFF, 0xFE, 0xFF, 0xFF, 0x01, 0x00, 'z', 0}, u"z"},
      {"utf16 dword", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 'z', 0}, u"z"},
      {"utf16 qword",
       {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 0, 0, 0, 0, 'z', 0},
       u"z"},
      {"empty 8-bit", {0x00}, u""},
      {"empty utf16", {0xFF, 0xFE, 0xFF, 0x00}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CArchive r(c.bytes);
    std::u16string back = u"old";
    ASSERT_TRUE(r.ReadString(back));
    EXPECT_EQ(back, c.want);
    EXPECT_TRUE(r.IsAtEnd());
  }
}

TEST(Archive, DamagedStringsAreRefused) {
  struct Case {
    const char* name;
    Bytes bytes;
    ArchiveError error;
  };
  const Case cases[] = {
      {"empty input", {}, ArchiveError::kEndOfFile},
      {"length past the end", {0x05, 'a', 'b'}, ArchiveError::kEndOfFile},
      {"odd utf16 bytes", {0xFF, 0xFE, 0xFF, 0x02, 'a', 0, 'b'}, ArchiveError::kEndOfFile},
      {"marker twice", {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x00}, ArchiveError::kBadFormat},
      {"cut inside the marker", {0xFF, 0xFE}, ArchiveError::kEndOfFile},
      {"cut inside a word length", {0xFF, 0xFE, 0xFF, 0xFF, 0x10}, ArchiveError::kEndOfFile},
      {"cut inside a dword length", {0xFF, 0xFF, 0xFF, 0x10, 0x00}, ArchiveError::kEndOfFile},
      // A length no memory could hold must fail before anything is allocated.
      {"huge qword length",
       {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F,
        'a', 0},
       ArchiveError::kEndOfFile},
      {"huge dword length", {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'a'}, ArchiveError::kEndOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CArchive r(c.bytes);
    std::u16string text = u"kept";
    EXPECT_FALSE(r.ReadString(text));
    EXPECT_EQ(text, u"kept");
    EXPECT_EQ(r.GetError(), c.error);
  }
}

// A record of every kind of value, cut after every byte: each cut fails cleanly at the value
// it falls into and no read ever reaches past the end (the sanitizer build watches that).
struct Mixed {
  int32_t a = 7;
  std::u16string s = std::u16string(300, u'q');
  uint16_t b = 9;
  std::u16string s2 = u"abc";
  uint64_t count = 70000;
  double d = 2.5;
  uint8_t block[3] = {1, 2, 3};

  void Write(CArchive& w) const {
    w.WriteInt32(a);
    w.WriteString(s);
    w.WriteUInt16(b);
    w.WriteAnsiString(s2);
    w.WriteCount(count);
    w.WriteDouble(d);
    w.WriteBytes(block);
  }
  bool Read(CArchive& r) {
    return r.ReadInt32(a) && r.ReadString(s) && r.ReadUInt16(b) && r.ReadString(s2) &&
           r.ReadCount(count) && r.ReadDouble(d) && r.ReadBytes(block);
  }
};

TEST(Archive, EveryTruncationFailsCleanly) {
  CArchive w;
  Mixed().Write(w);
  const Bytes full = w.GetBuffer();

  for (size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Bytes part(full.begin(), full.begin() + cut);
    CArchive r(part);
    Mixed in;
    EXPECT_FALSE(in.Read(r));
    EXPECT_EQ(r.GetError(), ArchiveError::kEndOfFile);
    EXPECT_LE(r.GetPosition(), cut);
  }
  CArchive r(full);
  Mixed in;
  in.count = 0;
  in.s2.clear();
  in.block[2] = 0;
  EXPECT_TRUE(in.Read(r));
  EXPECT_EQ(in.count, 70000u);
  EXPECT_EQ(in.s2, u"abc");
  EXPECT_EQ(in.block[2], 3);
  EXPECT_TRUE(r.IsAtEnd());
}

TEST(Archive, FailureIsStickyAndLeavesOutputs) {
  const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0x05};
  CArchive r(bytes);
  uint64_t big = 42;
  EXPECT_FALSE(r.ReadUInt64(big));
  EXPECT_EQ(big, 42u);
  EXPECT_EQ(r.GetPosition(), 0u);
  // Enough bytes are there for a word, but the archive has failed.
  uint16_t w = 7;
  EXPECT_FALSE(r.ReadUInt16(w));
  EXPECT_EQ(w, 7);
  std::vector<uint8_t> v = {9};
  EXPECT_FALSE(r.ReadBytes(v, 1));
  EXPECT_EQ(v, Bytes{9});
  EXPECT_EQ(r.GetError(), ArchiveError::kEndOfFile);
}

TEST(Archive, ByteBlocks) {
  CArchive w;
  const Bytes block = {0, 1, 0xFF, 0x80};
  w.WriteBytes(block);
  w.WriteBytes({});
  EXPECT_EQ(w.GetBuffer(), block);

  CArchive r(w.GetBuffer());
  Bytes into;
  ASSERT_TRUE(r.ReadBytes(into, 2));
  EXPECT_EQ(into, (Bytes{0, 1}));
  uint8_t rest[2] = {};
  ASSERT_TRUE(r.ReadBytes(rest));
  EXPECT_EQ(rest[1], 0x80);
  ASSERT_TRUE(r.ReadBytes(into, 0));
  EXPECT_TRUE(into.empty());
  // More than there is, even a count that would overflow a position sum.
  EXPECT_FALSE(r.ReadBytes(into, SIZE_MAX));
  EXPECT_EQ(r.GetError(), ArchiveError::kEndOfFile);
}

TEST(Archive, CountForms) {
  struct Case {
    uint64_t count;
    Bytes bytes;
  };
  const Case cases[] = {
      {0, {0x00, 0x00}},
      {0xFFFE, {0xFE, 0xFF}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {0x10000, {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
      {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    CArchive w;
    w.WriteCount(c.count);
    EXPECT_EQ(w.GetBuffer(), c.bytes);
    CArchive r(w.GetBuffer());
    uint64_t back = 0;
    ASSERT_TRUE(r.ReadCount(back));
    EXPECT_EQ(back, c.count);
    EXPECT_TRUE(r.IsAtEnd());
  }
}

TEST(Archive, WrongDirectionIsAnError) {
  CArchive w;
  int32_t v = 5;
  EXPECT_FALSE(w.ReadInt32(v));
  EXPECT_EQ(v, 5);
  EXPECT_EQ(w.GetError(), ArchiveError::kWrongDirection);

  const Bytes bytes = {1, 2, 3, 4};
  CArchive r(bytes);
  r.WriteInt32(1);
  r.WriteString(u"x");
  EXPECT_EQ(r.GetError(), ArchiveError::kWrongDirection);
  EXPECT_TRUE(r.GetBuffer().empty());
  EXPECT_FALSE(r.ReadInt32(v));
}

// Io lists a record's fields once for both directions.
struct Record {
  int32_t a = 0;
  uint16_t b = 0;
  int8_t c = 0;
  double d = 0;
  std::u16string text;
  bool Serialize(CArchive& ar) {
    ar.Io(a);
    ar.Io(b);
    ar.Io(c);
    ar.Io(d);
    return ar.Io(text);
  }
};

TEST(Archive, IoStoresAndLoadsInTheSameOrder) {
  Record out{-7, 0xBEEF, -1, 3.25, u"Etikett"};
  CArchive w;
  ASSERT_TRUE(out.Serialize(w));
  EXPECT_EQ(w.GetPosition(), 4u + 2 + 1 + 8 + 4 + 14);

  Record in;
  CArchive r(w.GetBuffer());
  ASSERT_TRUE(in.Serialize(r));
  EXPECT_EQ(in.a, -7);
  EXPECT_EQ(in.b, 0xBEEF);
  EXPECT_EQ(in.c, -1);
  EXPECT_EQ(in.d, 3.25);
  EXPECT_EQ(in.text, u"Etikett");

  std::vector<uint8_t> shorter = w.GetBuffer();
  shorter.pop_back();
  Record partial;
  CArchive r2(shorter);
  EXPECT_FALSE(partial.Serialize(r2));
  EXPECT_EQ(partial.text, u"");
}

TEST(Archive, TakeBufferEmptiesTheWriter) {
  CArchive w;
  w.WriteUInt8(1);
  const Bytes taken = w.TakeBuffer();
  EXPECT_EQ(taken, Bytes{1});
  EXPECT_EQ(w.GetPosition(), 0u);
  w.WriteUInt8(2);
  EXPECT_EQ(w.GetBuffer(), Bytes{2});
}

}  // namespace
