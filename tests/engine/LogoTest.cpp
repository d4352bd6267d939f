#include "engine/logo/Logo.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kCanary = 0x5A;
constexpr std::size_t kGuard = 16;

// A buffer of n bytes followed by guard bytes that must survive every call.
struct Guarded {
  explicit Guarded(std::size_t n, std::uint8_t fill = 0) : bytes(n + kGuard, kCanary), size(n) {
    std::fill(bytes.begin(), bytes.begin() + n, fill);
  }
  std::uint8_t* data() { return bytes.data(); }
  Bytes Content() const { return Bytes(bytes.begin(), bytes.begin() + size); }
  bool GuardIntact() const {
    return std::all_of(bytes.begin() + size, bytes.end(), [](std::uint8_t b) { return b == kCanary; });
  }
  Bytes bytes;
  std::size_t size;
};

struct Packed {
  std::uint32_t mode;
  Bytes stream;
};

// Compresses a copy of the image; the image comes back as the encoder left it.
Packed Compress(std::uint32_t width, std::uint32_t height, std::uint32_t mode, Bytes& image) {
  LogoImage img{width, height, image.data()};
  Guarded out(image.size());
  LogoPacked packed;
  packed.mode = mode;
  packed.data = out.data();
  EXPECT_EQ(LogoCompress(&img, &packed), kGofOk);
  EXPECT_TRUE(out.GuardIntact());
  EXPECT_EQ(packed.width, width);
  EXPECT_EQ(packed.height, height);
  if (packed.mode == kLogoUncompressed) {
    EXPECT_EQ(packed.data, image.data());
    EXPECT_EQ(packed.size, image.size());
  } else {
    EXPECT_EQ(packed.data, out.data());
    EXPECT_LT(packed.size, image.size());
  }
  return {packed.mode, Bytes(packed.data, packed.data + packed.size)};
}

GofError Decompress(std::uint32_t width, std::uint32_t height, std::uint32_t mode,
                    const Bytes& stream, Bytes* image) {
  Guarded out(LogoRowBytes(width) * height, 0xEE);
  LogoPacked packed{width, height, mode, static_cast<std::uint32_t>(stream.size()),
                    const_cast<std::uint8_t*>(stream.data())};
  LogoImage img;
  img.data = out.data();
  GofError err = LogoDecompress(&packed, &img);
  EXPECT_TRUE(out.GuardIntact()) << "written past the image";
  if (err == kGofOk) {
    EXPECT_EQ(img.width, width);
    EXPECT_EQ(img.height, height);
  }
  if (image) *image = out.Content();
  return err;
}

Bytes Rows(std::initializer_list<Bytes> rows) {
  Bytes all;
  for (const Bytes& r : rows) all.insert(all.end(), r.begin(), r.end());
  return all;
}

Bytes Repeat(std::size_t n, std::uint8_t b) { return Bytes(n, b); }

Bytes Cat(std::initializer_list<Bytes> parts) { return Rows(parts); }

