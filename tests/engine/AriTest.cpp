#include "engine/util/Ari.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Generator polynomial with the roots a^first .. a^(first+n-1), below its leading 1,
// highest degree first, from the field AriGfInit set up.
std::vector<std::uint8_t> Generator(int n, int first, std::uint32_t order) {
  std::vector<std::uint8_t> g{1};  // lowest degree first while building
  for (int i = 0; i < n; ++i) {
    std::uint8_t root = AriGfPower(static_cast<std::uint32_t>(first + i));
    std::vector<std::uint8_t> next(g.size() + 1, 0);
    for (std::size_t k = 0; k < g.size(); ++k) {
      next[k + 1] ^= g[k];
      next[k] ^= AriGfMul(g[k], root, order);
    }
    g = next;
  }
  return std::vector<std::uint8_t>(g.rbegin() + 1, g.rend());
}

TEST(GaloisField, TablesOfGf256AndGf64) {
  AriGfInit(256, 0x12D);
  EXPECT_EQ(AriGfPower(1), 2);
  EXPECT_EQ(AriGfPower(8), 0x2D);
  EXPECT_EQ(AriGfLog(1), 0);
  EXPECT_EQ(AriGfMul(0, 7, 255), 0);
  EXPECT_EQ(AriGfMul(2, AriGfPower(254), 255), 1);
  AriGfInit(64, 0x43);
  EXPECT_EQ(AriGfPower(6), 0x03);
  EXPECT_EQ(AriGfMul(AriGfPower(40), AriGfPower(30), 63), AriGfPower(7));
  EXPECT_EQ(AriGfInit(512, 0x12D), 0u);
}

TEST(ReedSolomon, DataMatrixTenByTenExample) {
  // "123456" in the 10x10 symbol: data 142 164 186, check 114 25 5 88 102.
  AriGfInit(256, 0x12D);
  std::vector<std::uint8_t> gen = Generator(5, 1, 255);
  EXPECT_EQ(gen, (std::vector<std::uint8_t>{62, 111, 15, 48, 228}));
  std::uint8_t cw[8] = {142, 164, 186, 0, 0, 0, 0, 0};
  ASSERT_EQ(AriRsEncode(cw, gen.data(), 3, 5, 1, 255), kGofOk);
  EXPECT_EQ(std::vector<std::uint8_t>(cw + 3, cw + 8), (std::vector<std::uint8_t>{114, 25, 5, 88, 102}));
}

