// The composite component: CC-A and CC-B rows compared with zint's for the same data, the
// size and method choice, CC-C above EAN-128, and the errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CodeFixture.h"
#include "DataMatrixSupport.h"
#include "engine/code/CodePdfCc.h"

namespace {

using codetest::CodeTest;
using grtest::Canvas;

const std::string F = "\x80";  // FNC1 between element strings

std::string RowString(const PdfCcSymbol& s, int row) {
  std::string out;
  for (std::uint8_t m : PdfCcRowModules(s, row)) out += m ? '1' : '0';
  return out;
}


PdfCcSymbol Encode(const std::string& data, int linearType, std::uint32_t flags = 0, std::uint16_t* err = nullptr) {
  PdfCcSymbol s;
  std::uint16_t e = PdfCcEncode(reinterpret_cast<const std::uint8_t*>(data.data()), static_cast<int>(data.size()),
                                linearType, flags, &s);
  if (err) *err = e;
  return s;
}

struct ZintCase {
  std::string data;       // ours: AIs in digits, FNC1 between variable-length fields
  int linearType;
  std::uint32_t flags;
  std::string barcode;    // zint's symbology
  std::string primary;    // zint's linear data
  std::string zintData;   // zint's composite data
  PdfCcKind kind;
  int columns;
};

TEST(CompositeComponent, RowsMatchZint) {
  if (!qeltest::HaveProgram("zint")) {
    std::printf("zint not installed (package zint): composite rows not compared\n");
    return;
  }
  const ZintCase cases[] = {
      {"211234", 0, 0, "130", "331234567890", "[21]1234", PdfCcKind::kA, 4},
      {"10ABC123" + F + "21XYZ", 0, 0, "130", "331234567890", "[10]ABC123[21]XYZ", PdfCcKind::kA, 4},
      {"1712123010ABC", 0, 0, "130", "331234567890", "[17]121230[10]ABC", PdfCcKind::kA, 4},
      {"11991130", 0, 0, "130", "331234567890", "[11]991130", PdfCcKind::kA, 4},
      {"1101010221A1", 0, 0, "130", "331234567890", "[11]010102[21]A1", PdfCcKind::kA, 4},
      {"2112345678", 1, 0, "130", "1234567", "[21]12345678", PdfCcKind::kA, 3},
      {"10ABCDEFGHIJKLMNOPQRST" + F + "21Lot 4711 of the day", 1, 0, "130", "1234567",
       "[10]ABCDEFGHIJKLMNOPQRST[21]Lot 4711 of the day", PdfCcKind::kB, 3},
      {"10ABCDEFGHIJ123456789K" + F + "21XYZ-98765/ABC.DEF", 2, 0, "131", "[01]03312345678903",
       "[10]ABCDEFGHIJ123456789K[21]XYZ-98765/ABC.DEF", PdfCcKind::kB, 4},
      {"21Lot 4711 (day)", 2, 0, "131", "[01]03312345678903", "[21]Lot 4711 (day)", PdfCcKind::kA, 4},
      {"2112", 2, 0, "131", "[01]03312345678903", "[21]12", PdfCcKind::kA, 4},
      // AI 90 by method "11", where the content classes agree with zint's (zint takes
      // "A12345-X" alphanumeric; ours is numeric, worked by hand below).
      {"9012ABCD", 0, 0, "130", "331234567890", "[90]12ABCD", PdfCcKind::kA, 4},
      {"903B1-X", 0, 0, "130", "331234567890", "[90]3B1-X", PdfCcKind::kA, 4},
      {"901A", 0, 0, "130", "331234567890", "[90]1A", PdfCcKind::kA, 4},
      {"901A" + F + "21XYZ", 0, 0, "130", "331234567890", "[90]1A[21]XYZ", PdfCcKind::kA, 4},
      {"90123Z" + F + "8004ab12", 0, 0, "130", "331234567890", "[90]123Z[8004]ab12", PdfCcKind::kA, 4},
      {"3103000123", 9, 0, "132", "0331234567890", "[3103]000123", PdfCcKind::kA, 4},
      {"3103000123", 9, kCodeFlagStacked, "137", "0331234567890", "[3103]000123", PdfCcKind::kA, 2},
      {"10" + std::string(20, 'A') + F + "21" + std::string(20, 'B'), 9, kCodeFlagStacked, "137", "0331234567890",
       "[10]" + std::string(20, 'A') + "[21]" + std::string(20, 'B'), PdfCcKind::kB, 2},
  };
  for (const ZintCase& c : cases) {
    SCOPED_TRACE(c.zintData);
    std::uint16_t err = 1;
    PdfCcSymbol s = Encode(c.data, c.linearType, c.flags, &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.size.columns, c.columns);
    auto z = qeltest::ZintDump({"-b", c.barcode, "--primary=" + c.primary, "-d", c.zintData});
    ASSERT_GT(z.size(), static_cast<std::size_t>(s.size.rows));
    for (int row = 0; row < s.size.rows; ++row)
      EXPECT_NE(z[static_cast<std::size_t>(row)].find(RowString(s, row)), std::string::npos)
          << "row " << row << "\nours " << RowString(s, row) << "\nzint " << z[static_cast<std::size_t>(row)];
  }
}

TEST(CompositeComponent, MethodAndSizeChoice) {
  // A valid date with AI 10 behind it takes method "10"; day 31 or 32 falls back.
  EXPECT_LT(Encode("1712123110ABC", 0).size.rows, Encode("1712123210ABC", 0).size.rows + 1);
  for (const char* d : {"1712123110ABC", "1712123210ABC", "1712123010ABC"}) {
    std::uint16_t err = 1;
    Encode(d, 0, 0, &err);
    EXPECT_EQ(err, 0) << d;
  }
  // EAN-8: 3 columns from CC-A through CC-B to too long.
  EXPECT_EQ(Encode("2112", 1).kind, PdfCcKind::kA);
  EXPECT_EQ(Encode("2112", 1).size.columns, 3);
  EXPECT_EQ(Encode("21" + std::string(40, 'a'), 1).kind, PdfCcKind::kB);
  std::uint16_t err = 0;
  Encode("21" + std::string(400, 'a'), 1, 0, &err);
  EXPECT_EQ(err, kCodeBadLength);
  // EAN-128 takes CC-C when CC-B is full.
  EXPECT_EQ(Encode("21" + std::string(400, 'a'), 2, 0, &err).kind, PdfCcKind::kC);
  EXPECT_EQ(err, 0);
  // Columns by linear type.
  EXPECT_EQ(PdfCcColumns(9, kCodeFlagStacked), 2);
  EXPECT_EQ(PdfCcColumns(9, 0), 4);
  EXPECT_EQ(PdfCcColumns(222, 0), 2);
  EXPECT_EQ(PdfCcColumns(111, 0), 4);
  EXPECT_EQ(PdfCcColumns(3, 0), 0);
  Encode("2112", 3, 0, &err);
  EXPECT_EQ(err, kCodeBadData);
  Encode("21\x01", 0, 0, &err);
  EXPECT_EQ(err, kCodeBadData);
}

// The CC-A data codewords of a bit stream worked out by hand: padded to the size's capacity
// (a numeric end first takes the four bits 0000), then seven base-928 digits per 69 bits.
std::vector<std::uint16_t> CcAFromBits(std::string bits, bool numericEnd, const PdfCcSymbol& s) {
  const int capacity = s.size.columns * s.size.rows - s.size.checkCodewords;
  const int fill = capacity / 7 * 69 + (capacity % 7 ? 10 * (capacity % 7) - 1 : 0);
  if (numericEnd && fill - static_cast<int>(bits.size()) >= 4) bits += "0000";
  while (static_cast<int>(bits.size()) < fill) bits += "00100";
  bits.resize(static_cast<std::size_t>(fill));
  std::vector<std::uint16_t> out;
  for (int start = 0; start < fill; start += 69) {
    const int n = std::min(69, fill - start);
    unsigned __int128 v = 0;
    for (int i = 0; i < n; ++i) v = (v << 1) | (bits[static_cast<std::size_t>(start + i)] == '1');
    std::vector<std::uint16_t> group(static_cast<std::size_t>(n == 69 ? 7 : n / 10 + 1));
    for (auto it = group.rbegin(); it != group.rend(); ++it) *it = static_cast<std::uint16_t>(v % 928), v /= 928;
    out.insert(out.end(), group.begin(), group.end());
  }
  return out;
}

TEST(CompositeComponent, Ai90StreamsWorkedByHand) {
  struct Case {
    std::string data, bits;
    bool numericEnd;
  };
  const Case cases[] = {
      // Method 11, class 2 (as many digits as letters), no following AI, 31 + n + letter.
      {"901A", "11" "10" "0" "11111" "0000000001" "00000", true},
      // Class 3: more letters than digits; letters in 5 bits, the end as 31.
      {"9012ABCD", "11" "11" "0" "11111" "0000001100" "00000" "00001" "00010" "00011" "11111", true},
      // Class 0: a sign among fewer than 4 leading digits; letter B from the 4-bit table.
      {"903B1-X", "11" "0" "0" "00011" "0000" "00110" "111100" "110111", false},
      // Class 2 though a letter follows only two digits: the digits are not fewer.
      {"90A12B", "11" "10" "0" "11111" "0000000000" "00000" "0010101" "0000" "100001", false},
      // Class 0 with 4 or more digits before the first letter turns numeric (class 2).
      {"90A12345-X", "11" "10" "0" "11111" "0000000000" "00000" "0010101" "0101101" "0000" "01010"
       "111100" "110111", false},
      // AI 21 behind it: following value 2, its digits left out, the FNC1 kept.
      {"901A\x80" "21XYZ", "11" "10" "10" "11111" "0000000001" "00000" "0000" "01111" "0000" "110111"
       "111000" "111001", false},
      // AI 90 beginning with 0: general purpose.
      {"900A", "0" "1101011" "0000" "00101" "100000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    std::uint16_t err = 1;
    PdfCcSymbol s = Encode(c.data, 0, 0, &err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(s.kind, PdfCcKind::kA);
    const std::vector<std::uint16_t> want = CcAFromBits(c.bits, c.numericEnd, s);
    EXPECT_EQ(std::vector<std::uint16_t>(s.codewords.begin(), s.codewords.begin() + static_cast<long>(want.size())), want);
  }
  // A character outside the set in an AI 8004 behind it: general purpose, which refuses it too.
  std::uint16_t err = 0;
  Encode("901A\x80" "8004ab\x01", 0, 0, &err);
  EXPECT_EQ(err, kCodeBadData);
}

TEST(CompositeComponent, ByteLatchByCount) {
  // CC-B: 924 when the bytes make whole groups of six, else 901.
  for (int extra = 0; extra < 12; ++extra) {
    PdfCcSymbol s = Encode("21" + std::string(static_cast<std::size_t>(40 + extra), 'a'), 2);
    if (s.kind != PdfCcKind::kB) continue;
    const int capacity = s.size.columns * s.size.rows - s.size.checkCodewords - 2;
    const int bytes = capacity / 5 * 6 + capacity % 5;
    EXPECT_EQ(s.codewords[0], 920);
    EXPECT_EQ(s.codewords[1], bytes % 6 == 0 ? 924 : 901);
  }
}

class CompositeComponentModule : public CodeTest {};

TEST_F(CompositeComponentModule, MeasureDrawAndCcC) {
  CodeRequest r = Request(kCodePdfCc, "211234", 2, 0);
  r.linearType = 0;
  Canvas canvas(400, 400);
  r.gc = &canvas.gc;
  r.rect = grtest::R(0, 0, 400, 400);
  ASSERT_EQ(CodeMeasure(&r), 0);
  EXPECT_EQ(r.width, 2 * (17 * 4 + 33));
  EXPECT_EQ(r.height, 2 * 2 * 3);
  CodeModuleDesc* desc = MgrListFind(CodeModuleList(), kCodePdfCc);
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->reserved, 0);
  for (int o = 0; o < 4; ++o) {
    Canvas c(300, 300);
    CodeRequest q = Request(kCodePdfCc, "211234", 2, 0);
    q.rect = grtest::R(0, 0, 300, 300);
    ASSERT_EQ(MeasureAndDraw(c, q, o, 4, 4), 0) << o;
    EXPECT_FALSE(codetest::Blank(c.View()));
  }
  // Too long for CC-B above EAN-128: CC-C, a PDF417 opened by 920.
  const std::string longData = "21" + std::string(300, 'x');
  CodeRequest cc = Request(kCodePdfCc, longData, 2, 0);
  cc.linearType = 2;
  cc.barHeight = 400;
  cc.dataLength = static_cast<std::uint16_t>(longData.size());
  Canvas big(900, 900);
  cc.gc = &big.gc;
  cc.rect = grtest::R(0, 0, 900, 900);
  ASSERT_EQ(CodeMeasure(&cc), 0);
  EXPECT_EQ(desc->reserved, 1);
  EXPECT_EQ(CodeDraw(&cc), 0);
  EXPECT_FALSE(codetest::Blank(big.View()));
  // Errors.
  CodeRequest bad = Request(kCodePdfCc, "", 2, 0);
  bad.rect = grtest::R(0, 0, 400, 400);
  EXPECT_EQ(CodeMeasure(&bad), kCodeBadData);
  bad = Request(kCodePdfCc, "211234", 2, 0);
  bad.linearType = 5;
  bad.rect = grtest::R(0, 0, 400, 400);
  EXPECT_EQ(CodeMeasure(&bad), kCodeBadData);
  bad.linearType = 0;
  bad.rect = grtest::R(0, 0, 100, 400);
  EXPECT_EQ(CodeMeasure(&bad), kCodeTooSmall);
  EXPECT_EQ(CodeDispatch(&bad, kCodeCmdPriceCheck), kCodeUnsupported);
  EXPECT_EQ(CodeCheck(&bad), 0);
}

}  // namespace

namespace {

std::uint64_t Fnv(std::uint64_t h, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
  return h;
}

// The encodings as they stood when the stream was built once per alignment: every tail of
// 1 to 13 digits behind each opening (so that the last digit meets every alignment), over
// every column count, hashed per opening and linear type. A change of any codeword, size,
// kind or result shows here.
TEST(CompositeComponent, EncodingsStayAsBefore) {
  const std::string openings[] = {"21", "10ABC" + F + "21", "1712123010", "11991130" + F + "21",
                                  "901A" + F + "21", "21a", "9012ABCD" + F + "8004x", "10" + std::string(24, 'A') + F + "21"};
  struct Linear {
    int type;
    std::uint32_t flags;
  };
  const Linear linears[] = {{0, 0}, {1, 0}, {2, 0}, {9, 0}, {9, kCodeFlagStacked}, {10, 0}};
  const std::uint64_t want[8][6] = {
      {0x384af05bc26f03e5ull, 0x87811c553bb35ad6ull, 0x384af05bc26f03e5ull, 0x384af05bc26f03e5ull, 0x15be9f7da95e239cull, 0x384af05bc26f03e5ull},
      {0x84301adbc0fff27bull, 0xa646cb9e21c0286full, 0x84301adbc0fff27bull, 0x84301adbc0fff27bull, 0xb0bbab2598c177c6ull, 0x84301adbc0fff27bull},
      {0x3c069260e5a4fe5full, 0x4bf351508de8b780ull, 0x3c069260e5a4fe5full, 0x3c069260e5a4fe5full, 0x170ccc6140c8d7edull, 0x3c069260e5a4fe5full},
      {0x22c425a77fb33affull, 0xe297b4730bfdd206ull, 0x22c425a77fb33affull, 0x22c425a77fb33affull, 0xbc7d73e7e7e02157ull, 0x22c425a77fb33affull},
      {0x501ec0caa0b599fbull, 0x13303cf7bc61875cull, 0x501ec0caa0b599fbull, 0x501ec0caa0b599fbull, 0x9cf277de09b3eca5ull, 0x501ec0caa0b599fbull},
      {0x6d4b131b3501aec5ull, 0x251bf42a0ce79846ull, 0x6d4b131b3501aec5ull, 0x6d4b131b3501aec5ull, 0xbb0d7a2bd1dbfe9cull, 0x6d4b131b3501aec5ull},
      {0x0db6427e75b1076cull, 0x99efb72e58065036ull, 0x0db6427e75b1076cull, 0x0db6427e75b1076cull, 0xcdb22c685e7066b4ull, 0x0db6427e75b1076cull},
      {0x63ebccd590632003ull, 0xee40fba0e262e449ull, 0x63ebccd590632003ull, 0x63ebccd590632003ull, 0xb6a58a67587dd0c8ull, 0x63ebccd590632003ull},
  };
  for (int o = 0; o < 8; ++o)
    for (int l = 0; l < 6; ++l) {
      std::uint64_t h = 0xCBF29CE484222325ull;
      for (int k = 1; k <= 13; ++k) {
        std::string data = openings[o];
        for (int i = 0; i < k; ++i) data += static_cast<char>('0' + (i * 7 + k) % 10);
        std::uint16_t err = 0;
        const PdfCcSymbol s = Encode(data, linears[l].type, linears[l].flags, &err);
        h = Fnv(h, err);
        h = Fnv(h, static_cast<std::uint64_t>(s.kind));
        h = Fnv(h, static_cast<std::uint64_t>(s.size.columns * 1000 + s.size.rows));
        for (std::uint16_t cw : s.codewords) h = Fnv(h, cw);
      }
      EXPECT_EQ(h, want[o][l]) << "opening " << o << " linear " << linears[l].type << " flags " << linears[l].flags;
    }
}

}  // namespace
