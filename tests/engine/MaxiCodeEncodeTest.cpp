// The MaxiCode encoder judged by zxing-cpp in every mode, and its mode choice, capacity and
// errors.
#include <gtest/gtest.h>

#include <string>

#include "DataMatrixSupport.h"
#include "engine/code/MaxiCodeEncode.h"
#include "engine/code/MaxiCodeTables.h"
#include "support/BarcodeReader.h"

namespace {

const std::string GS = "\x1d";
const std::string RS = "\x1e";

// Hexagon-like modules on the 120 dots per 10 mm pitches, with the bullseye.
qeltest::OwnedBitmap Render(const MaxiSymbol& sym) {
  static const char* kModule[] = {"0000000000", "0000111000", "0001111100", "0011111110",
                                  "0111111111", "0111111111", "0111111111", "0111111111",
                                  "0011111110", "0001111100", "0000111000", "0000000000"};
  qeltest::OwnedBitmap bm;
  bm.Reset(300, 300);
  for (int row = 0; row < kMaxiRows; ++row)
    for (int col = 0; col < kMaxiColumns; ++col) {
      if (!sym.Dark(col, row)) continue;
      const int x0 = col * 10 + (row % 2 ? 5 : 0), y0 = row * 9;
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 10; ++x)
          if (kModule[y][x] == '1' && x0 + x < 300 && y0 + y < 300) bm.Set(x0 + x, y0 + y);
    }
  const int cx = 14 * 10 + 5 + 5, cy = 16 * 9 + 6;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) {
      const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      for (int r : {46, 30, 14})
        if (d2 <= r * r && d2 > (r - 8) * (r - 8)) bm.Set(x, y);
    }
  return bm;
}

std::string Decode(const MaxiSymbol& sym) {
  auto d = qeltest::DecodeBitmap(Render(sym).View(), ZXing::BarcodeFormat::MaxiCode);
  return d.ok ? d.text : std::string("<unread>");
}

MaxiSymbol Encode(const std::string& s, GofError* err = nullptr) {
  MaxiSymbol sym;
  GofError e = MaxiCodeEncode(reinterpret_cast<const std::uint8_t*>(s.data()), static_cast<int>(s.size()), &sym);
  if (err) *err = e;
  return sym;
}

TEST(MaxiCodeEncode, ModulePositionsCoverTheGridOnce) {
  int seen[kMaxiRows][kMaxiColumns] = {};
  for (int m = 1; m <= kMaxiModules; ++m) {
    int c, r;
    MaxiModulePosition(m, &c, &r);
    ASSERT_TRUE(c >= 0 && c < kMaxiColumns && r >= 0 && r < kMaxiRows) << m;
    EXPECT_EQ(++seen[r][c], 1) << "module " << m;
  }
  for (const auto& f : kMaxiFixed) EXPECT_EQ(seen[f[1]][f[0]], 0);
}

struct Case {
  std::string data;
  int mode;
  std::string expected;  // what the reader gives back, when not the data itself
};

TEST(MaxiCodeEncode, EveryModeDecodes) {
  const std::string longText(120, 'X');
  const Case cases[] = {
      {"123456789" + GS + "840" + GS + "001" + GS + "TEXT", 2, ""},
      {"12345" + GS + "840" + GS + "001" + GS + "TEXT", 3, "12345 " + GS + "840" + GS + "001" + GS + "TEXT"},
      {"B1050A" + GS + "056" + GS + "999" + GS + "Rue de la Loi 16", 3, ""},
      {"1Z12345678" + GS + "UPSN", 5, ""},
      {"Hello, World! 0123456789 lower UPPER", 5, ""},
      {std::string(40, 'a') + "0123456789" + std::string(30, 'B'), 4, ""},
      {"[)>" + RS + "01" + GS + "96" + "123456789" + GS + "840" + GS + "001" + GS + "1234567" + GS + "UPSN", 2, ""},
      {"[)>" + RS + "01" + GS + "96" + "K1A0B1" + GS + "124" + GS + "066" + GS + "1Z" + GS + "UPSN", 3, ""},
      {"[)>" + RS + "01" + GS + "9X" + "123456789" + GS + "840" + GS + "001" + GS + "Z", 5, ""},
      {"caf\xE9 \xC0\xC1\xC2\xC3 \x80\x81 \x1f\x01 end", 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    GofError err = 1;
    MaxiSymbol sym = Encode(c.data, &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(sym.mode, c.mode);
    std::string want = c.expected.empty() ? c.data : c.expected;
    auto d = qeltest::DecodeBitmap(Render(sym).View(), ZXing::BarcodeFormat::MaxiCode);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.bytes, want);
  }
}

TEST(MaxiCodeEncode, CapacityAndMode5Limit) {
  GofError err = 1;
  // Up to 77 data codewords after the mode codeword (462 bits) take mode 5; one more goes
  // to mode 4.
  EXPECT_EQ(Encode(std::string(76, 'A'), &err).mode, 5);
  const MaxiSymbol limit = Encode(std::string(77, 'A'), &err);
  EXPECT_EQ(limit.mode, 5);
  EXPECT_EQ(Decode(limit), std::string(77, 'A'));
  EXPECT_EQ(Encode(std::string(78, 'A'), &err).mode, 4);
  MaxiSymbol full = Encode(std::string(93, 'A'), &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(full.mode, 4);
  EXPECT_EQ(Decode(full), std::string(93, 'A'));
  Encode(std::string(94, 'A'), &err);
  EXPECT_EQ(err, kCodeBadLength);
  // Digits go nine at a time in six codewords.
  EXPECT_EQ(Encode(std::string(135, '7'), &err).mode, 4);
  EXPECT_EQ(err, 0);
  // Structured messages hold 84 secondary codewords.
  const std::string head = "123456789" + GS + "840" + GS + "001" + GS;
  Encode(head + std::string(84, 'A'), &err);
  EXPECT_EQ(err, 0);
  Encode(head + std::string(85, 'A'), &err);
  EXPECT_EQ(err, kCodeBadLength);
}

TEST(MaxiCodeEncode, BadData) {
  GofError err = 0;
  MaxiSymbol sym;
  EXPECT_EQ(MaxiCodeEncode(reinterpret_cast<const std::uint8_t*>(""), 0, &sym), kCodeBadData);
  // Without a full structure the postal code is plain data.
  EXPECT_EQ(Encode("123456789" + GS + "84" + GS + "001" + GS + "X", &err).mode, 5);
  EXPECT_EQ(err, 0);
}

}  // namespace