// What a round trip must give, stated dot by dot: valid dots unchanged; the padding dots of a
// row come out clear when every valid dot in the byte of the row's last dot is set, else as
// they were.
Bytes ExpectedAfterRoundTrip(std::uint32_t width, std::uint32_t height, const Bytes& original) {
  std::size_t rowBytes = LogoRowBytes(width);
  Bytes out = original;
  if (width % 16 == 0) return out;
  auto bit = [&](std::size_t y, std::size_t x) {
    return (original[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
  };
  for (std::size_t y = 0; y < height; ++y) {
    bool full = true;
    for (std::size_t x = (width - 1) / 8 * 8; x < width; ++x) full = full && bit(y, x);
    if (!full) continue;
    for (std::size_t x = width; x < rowBytes * 8; ++x)
      out[y * rowBytes + x / 8] &= static_cast<std::uint8_t>(~(0x80u >> (x % 8)));
  }
  return out;
}

struct EncodeCase {
  const char* name;
  std::uint32_t width, height, mode;
  Bytes image;
  std::uint32_t modeUsed;
  Bytes stream;  // for mode 0 the image as the encoder left it
};

class LogoEncode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(LogoEncode, GivesTheStreamAndDecodesBack) {
  const EncodeCase& c = GetParam();
  Bytes image = c.image;
  Packed p = Compress(c.width, c.height, c.mode, image);
  EXPECT_EQ(p.mode, c.modeUsed);
  EXPECT_EQ(p.stream, c.stream);
  Bytes decoded;
  ASSERT_EQ(Decompress(c.width, c.height, p.mode, p.stream, &decoded), kGofOk);
  if (p.mode != kLogoUncompressed) {
    EXPECT_EQ(decoded, ExpectedAfterRoundTrip(c.width, c.height, c.image));
  }
}

const Bytes kRow20Full = {0xFF, 0xFF, 0xF0, 0x00};
const Bytes kLit70 = [] {
  Bytes b;
  for (int i = 0; i < 70; ++i) b.push_back(static_cast<std::uint8_t>(0x10 + i));
  return b;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, LogoEncode,
    ::testing::Values(
        EncodeCase{"ZeroImageIsOneBlankRowControl", 16, 2, 1, Repeat(4, 0), 1, {0xC2}},
        EncodeCase{"FullRowRunsThroughItsPadding", 20, 2, 1, Rows({kRow20Full, kRow20Full}), 1,
                   {0x44, 0x44}},
        EncodeCase{"FullRowsAcrossRowsInImageMode", 20, 2, 2, Rows({kRow20Full, kRow20Full}), 2,
                   {0x48}},
        EncodeCase{"NotSmallerFallsBackToMode0", 16, 1, 1, {0x12, 0x34}, 0, {0x12, 0x34}},
        EncodeCase{"FallBackKeepsThePaddedImage", 20, 1, 1, {0x12, 0x34, 0xF7, 0x00}, 0,
                   {0x12, 0x34, 0xFF, 0xFF}},
        EncodeCase{"ShortZeroRunIsNoBlankRow", 16, 2, 2, {0x00, 0x00, 0xFF, 0xFF}, 2, {0x82, 0x42}},
        EncodeCase{"SixtyFourBlankRowsTakeTwoControls", 16, 64, 1, Repeat(128, 0), 1,
                   {0xFF, 0xC1}},
        EncodeCase{"RowRunsStopAtRowEnds", 32, 2, 1,
                   Rows({{0x00, 0x00, 0xFF, 0xFF}, {0xFF, 0x12, 0x00, 0x00}}), 1,
                   {0x82, 0x42, 0x41, 0x01, 0x12, 0x82}},
        EncodeCase{"BlankRowControlIsCutByAnInkedRow", 16, 4, 1,
                   Rows({{0, 0}, {0, 0}, {0xFF, 0xFF}, {0, 0}}), 1, {0xC2, 0x42, 0xC1}},
        EncodeCase{"LongRunsContinue", 1120, 1, 1, Cat({kLit70, Repeat(70, 0)}), 1,
                   Cat({{63}, Bytes(kLit70.begin(), kLit70.begin() + 63), {7},
                        Bytes(kLit70.begin() + 63, kLit70.end()), {0xBF, 0x87}})},
        EncodeCase{"LongZeroRunOverRowsIsBlankRowsAndRest", 16, 40, 2,
                   Cat({{0x12}, Repeat(78, 0), {0x34}}), 2,
                   // 78 zeros, R 2: 39 rows and no rest
                   {0x01, 0x12, 0xC0 | 39, 0x01, 0x34}},
        EncodeCase{"LongZeroRunWithinARowIsZeroControls", 800, 1, 2,
                   Cat({{0x12}, Repeat(70, 0), {0x34}, Repeat(28, 0x56)}), 2,
                   Cat({{0x01, 0x12, 0xBF, 0x87, 29, 0x34}, Repeat(28, 0x56)})},
        EncodeCase{"ZeroRunRestAfterBlankRows", 48, 20, 2,
                   Cat({{0x12}, Repeat(65, 0), {0x34}, Repeat(53, 0xFF)}), 2,
                   // 65 zeros, R 6: 10 rows and 5 bytes
                   {0x01, 0x12, 0xCA, 0x85, 0x01, 0x34, 0x40 | 53}},
        EncodeCase{"MergeJoinsLiteralsAcrossSingleBytes", 64, 2, 2,
                   Cat({{0x12, 0x00, 0x34, 0xFF, 0x56}, Repeat(11, 0)}), 2,
                   {0x05, 0x12, 0x00, 0x34, 0xFF, 0x56, 0x8B}},
        // Unjoined the stream would be 30 bytes, the whole image: the fall-back is judged on
        // the joined stream of 21.
        EncodeCase{"JoinedStreamDecidesTheFallBack", 16, 15, 2,
                   Cat({Rows({{0x5A, 0x00}, {0x5A, 0x00}, {0x5A, 0x00}, {0x5A, 0x00}, {0x5A, 0x00},
                              {0x5A, 0x00}, {0x5A, 0x00}, {0x5A, 0x00}, {0x5A, 0x00}, {0x5A, 0x00}}),
                        Repeat(10, 0)}),
                   2,
                   Cat({{19}, {0x5A, 0, 0x5A, 0, 0x5A, 0, 0x5A, 0, 0x5A, 0, 0x5A, 0, 0x5A, 0, 0x5A, 0, 0x5A, 0, 0x5A},
                        {0x80 | 11}})},
        EncodeCase{"MergeStopsAtSixtyThree", 1024, 1, 2,
                   Cat({Repeat(62, 0x11), {0x00}, {0x22}, {0x00}, {0x33}, Repeat(62, 0)}), 2,
                   Cat({{62}, Repeat(62, 0x11), {0x81, 0x03, 0x22, 0x00, 0x33, 0xBE}})},
        EncodeCase{"WidthOfEightValidDotsPadsTheNextByte", 24, 2, 1,
                   Rows({{0xFF, 0xFF, 0xFF, 0x00}, {0x00, 0x00, 0x00, 0x5A}}), 1,
                   // the second row's last byte is all padding: kept, it is not valid data
                   {0x44, 0x83, 0x01, 0x5A}},
        EncodeCase{"WidthOfTwelveValidDotsPadsTheLastByte", 28, 2, 1,
                   Rows({{0xFF, 0xFF, 0xFF, 0xF3}, {0x12, 0x12, 0x12, 0xE3}}), 1,
                   {0x44, 0x04, 0x12, 0x12, 0x12, 0xE3}}),
    [](const ::testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

TEST(Logo, FullRowDecodesToItsValidDotsOnly) {
  Bytes decoded;
  ASSERT_EQ(Decompress(20, 2, kLogoRowRuns, {0x44, 0x44}, &decoded), kGofOk);
  EXPECT_EQ(decoded, Rows({kRow20Full, kRow20Full}));
  ASSERT_EQ(Decompress(28, 1, kLogoImageRuns, {0x44}, &decoded), kGofOk);
  EXPECT_EQ(decoded, (Bytes{0xFF, 0xFF, 0xFF, 0xF0}));
}

TEST(Logo, Mode0PointsAtTheImageUnchanged) {
  Bytes image = kRow20Full;
  LogoImage img{20, 1, image.data()};
  LogoPacked packed;
  ASSERT_EQ(LogoCompress(&img, &packed), kGofOk);
  EXPECT_EQ(packed.mode, kLogoUncompressed);
  EXPECT_EQ(packed.data, image.data());
  EXPECT_EQ(packed.size, 4u);
  EXPECT_EQ(image, kRow20Full);  // the padding rule belongs to the coded modes
  Bytes decoded;
  ASSERT_EQ(Decompress(20, 1, kLogoUncompressed, image, &decoded), kGofOk);
  EXPECT_EQ(decoded, kRow20Full);
}

TEST(Logo, EmptyImagesAreAnsweredAsMode0) {
  for (std::uint32_t mode : {1u, 2u}) {
    Bytes none;
    Packed p = Compress(0, 5, mode, none);
    EXPECT_EQ(p.mode, kLogoUncompressed);
    p = Compress(16, 0, mode, none);
    EXPECT_EQ(p.mode, kLogoUncompressed);
  }
  EXPECT_EQ(Decompress(0, 3, kLogoRowRuns, {0xC3}, nullptr), kGofOk);
}

// Random images of odd widths, with long runs as well as mixed bytes and blank rows.
TEST(Logo, RandomImagesRoundTrip) {
  std::mt19937 rng(20240611);
  const std::uint32_t widths[] = {1, 3, 7, 9, 15, 17, 23, 25, 31, 33, 63, 65, 127, 129, 257, 1001};
  int compressed = 0;
  for (std::uint32_t width : widths) {
    for (int trial = 0; trial < 12; ++trial) {
      std::uint32_t height = 1 + rng() % 90;
      std::size_t rowBytes = LogoRowBytes(width);
      Bytes original(rowBytes * height);
      unsigned density = rng() % 4;  // how often a byte is mixed rather than part of a run
      for (std::size_t y = 0; y < height; ++y) {
        if (rng() % 5 == 0) continue;  // blank row
        std::uint8_t run = 0;
        for (std::size_t x = 0; x < rowBytes; ++x) {
          if (rng() % 6 == 0) run = rng() % 2 ? 0xFF : 0x00;
          original[y * rowBytes + x] =
              rng() % 4 < density ? static_cast<std::uint8_t>(rng()) : run;
        }
      }
      for (std::uint32_t mode : {1u, 2u}) {
        SCOPED_TRACE("width " + std::to_string(width) + " height " + std::to_string(height) +
                     " mode " + std::to_string(mode));
        Bytes image = original;
        Packed p = Compress(width, height, mode, image);
        Bytes decoded;
        ASSERT_EQ(Decompress(width, height, p.mode, p.stream, &decoded), kGofOk);
        if (p.mode == kLogoUncompressed) {
          EXPECT_EQ(decoded, image);
          continue;
        }
        ++compressed;
        EXPECT_EQ(p.mode, mode);
        EXPECT_EQ(decoded, ExpectedAfterRoundTrip(width, height, original));
      }
    }
  }
  EXPECT_GT(compressed, 200);  // the trials do reach the coders
}

struct DamageCase {
  const char* name;
  std::uint32_t width, height, mode;
  Bytes stream;
  GofError error;
};

class LogoDamaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(LogoDamaged, GivesItsErrorWithinTheBuffers) {
  const DamageCase& c = GetParam();
  // The stream sits at the end of its heap block, so a read past it is caught as well.
  EXPECT_EQ(Decompress(c.width, c.height, c.mode, c.stream, nullptr), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogoDamaged,
    ::testing::Values(
        DamageCase{"ControlZeroLiterals", 16, 2, 1, {0x00, 0x42}, kGofLogoBadControl},
        DamageCase{"ControlZeroOnes", 16, 2, 2, {0x42, 0x40}, kGofLogoBadControl},
        DamageCase{"ControlZeroZeros", 16, 2, 1, {0x80}, kGofLogoBadControl},
        DamageCase{"ControlZeroBlankRows", 16, 2, 2, {0xC1, 0xC0}, kGofLogoBadControl},
        DamageCase{"OnesPastTheEnd", 16, 2, 1, {0x45}, kGofLogoOverflow},
        DamageCase{"ZerosPastTheEnd", 16, 2, 2, {0x42, 0x83}, kGofLogoOverflow},
        DamageCase{"BlankRowsPastTheEnd", 16, 2, 1, {0xC3}, kGofLogoOverflow},
        DamageCase{"LiteralsPastTheEnd", 16, 1, 1, {0x03, 1, 2, 3}, kGofLogoOverflow},
        DamageCase{"OneByteShort", 16, 2, 1, {0x43}, kGofLogoSizeMismatch},
        DamageCase{"EmptyStream", 16, 2, 2, {}, kGofLogoSizeMismatch},
        DamageCase{"TruncatedLiterals", 16, 2, 1, {0x42, 0x02, 0x12}, kGofLogoSizeMismatch},
        DamageCase{"LiteralControlAtTheEnd", 16, 2, 2, {0x43, 0x01}, kGofLogoSizeMismatch},
        DamageCase{"Mode0BodyTooLong", 16, 1, 0, {1, 2, 3}, kGofLogoOverflow},
        DamageCase{"Mode0BodyTooShort", 16, 2, 0, {1, 2, 3}, kGofLogoSizeMismatch},
        DamageCase{"UnknownMode", 16, 1, 3, {0x42}, kGofLogoUnknownMode}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(Logo, CompressRefusesUnknownModesAndBadRecords) {
  Bytes image = {0xFF, 0xFF, 0xF0, 0x00};
  Bytes out(4);
  LogoImage img{20, 1, image.data()};
  LogoPacked packed;
  packed.mode = 3;
  packed.data = out.data();
  EXPECT_EQ(LogoCompress(&img, &packed), kGofLogoUnknownMode);
  EXPECT_EQ(image, kRow20Full);  // untouched
  EXPECT_EQ(packed.mode, 3u);

  packed.mode = kLogoRowRuns;
  packed.data = nullptr;
  EXPECT_EQ(LogoCompress(&img, &packed), kGofBadArgument);
  EXPECT_EQ(image, kRow20Full);
  EXPECT_EQ(LogoCompress(nullptr, &packed), kGofBadArgument);
  EXPECT_EQ(LogoCompress(&img, nullptr), kGofBadArgument);
  EXPECT_EQ(LogoDecompress(nullptr, &img), kGofBadArgument);

  // Mode 0 reads no data, so a size beyond 32 bits is checked without a buffer of it.
  LogoImage huge{1u << 20, 1u << 15, image.data()};  // 131072 x 32768 bytes = 2^32
  packed.mode = kLogoUncompressed;
  EXPECT_EQ(LogoCompress(&huge, &packed), kGofBadArgument);
  huge.height -= 1;
  EXPECT_EQ(LogoCompress(&huge, &packed), kGofOk);
  EXPECT_EQ(packed.size, 131072u * 32767u);
}

}  // namespace
