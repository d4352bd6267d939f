// The chunked row mode: pieces of whole rows, the decoding window, mirrored decoding, and
// agreement with the whole codec.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/logo/Logo.h"
#include "engine/logo/LogoChunk.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kCanary = 0xA5;

// Dots of an image as rows of 0 and 1, whatever the padding of its rows.
using Dots = std::vector<std::vector<int>>;

Dots DotsOf(const Bytes& data, std::size_t rowBytes, std::uint32_t width, std::uint32_t height) {
  Dots d(height, std::vector<int>(width));
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) d[y][x] = (data[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
  return d;
}

Bytes BytesOf(const Dots& d, std::size_t rowBytes) {
  Bytes b(rowBytes * d.size());
  for (std::size_t y = 0; y < d.size(); ++y)
    for (std::size_t x = 0; x < d[y].size(); ++x)
      if (d[y][x]) b[y * rowBytes + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
  return b;
}

// Random dots with runs, mixed stretches and blank rows.
Dots RandomDots(std::mt19937& rng, std::uint32_t width, std::uint32_t height) {
  Dots d(height, std::vector<int>(width));
  const unsigned mixed = rng() % 4;
  for (auto& row : d) {
    if (rng() % 5 == 0) continue;
    int run = 0;
    for (std::uint32_t x = 0; x < width; ++x) {
      if (x % 8 == 0 && rng() % 5 == 0) run = static_cast<int>(rng() % 2);
      row[x] = rng() % 4 < mixed ? static_cast<int>(rng() % 2) : run;
    }
  }
  return d;
}

// Encodes piece by piece; every piece is checked for its size and the rows it takes.
std::vector<Bytes> Pieces(const Bytes& image, std::uint32_t width, std::uint32_t height) {
  LogoChunkImage img{width, height, image.data(), 0};
  std::vector<Bytes> pieces;
  for (;;) {
    Bytes out(kLogoChunkBytes + 8, kCanary);
    std::size_t size = 99;
    const std::uint32_t before = img.rowsDone;
    EXPECT_EQ(LogoCompressChunk(&img, out.data(), &size), kGofOk);
    EXPECT_LE(size, kLogoChunkBytes);
    for (std::size_t i = kLogoChunkBytes; i < out.size(); ++i) EXPECT_EQ(out[i], kCanary);
    if (size == 0) {
      EXPECT_EQ(img.rowsDone, height);
      return pieces;
    }
    EXPECT_GT(img.rowsDone, before);
    pieces.emplace_back(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(size));
    if (pieces.size() > 100000) {
      ADD_FAILURE() << "no end";
      return pieces;
    }
  }
}

// Decodes the pieces into a window of exactly the image's size, with guards on both sides.
GofError DecodeInto(const std::vector<Bytes>& pieces, std::size_t rowBytes, std::uint32_t height, bool mirrored,
                    Bytes* image, std::size_t windowBytes = static_cast<std::size_t>(-1)) {
  if (windowBytes == static_cast<std::size_t>(-1)) windowBytes = rowBytes * height;
  Bytes buffer(windowBytes + 32, kCanary);
  LogoChunkWindow w;
  w.lower = buffer.data() + 16;
  w.upper = w.lower + windowBytes;
  w.rowBytes = rowBytes;
  w.mirrored = mirrored;
  std::fill(w.lower, w.upper, std::uint8_t{0xEE});
  GofError err = kGofOk;
  for (const Bytes& p : pieces)
    if ((err = LogoDecompressChunk(p.data(), p.size(), &w)) != kGofOk) break;
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(buffer[i], kCanary) << "written below the window";
    EXPECT_EQ(buffer[buffer.size() - 1 - i], kCanary) << "written above the window";
  }
  if (image) *image = Bytes(w.lower, w.upper);
  return err;
}

// The whole codec on an image of 16-dot rows: the stream it chose (mode in *mode) and the
// image it decodes back.
Bytes WholeCodec(Bytes image, std::uint32_t width, std::uint32_t height, std::uint32_t* mode, Bytes* stream) {
  Bytes out(image.size());
  LogoImage img{width, height, image.data()};
  LogoPacked packed;
  packed.mode = *mode;
  packed.data = out.data();
  EXPECT_EQ(LogoCompress(&img, &packed), kGofOk);
  *mode = packed.mode;
  if (stream) *stream = Bytes(packed.data, packed.data + packed.size);
  Bytes decoded(image.size());
  LogoImage back;
  back.data = decoded.data();
  EXPECT_EQ(LogoDecompress(&packed, &back), kGofOk);
  return decoded;
}

// The whole codec's round trip of the same dots, in the given mode.
Dots WholeRoundTrip(const Dots& dots, std::uint32_t width, std::uint32_t height, std::uint32_t mode) {
  const std::size_t rowBytes = LogoRowBytes(width);
  return DotsOf(WholeCodec(BytesOf(dots, rowBytes), width, height, &mode, nullptr), rowBytes, width, height);
}

TEST(LogoChunk, PiecesDecodeToTheImageTheWholeCodecGives) {
  std::mt19937 rng(77);
  const std::uint32_t widths[] = {1, 7, 8, 9, 15, 16, 17, 31, 33, 64, 100, 255, 1000, 3001};
  for (std::uint32_t width : widths) {
    for (std::uint32_t height : {1u, 2u, 13u, 64u, 130u}) {
      SCOPED_TRACE("width " + std::to_string(width) + " height " + std::to_string(height));
      const Dots dots = RandomDots(rng, width, height);
      const std::size_t rowBytes = LogoChunkRowBytes(width);
      const Bytes image = BytesOf(dots, rowBytes);
      const std::vector<Bytes> pieces = Pieces(image, width, height);
      Bytes decoded;
      ASSERT_EQ(DecodeInto(pieces, rowBytes, height, false, &decoded), kGofOk);
      EXPECT_EQ(decoded, image);
      for (std::uint32_t mode : {0u, 1u, 2u})
        EXPECT_EQ(DotsOf(decoded, rowBytes, width, height), WholeRoundTrip(dots, width, height, mode)) << mode;
    }
  }
}

// Where rows of whole bytes and of 16-dot words coincide, the chunked decoder reads the whole
// codec's streams of both coded modes as one piece.
TEST(LogoChunk, DecoderReadsTheWholeCodecsStreams) {
  std::mt19937 rng(78);
  int coded = 0;
  for (std::uint32_t width : {16u, 32u, 48u, 160u, 1024u}) {
    for (std::uint32_t height : {1u, 3u, 40u, 200u}) {
      for (std::uint32_t mode : {1u, 2u}) {
        SCOPED_TRACE("width " + std::to_string(width) + " height " + std::to_string(height) + " mode " +
                     std::to_string(mode));
        const std::size_t rowBytes = LogoRowBytes(width);
        ASSERT_EQ(rowBytes, LogoChunkRowBytes(width));
        std::uint32_t used = mode;
        Bytes stream;
        const Bytes whole = WholeCodec(BytesOf(RandomDots(rng, width, height), rowBytes), width, height, &used, &stream);
        if (used == kLogoUncompressed) continue;
        ++coded;
        Bytes chunked;
        ASSERT_EQ(DecodeInto({stream}, rowBytes, height, false, &chunked),
                  kGofOk);
        EXPECT_EQ(chunked, whole);
      }
    }
  }
  EXPECT_GT(coded, 20);
}

TEST(LogoChunk, MirroredDecodingGivesTheMirroredImage) {
  std::mt19937 rng(79);
  for (std::uint32_t width : {5u, 8u, 12u, 23u, 64u, 333u}) {
    SCOPED_TRACE(width);
    const std::uint32_t height = 37;
    const std::size_t rowBytes = LogoChunkRowBytes(width);
    const Dots dots = RandomDots(rng, width, height);
    // Mirrored over the whole row, so that the padding dots come first.
    Dots mirrored(height, std::vector<int>(rowBytes * 8));
    for (std::uint32_t y = 0; y < height; ++y)
      for (std::uint32_t x = 0; x < width; ++x) mirrored[y][rowBytes * 8 - 1 - x] = dots[y][x];
    Bytes decoded;
    ASSERT_EQ(DecodeInto(Pieces(BytesOf(dots, rowBytes), width, height), rowBytes, height, true, &decoded), kGofOk);
    EXPECT_EQ(decoded, BytesOf(mirrored, rowBytes));
  }
  EXPECT_EQ(LogoBitReverse(0x01), 0x80);
  EXPECT_EQ(LogoBitReverse(0xF0), 0x0F);
  EXPECT_EQ(LogoBitReverse(0x12), 0x48);
}

TEST(LogoChunk, PiecesHoldWholeRowsOnly) {
  // A row of 500 mixed bytes codes to 508: one row a piece.
  const std::uint32_t width = 4000, height = 3;
  Bytes image(500 * height);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(0x10 + i % 7);
  const std::vector<Bytes> pieces = Pieces(image, width, height);
  ASSERT_EQ(pieces.size(), 3u);
  for (const Bytes& p : pieces) EXPECT_EQ(p.size(), 508u);
  Bytes decoded;
  ASSERT_EQ(DecodeInto(pieces, 500, height, false, &decoded), kGofOk);
  EXPECT_EQ(decoded, image);

  // Blank rows: one control per 63 rows, a single piece.
  const Bytes blank(2 * 200, 0);
  const std::vector<Bytes> blankPieces = Pieces(blank, 16, 200);
  ASSERT_EQ(blankPieces.size(), 1u);
  EXPECT_EQ(blankPieces[0], (Bytes{0xFF, 0xFF, 0xFF, 0xCB}));

  // A row that alone is more than a piece.
  Bytes wide(1000, 0x33);
  LogoChunkImage img{8000, 1, wide.data(), 0};
  Bytes out(kLogoChunkBytes);
  std::size_t size = 0;
  EXPECT_EQ(LogoCompressChunk(&img, out.data(), &size), kGofLogoOverflow);
  EXPECT_EQ(img.rowsDone, 0u);
  EXPECT_EQ(LogoCompressChunk(nullptr, out.data(), &size), kGofBadArgument);
}

TEST(LogoChunk, WindowAndStreamFaults) {
  // Two rows of two bytes into a window of three bytes: full before the stream ends.
  Bytes image;
  EXPECT_EQ(DecodeInto({{0x44}}, 2, 2, false, &image, 3), kGofLogoWindowFull);
  EXPECT_EQ(DecodeInto({{0x01, 0x12, 0x01, 0x34, 0x41, 0x02, 0x56, 0x78}}, 2, 2, false, &image, 3),
            kGofLogoWindowFull);
  EXPECT_EQ(image, (Bytes{0x12, 0x34, 0xFF}));  // what fits is written
  // Mirrored, the second row does not fit at all.
  EXPECT_EQ(DecodeInto({{0x01, 0x12, 0x01, 0x34, 0x01, 0x56}}, 2, 2, true, &image, 3), kGofLogoWindowFull);
  EXPECT_EQ(image, (Bytes{0x2C, 0x48, 0xEE}));
  EXPECT_EQ(DecodeInto({{0xC2}}, 2, 2, false, nullptr, 3), kGofLogoWindowFull);
  EXPECT_EQ(DecodeInto({{0x42, 0x80}}, 2, 2, false, nullptr), kGofLogoBadControl);
  EXPECT_EQ(DecodeInto({{0x03, 0x12}}, 2, 2, false, nullptr), kGofLogoSizeMismatch);
  // The window keeps its place between pieces: a row may end in the next piece.
  EXPECT_EQ(DecodeInto({{0x01, 0x12}, {0x42, 0x01, 0x9A}}, 2, 2, false, &image), kGofOk);
  EXPECT_EQ(image, (Bytes{0x12, 0xFF, 0xFF, 0x9A}));
  EXPECT_EQ(LogoDecompressChunk(nullptr, 1, nullptr), kGofBadArgument);
}

}  // namespace
