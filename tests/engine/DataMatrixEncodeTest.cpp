// The Data Matrix encoder judged by two readers (zxing-cpp and libdmtx's dmtxread) over
// every size and every encodation scheme, and its codewords where the standard fixes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataMatrixSupport.h"
#include "engine/code/DataMatrixEncode.h"
#include "engine/code/DataMatrixTables.h"
#include "support/BarcodeReader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

qeltest::OwnedBitmap Render(const DataMatrixGrid& g, int scale = 4) {
  qeltest::OwnedBitmap bm;
  bm.Reset(g.columns * scale, g.rows * scale);
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < g.columns; ++c)
      if (g.Dark(r, c))
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx) bm.Set(c * scale + dx, r * scale + dy);
  return bm;
}

struct Coded {
  GofError err = 0;
  int size = -1;
  int used = 0;
  Bytes cw = Bytes(kDataMatrixBufferSize, 0);
};

Coded Code(const Bytes& data, int rows = 0, int columns = 0) {
  Coded c;
  c.err = DataMatrixEncodeData(data.data(), static_cast<int>(data.size()), rows, columns, c.cw.data(),
                               &c.size, &c.used);
  return c;
}

// Data of one character class, n characters long.
Bytes Sample(int scheme, int n) {
  static const std::string kPools[] = {
      "0123456789",                     // ASCII (digit pairs)
      "ABC DEF 123 XYZ QRS 7",          // C40
      "hello world abc 42 xyz",         // Text
      "AB*CD>EF\r12 GH*",               // X12
      "A.B:C;D<E=F?G@H[I]J^K",          // EDIFACT
      "\x81\x92\xa3\xb4\xc5\xd6\xe7\xf8\xff\x80",  // Base 256
  };
  const std::string& p = kPools[scheme];
  Bytes out;
  for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(p[i % p.size()]));
  return out;
}


// The longest sample of a scheme that fits a fixed size.
Bytes Fill(int scheme, int sizeIndex) {
  const DataMatrixSize& s = DataMatrixSizeAt(sizeIndex);
  int lo = 1, hi = 3 * s.dataCodewords + 3;
  if (Code(Sample(scheme, lo), s.rows, s.columns).err) return {};
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (Code(Sample(scheme, mid), s.rows, s.columns).err == 0) lo = mid;
    else hi = mid - 1;
  }
  return Sample(scheme, lo);
}

const char* kSchemeNames[] = {"ASCII", "C40", "Text", "X12", "EDIFACT", "Base256"};
const std::uint8_t kLatch[] = {0, 230, 239, 238, 240, 231};

TEST(DataMatrixEncode, EverySizeAndSchemeDecodesWithZxingAndDmtxread) {
  const bool dmtx = qeltest::HaveProgram("dmtxread");
  if (!dmtx) std::printf("dmtxread not installed (package dmtx-utils): only zxing-cpp judges\n");
  for (int size = 0; size < kDataMatrixSizeCount; ++size) {
    const DataMatrixSize& s = DataMatrixSizeAt(size);
    for (int scheme = 0; scheme < 6; ++scheme) {
      SCOPED_TRACE(std::to_string(s.rows) + "x" + std::to_string(s.columns) + " " + kSchemeNames[scheme]);
      Bytes data = Fill(scheme, size);
      ASSERT_FALSE(data.empty());
      Coded c = Code(data, s.rows, s.columns);
      ASSERT_EQ(c.err, 0);
      ASSERT_EQ(c.size, size);
      if (scheme > 0 && s.dataCodewords >= 12) {
        EXPECT_EQ(c.cw[0], kLatch[scheme]);
      }
      DataMatrixGrid grid;
      int got = -1;
      ASSERT_EQ(DataMatrixEncode(data.data(), static_cast<int>(data.size()), s.rows, s.columns, &grid, &got), 0);
      ASSERT_EQ(got, size);
      auto bm = Render(grid);
      auto d = qeltest::DecodeBitmap(bm.View(), ZXing::BarcodeFormat::DataMatrix);
      EXPECT_TRUE(d.ok);
      EXPECT_TRUE(d.bytes == std::string(data.begin(), data.end())) << "zxing-cpp read " << d.bytes.size() << " bytes";
      // libdmtx orders the check codewords of 144 x 144 its own way; zxing-cpp and zint
      // follow the standard there.
      if (dmtx && size != kDataMatrixLastSquare) {
        std::string text;
        EXPECT_TRUE(qeltest::DmtxRead(bm.View(), &text));
        EXPECT_TRUE(text == std::string(data.begin(), data.end())) << "dmtxread read " << text.size() << " bytes";
      }
    }
  }
}