TEST(ReedSolomon, QrVersionOneExampleInItsOwnField) {
  // "01234567" as a version 1-M QR symbol (field 0x11D, roots from a^0).
  AriGfInit(256, 0x11D);
  std::vector<std::uint8_t> gen = Generator(10, 0, 255);
  std::uint8_t cw[26] = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11,
                         0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
  ASSERT_EQ(AriRsEncode(cw, gen.data(), 16, 10, 1, 255), kGofOk);
  EXPECT_EQ(std::vector<std::uint8_t>(cw + 16, cw + 26),
            (std::vector<std::uint8_t>{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
}

TEST(ReedSolomon, InterleavedBlocksMatchSeparateBlocks) {
  // Ten blocks, the last two one data codeword shorter, as in the largest symbol.
  AriGfInit(256, 0x12D);
  std::vector<std::uint8_t> gen = Generator(4, 1, 255);
  const int blocks = 10, data = 5, check = 4;
  std::vector<std::uint8_t> buf(blocks * (data + check), 0);
  for (int i = 0; i < blocks; ++i)
    for (int j = 0; j < data - (i >= 8); ++j) buf[i + j * blocks] = static_cast<std::uint8_t>(i * 31 + j * 7 + 1);
  ASSERT_EQ(AriRsEncode(buf.data(), gen.data(), data, check, blocks, 255), kGofOk);
  for (int i = 0; i < blocks; ++i) {
    int nd = data - (i >= 8);
    std::vector<std::uint8_t> one(nd + check, 0);
    for (int j = 0; j < nd; ++j) one[j] = buf[i + j * blocks];
    AriRsEncode(one.data(), gen.data(), nd, check, 1, 255);
    for (int k = 0; k < check; ++k) EXPECT_EQ(buf[i + (nd + k) * blocks], one[nd + k]) << i << "," << k;
  }
}

using I128 = __int128;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

bool Fits(I128 v) { return v >= kMin && v <= kMax; }

TEST(Int64Pair, ArithmeticAgainstInt128) {
  const std::int64_t values[] = {0, 1, -1, 2, -2, 7, -7, 10, 0x7FFFFFFF, -0x80000000LL,
                                 0xFFFFFFFFLL, 0x100000000LL, -0x100000000LL, 3037000499LL,
                                 3037000500LL, -3037000500LL, kMax, kMin, kMax - 1, kMin + 1,
                                 0x123456789ABCDEFLL, -0x123456789ABCDEFLL};
  for (std::int64_t x : values) {
    for (std::int64_t y : values) {
      Int64Pair a = Int64Make(x), b = Int64Make(y), r{};
      I128 sum = I128(x) + y, diff = I128(x) - y, prod = I128(x) * y;
      EXPECT_EQ(AriAdd64(a, b, &r), Fits(sum) ? kGofOk : kGofOverflow64) << x << "+" << y;
      if (Fits(sum)) {
        EXPECT_EQ(Int64Value(r), static_cast<std::int64_t>(sum));
      }
      bool subOk = y != kMin && Fits(diff);
      EXPECT_EQ(AriSub64(a, b, &r), subOk ? kGofOk : kGofOverflow64) << x << "-" << y;
      if (subOk) {
        EXPECT_EQ(Int64Value(r), static_cast<std::int64_t>(diff));
      }
      bool mulOk = x != kMin && y != kMin && prod <= kMax && prod >= -I128(kMax);
      EXPECT_EQ(AriMul64(a, b, &r), mulOk ? kGofOk : kGofOverflow64) << x << "*" << y;
      if (mulOk) {
        EXPECT_EQ(Int64Value(r), static_cast<std::int64_t>(prod));
      }
      Int64Pair q{}, m{};
      GofError dm = AriDivMod64(a, b, &q, &m);
      if (y == 0) {
        EXPECT_EQ(dm, kGofDivByZero);
        EXPECT_EQ(AriMod64(a, b, &r), kGofDivByZero);
      } else if (x == kMin || y == kMin) {
        EXPECT_EQ(dm, kGofOverflow64);
      } else {
        ASSERT_EQ(dm, kGofOk);
        EXPECT_EQ(Int64Value(q), x / y) << x << "/" << y;
        I128 ax = x < 0 ? -I128(x) : I128(x), ay = y < 0 ? -I128(y) : I128(y);
        EXPECT_EQ(Int64Value(m), static_cast<std::int64_t>(ax % ay));
        ASSERT_EQ(AriMod64(a, b, &r), kGofOk);
        EXPECT_EQ(Int64Value(r), x % y);
      }
      GofError cmp = x < y ? kGofLess : x > y ? kGofGreater : kGofEqual;
      EXPECT_EQ(AriCmp64(a, b), cmp) << x << " cmp " << y;
      EXPECT_EQ(AriEqual64(a, b), x == y ? kGofEqual64 : kGofOk);
    }
    Int64Pair n{};
    EXPECT_EQ(AriNeg64(Int64Make(x), &n), x == kMin ? kGofOverflow64 : kGofOk);
  }
}

TEST(Int64Pair, PartExamples) {
  Int64Pair q{}, r{};
  ASSERT_EQ(AriDivMod64(Int64Make(-7), Int64Make(2), &q, &r), kGofOk);
  EXPECT_EQ(Int64Value(q), -3);
  EXPECT_EQ(Int64Value(r), 1);
  ASSERT_EQ(AriMod64(Int64Make(-7), Int64Make(2), &r), kGofOk);
  EXPECT_EQ(Int64Value(r), -1);
  EXPECT_EQ(AriAdd64(Int64Make(kMax), Int64Make(1), &r), kGofOverflow64);
  // The pair is the signed high word, then the low word.
  Int64Pair p = Int64Make(-2);
  EXPECT_EQ(p.hi, -1);
  EXPECT_EQ(p.lo, 0xFFFFFFFEu);
}

TEST(UtilMul32, KeepsTheProductModulo2To32) {
  std::int32_t r = 0;
  UtilMul32(-3, 7, &r);
  EXPECT_EQ(r, -21);
  UtilMul32(0x10000, 0x10000, &r);
  EXPECT_EQ(r, 0);
  UtilMul32(0x7FFFFFFF, 2, &r);
  EXPECT_EQ(r, -2);
}

}  // namespace