TEST(DataMatrixEncode, DigitPairsFillTenByTen) {
  Coded c = Code(Of("123456"));
  ASSERT_EQ(c.err, 0);
  EXPECT_EQ(c.size, 0);
  ASSERT_EQ(c.used, 3);
  EXPECT_EQ(c.cw[0], 142);
  EXPECT_EQ(c.cw[1], 164);
  EXPECT_EQ(c.cw[2], 186);
}

TEST(DataMatrixEncode, CapacityEdges) {
  // 10 x 10 holds 3 codewords: six digits fit, eight move to 12 x 12.
  EXPECT_EQ(Code(Of("123456")).size, 0);
  EXPECT_EQ(Code(Of("12345678")).size, 1);
  EXPECT_EQ(Code(Of("12345678"), 10, 10).err, kCodeBadLength);
  // The largest square symbol holds 1558 codewords: 3116 digits.
  std::string digits(3116, '7');
  Coded big = Code(Of(digits));
  ASSERT_EQ(big.err, 0);
  EXPECT_EQ(big.size, kDataMatrixLastSquare);
  EXPECT_EQ(Code(Of(digits + "77")).err, kCodeBadLength);
  // Rectangular sizes grow through their own kind only.
  Coded r = Code(Of("1234567890123456"), 0, 1);
  ASSERT_EQ(r.err, 0);
  EXPECT_GE(r.size, kDataMatrixFirstRect);
  EXPECT_EQ(Code(Of(std::string(98, '1')), 0, 1).size, kDataMatrixLastRect);
  EXPECT_EQ(Code(Of(std::string(100, '1')), 0, 1).err, kCodeBadLength);
}

TEST(DataMatrixEncode, SizeRequests) {
  EXPECT_EQ(Code(Of("A"), 12, 12).size, 1);
  EXPECT_EQ(Code(Of("A"), 12, 14).err, kCodeBadData);
  EXPECT_EQ(Code(Of("A"), 11, 12).err, kCodeBadData);
  EXPECT_EQ(Code(Of("A"), 12, 13).err, kCodeBadData);
  EXPECT_EQ(Code(Of("A"), 0, 1).size, kDataMatrixFirstRect);
  EXPECT_EQ(Code(Of("A"), 16, 48).size, kDataMatrixLastRect);
  Bytes empty;
  std::uint8_t buf[kDataMatrixBufferSize] = {};
  int size = 0, used = 0;
  EXPECT_EQ(DataMatrixEncodeData(empty.data(), 0, 0, 0, buf, &size, &used), kCodeBadData);
}

TEST(DataMatrixEncode, UpperCaseWithSpacesGoesC40) {
  Coded c = Code(Of("ABC DEF GHI"));
  ASSERT_EQ(c.err, 0);
  EXPECT_EQ(c.cw[0], 230);
  // "ABC" = 14, 15, 16 and " DE" = 3, 17, 18.
  EXPECT_EQ(c.cw[1] * 256 + c.cw[2], 1600 * 14 + 40 * 15 + 16 + 1);
  EXPECT_EQ(c.cw[3] * 256 + c.cw[4], 1600 * 3 + 40 * 17 + 18 + 1);
}

// The look-ahead as ISO/IEC 16022 Annex P has it: C40 is latched only where it saves a whole
// codeword against ASCII, Base 256, EDIFACT and Text; at the end of the data ASCII takes any
// tie it is part of, another scheme wins only alone, and C40 takes the rest. Each symbol is
// read by both readers.
TEST(DataMatrixEncode, LookAheadFollowsAnnexP) {
  const bool dmtx = qeltest::HaveProgram("dmtxread");
  const struct {
    std::string text;
    int first;  // the first codeword
  } cases[] = {
      {"LAGER-DM-2026", 'L' + 1},  // C40 saves nothing: ASCII, as libdmtx writes it
      {"LAGER-DM-20", 'L' + 1},
      {"ABCDEFGH", 230},           // C40, X12 and EDIFACT tie at the end: C40
      {"ABC DEF GHI", 230},
      {"AB*CD>EF\r12 GH*", 238},  // X12 alone cheapest
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Coded coded = Code(Of(c.text));
    ASSERT_EQ(coded.err, 0);
    EXPECT_EQ(coded.cw[0], c.first);
    DataMatrixGrid grid;
    ASSERT_EQ(DataMatrixEncode(Of(c.text).data(), static_cast<int>(c.text.size()), 0, 0, &grid), 0);
    const auto bm = Render(grid);
    EXPECT_EQ(qeltest::DecodeBitmap(bm.View(), ZXing::BarcodeFormat::DataMatrix).bytes, c.text);
    if (dmtx) {
      std::string text;
      EXPECT_TRUE(qeltest::DmtxRead(bm.View(), &text));
      EXPECT_EQ(text, c.text);
    }
  }
}

TEST(DataMatrixEncode, Base256FieldLimits) {
  Bytes high(1555, 0xE9);
  Coded ok = Code(high);
  ASSERT_EQ(ok.err, 0);
  EXPECT_EQ(ok.cw[0], 231);
  high.push_back(0xE9);
  EXPECT_EQ(Code(high).err, kCodeBadData);
  // A field of 300 bytes takes the two-byte length and is read back whole.
  Bytes mid(300, 0xA5);
  DataMatrixGrid g;
  ASSERT_EQ(DataMatrixEncode(mid.data(), 300, 0, 0, &g), 0);
  auto d = qeltest::DecodeBitmap(Render(g).View(), ZXing::BarcodeFormat::DataMatrix);
  EXPECT_EQ(d.bytes, std::string(mid.begin(), mid.end()));
}

// Byte 0x80 (and its neighbours) mean the same byte in every scheme the look-ahead picks.
TEST(DataMatrixEncode, HighBytesKeepTheirMeaningInEveryScheme) {
  const std::string cases[] = {
      std::string("\x80", 1),
      "ABCDEFGHIJ\x80KLMNOPQRST",
      "abcdefghij\x80klmnopqrst",
      "ABC*DEF>GHI\x80*JKL>MNO*",
      "A.B:C;D<E=F\x80?G@H[I]J^K",
      "\x80\x80\x80\x80\x80\x80\x80\x80",
      "ABCDEFGH\x80\x81\xfe\xff",
  };
  const bool dmtx = qeltest::HaveProgram("dmtxread");
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    Bytes data = Of(text);
    DataMatrixGrid g;
    ASSERT_EQ(DataMatrixEncode(data.data(), static_cast<int>(data.size()), 0, 0, &g), 0);
    auto bm = Render(g);
    auto d = qeltest::DecodeBitmap(bm.View(), ZXing::BarcodeFormat::DataMatrix);
    EXPECT_EQ(d.bytes, text);
    std::string read;
    if (dmtx) {
      EXPECT_TRUE(qeltest::DmtxRead(bm.View(), &read));
      EXPECT_EQ(read, text);
    }
  }
}

// Endings of C40, Text, X12 and EDIFACT segments at every remaining capacity.
TEST(DataMatrixEncode, SegmentEndingsDecode) {
  const std::string bases[] = {"ABCDEFGHIJKL", "abcdefghijkl", "ABC*DEF>GHI*", "A.B:C;D<E=F?",
                               "ABCDEFGH!", "abcdefg\x01", "ABCDEFGHIJ\xC4"};
  for (const std::string& base : bases)
    for (int cut = 4; cut <= static_cast<int>(base.size()); ++cut) {
      std::string text = base.substr(0, static_cast<std::size_t>(cut));
      SCOPED_TRACE(text);
      Bytes data = Of(text);
      DataMatrixGrid g;
      ASSERT_EQ(DataMatrixEncode(data.data(), cut, 0, 0, &g), 0);
      auto d = qeltest::DecodeBitmap(Render(g).View(), ZXing::BarcodeFormat::DataMatrix);
      EXPECT_EQ(d.bytes, text);
    }
}

TEST(DataMatrixEncode, FixedCornerModulesOfTheOddSizes) {
  for (int rows : {12, 16, 20, 24}) {
    DataMatrixGrid g;
    Bytes data = Of("1");
    ASSERT_EQ(DataMatrixEncode(data.data(), 1, rows, rows, &g), 0);
    EXPECT_TRUE(g.Dark(rows - 2, rows - 2));
    EXPECT_TRUE(g.Dark(rows - 3, rows - 3));
  }
}

}  // namespace
