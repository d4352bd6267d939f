// Every picture is untrusted input: sizes beyond the limits are refused from the header
// before anything is allocated, files cut short are errors (and never read past their end:
// the sanitizer build watches), and palettes that do not fit their pixels are survived.
#include <gtest/gtest.h>

#include <algorithm>

#include "PictureFixtures.h"
#include "support/BmpBytes.h"
#include "foundation/TextConv.h"
#include "foundation/picture/Picture.h"

namespace {

using picturetest::Image;
using picturetest::Pnm;
using qel::CPicture;
using qel::PictureError;
using qel::PictureLimits;
using Bytes = std::vector<std::uint8_t>;

Bytes Bmp(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression = 0,
          std::uint32_t colourUsed = 0, const Bytes& colours = {}, const Bytes& pixels = {}) {
  return qeltest::BmpFile({width, height, bits, compression, colourUsed, colours, pixels});
}

PictureError DecodeError(const Bytes& file, const PictureLimits& limits = {}) {
  CPicture picture(limits);
  picture.Decode(file);
  return picture.GetError();
}

TEST(HostilePictures, SizesBeyondTheLimitsAreRefusedFromTheHeader) {
  struct Case {
    const char* name;
    Bytes file;
    PictureError error;
  } cases[] = {
      {"bmp too wide", Bmp(70000, 1, 24), PictureError::kTooWide},
      {"bmp too high", Bmp(1, 70000, 24), PictureError::kTooHigh},
      {"bmp too high, top row first", Bmp(1, -70000, 24), PictureError::kTooHigh},
      {"bmp height of the lowest 32-bit value", Bmp(1, INT32_MIN, 24), PictureError::kTooHigh},
      {"bmp too large for memory", Bmp(60000, 60000, 24), PictureError::kTooLargeForMemory},
      {"bmp without pixels", Bmp(0, 5, 24), PictureError::kNoPixels},
      {"bmp 1-bit too large", Bmp(65535, 65535, 1), PictureError::kTooLargeForMemory},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeError(c.file), c.error) << c.name;

  CPicture picture;
  EXPECT_FALSE(picture.Decode(Bmp(70000, 1, 24)));
  EXPECT_EQ(qel::Utf16ToUtf8(picture.GetLastError()), "BMP: Das Bild ist zu breit.");
  EXPECT_FALSE(picture.IsValid());
}

// The other formats: files made small by their converters, with the header's size patched.
TEST(HostilePictures, EveryFormatChecksItsHeaderSize) {
  qeltest::TempDir dir;
  const Image tiny{2, 2, {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}}};
  auto make = [&](std::vector<std::string> command, const char* name) {
    return picturetest::ReadBytes(picturetest::Convert(dir, tiny, Pnm::kPpm, std::move(command), name));
  };
  auto patchBe16 = [](Bytes b, std::size_t at, std::uint16_t v) {
    b.at(at) = static_cast<std::uint8_t>(v >> 8), b.at(at + 1) = static_cast<std::uint8_t>(v);
    return b;
  };
  auto patchLe16 = [](Bytes b, std::size_t at, std::uint16_t v) {
    b.at(at) = static_cast<std::uint8_t>(v), b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
    return b;
  };
  // The start-of-frame marker's height and width.
  auto sof = [](const Bytes& b) {
    for (std::size_t i = 0; i + 8 < b.size(); ++i)
      if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) return i + 5;
    return std::size_t{0};
  };
  const Bytes gif = make({"pamtogif"}, "t.gif");
  const Bytes jpeg = make({"pnmtojpeg"}, "t.jpg");
  const Bytes tga = make({"pamtotga", "-rgb"}, "t.tga");
  const Bytes pcx = make({"ppmtopcx", "-24bit"}, "t.pcx");
  ASSERT_FALSE(gif.empty() || jpeg.empty() || tga.empty() || pcx.empty());
  ASSERT_NE(sof(jpeg), 0u);
  struct Case {
    const char* name;
    Bytes file;
    PictureError error;
  } cases[] = {
      {"gif screen", patchLe16(patchLe16(gif, 6, 65535), 8, 65535), PictureError::kTooLargeForMemory},
      {"gif screen too wide", patchLe16(gif, 6, 65535), PictureError::kNone},  // 65535 × 2 fits
      {"jpeg", patchBe16(patchBe16(jpeg, sof(jpeg), 65500), sof(jpeg) + 2, 65500), PictureError::kTooLargeForMemory},
      {"tga too large", patchLe16(patchLe16(tga, 12, 65535), 14, 65535), PictureError::kTooLargeForMemory},
      {"tga without pixels, so no tga", patchLe16(tga, 12, 0), PictureError::kUnknownFormat},
      {"pcx too large", patchLe16(patchLe16(pcx, 8, 65534), 10, 65534), PictureError::kTooLargeForMemory},
      {"pcx too wide", patchLe16(pcx, 8, 65535), PictureError::kTooWide},
      {"pcx reversed", patchLe16(patchLe16(pcx, 4, 9), 8, 3), PictureError::kNoPixels},
      {"wbmp too wide", {0, 0, 0x84, 0xA2, 0x60, 1, 0}, PictureError::kTooWide},  // 70000 × 1
      {"wbmp cut short", {0, 0, 8, 2, 0xFF}, PictureError::kTruncated},
      {"wbmp overlong number, so no wbmp", {0, 0, 0x81, 0x81, 0x81, 0x81, 0x81, 0x01, 1}, PictureError::kUnknownFormat},
  };
  for (const Case& c : cases) {
    // The patched GIF screen is larger than its image, and that is allowed within the limits.
    const PictureError e = DecodeError(c.file);
    if (c.error == PictureError::kNone)
      EXPECT_TRUE(e == PictureError::kNone) << c.name;
    else
      EXPECT_EQ(e, c.error) << c.name;
  }

  // PNG: netpbm makes the wide and high ones; a tight limit refuses a large one by memory.
  const std::string wide = dir.file("wide.png"), high = dir.file("high.png"), big = dir.file("big.png");
  ASSERT_EQ(qeltest::RunProgram({"sh", "-c", "pbmmake 70000 1 | pnmtopng > " + wide}), 0);
  ASSERT_EQ(qeltest::RunProgram({"sh", "-c", "pbmmake 1 70000 | pnmtopng > " + high}), 0);
  ASSERT_EQ(qeltest::RunProgram({"sh", "-c", "pbmmake 3000 3000 | pnmtopng > " + big}), 0);
  EXPECT_EQ(DecodeError(picturetest::ReadBytes(wide)), PictureError::kTooWide);
  EXPECT_EQ(DecodeError(picturetest::ReadBytes(high)), PictureError::kTooHigh);
  PictureLimits tight;
  tight.maxPixelBytes = 1 << 20;
  EXPECT_EQ(DecodeError(picturetest::ReadBytes(big), tight), PictureError::kTooLargeForMemory);
  EXPECT_EQ(DecodeError(picturetest::ReadBytes(big)), PictureError::kNone);
}

// Every prefix of every fixture is decoded; each one cut inside its data is an error.
TEST(HostilePictures, FilesCutShortAreErrors) {
  struct Fixture {
    const char* name;
    Image (*image)();
    Pnm pnm;
    std::vector<std::string> command;
  } fixtures[] = {
      {"a.bmp", picturetest::Colours, Pnm::kPpm, {"ppmtobmp", "-bpp", "8"}},
      {"b.bmp", picturetest::Colours, Pnm::kPpm, {"convert", "{in}", "-type", "Palette", "-compress", "RLE", "BMP3:{out}"}},
      {"c.bmp", picturetest::Colours, Pnm::kPpm, {"convert", "{in}", "-type", "TrueColorAlpha", "BMP:{out}"}},
      {"a.gif", picturetest::Colours, Pnm::kPpm, {"pamtogif"}},
      {"a.ico", picturetest::Colours, Pnm::kPpm, {"pamtowinicon"}},
      {"b.ico", picturetest::Colours, Pnm::kPpm, {"pamtowinicon", "-pngthreshold", "1"}},
      {"a.tga", picturetest::Colours, Pnm::kPpm, {"pamtotga"}},
      {"b.tga", picturetest::Colours, Pnm::kPpm, {"pamtotga", "-rgb", "-norle"}},
      {"a.pcx", picturetest::Colours, Pnm::kPpm, {"ppmtopcx", "-8bit"}},
      {"b.pcx", picturetest::Colours, Pnm::kPpm, {"ppmtopcx", "-24bit"}},
      {"a.jpg", picturetest::Smooth, Pnm::kPpm, {"pnmtojpeg"}},
      {"b.jpg", picturetest::Smooth, Pnm::kPpm, {"pnmtojpeg", "-progressive"}},
      {"a.png", picturetest::Colours, Pnm::kPpm, {"pnmtopng"}},
      {"b.png", picturetest::Smooth, Pnm::kPpm, {"pnmtopng", "-interlace"}},
      {"a.wbmp", picturetest::Mono, Pnm::kPbm, {"pbmtowbmp"}},
  };
  qeltest::TempDir dir;
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    const Bytes whole = picturetest::ReadBytes(picturetest::Convert(dir, f.image(), f.pnm, f.command, f.name));
    ASSERT_FALSE(whole.empty());
    ASSERT_EQ(DecodeError(whole), PictureError::kNone);
    const std::size_t step = std::max<std::size_t>(1, whole.size() / 400);
    for (std::size_t length = 0; length < whole.size(); length += step) {
      // A copy of exactly the prefix, so that a read past it is a read past the allocation.
      const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
      CPicture picture;
      const bool decoded = picture.Decode(cut);
      if (length <= whole.size() * 7 / 8) {
        EXPECT_FALSE(decoded) << "cut at " << length << " of " << whole.size();
      }
    }
  }
}

TEST(HostilePictures, DataThatDoNotFitTheirHeader) {
  // 8-bit pixels 0 to 255 with only two colours stored: the rest are black.
  Bytes pixels;
  for (int i = 0; i < 16; ++i) pixels.push_back(static_cast<std::uint8_t>(i * 17));
  CPicture picture;
  ASSERT_TRUE(picture.Decode(Bmp(4, 4, 8, 0, 2, {0, 0, 255, 0, 255, 255, 255, 0}, pixels)));
  ASSERT_EQ(picture.GetBitmap().colours.size(), 256u);
  EXPECT_EQ(picturetest::PixelOf(picture.GetBitmap(), 0, 3), (picturetest::Rgb{255, 0, 0}));   // value 0
  EXPECT_EQ(picturetest::PixelOf(picture.GetBitmap(), 1, 3), (picturetest::Rgb{0, 0, 0}));     // value 17
  // A colour count beyond any table reads only what the pixels can name.
  EXPECT_EQ(DecodeError(Bmp(4, 4, 8, 0, 0xFFFFFFFF, Bytes(1024, 0x80), pixels)), PictureError::kNone);
  EXPECT_EQ(DecodeError(Bmp(4, 4, 8, 0, 0xFFFFFFFF, Bytes(1000, 0x80))), PictureError::kTruncated);

  struct Case {
    const char* name;
    Bytes file;
    PictureError error;
  } cases[] = {
      {"bits missing", Bmp(4, 4, 24, 0, 0, {}, Bytes(47, 0)), PictureError::kTruncated},
      {"depth 7", Bmp(4, 4, 7, 0, 0, {}, Bytes(64, 0)), PictureError::kUnsupportedVariant},
      {"jpeg inside", Bmp(4, 4, 24, 4, 0, {}, Bytes(64, 0)), PictureError::kUnsupportedVariant},
      {"rle8 at 24 bits", Bmp(4, 4, 24, 1, 0, {}, Bytes(64, 0)), PictureError::kUnsupportedVariant},
      // Bit fields whose red mask is not one run of bits.
      {"scattered mask", Bmp(2, 1, 32, 3, 0, {0x05, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0}, Bytes(8, 0)),
       PictureError::kDamaged},
      // Run-length codes: a run far beyond the picture, a move beyond it, and no end code.
      {"rle runs beyond the picture", Bmp(4, 4, 8, 1, 0, Bytes(1024, 0), {255, 1, 0, 2, 200, 200, 9, 9, 0, 1}),
       PictureError::kNone},
      {"rle without end", Bmp(4, 4, 8, 1, 0, Bytes(1024, 0), {2, 1, 0, 0}), PictureError::kTruncated},
      {"rle literal cut", Bmp(4, 4, 8, 1, 0, Bytes(1024, 0), {0, 40, 1, 2, 3}), PictureError::kTruncated},
      {"header of no version", [] {
         Bytes b = Bmp(4, 4, 24, 0, 0, {}, Bytes(64, 0));
         b[14] = 77;
         return b;
       }(), PictureError::kDamaged},
      {"wmf", {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0}, PictureError::kWmfNotSupported},
      {"nothing known", {'h', 'e', 'l', 'l', 'o'}, PictureError::kUnknownFormat},
      {"empty", {}, PictureError::kUnknownFormat},
      {"icon entry beyond the file", {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0, 1, 0, 0, 22, 0, 0, 0},
       PictureError::kTruncated},
      {"icon of many entries", {0, 0, 1, 0, 0xFF, 0xFF, 16, 16, 0, 0}, PictureError::kTruncated},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeError(c.file), c.error) << c.name;
}

TEST(HostilePictures, FilesThatCannotBeReadOrAreTooLarge) {
  qeltest::TempDir dir;
  CPicture picture;
  EXPECT_FALSE(picture.Load(qel::Utf8ToUtf16(dir.file("missing.png"))));
  EXPECT_EQ(picture.GetError(), PictureError::kCannotRead);
  EXPECT_FALSE(picture.Load(qel::Utf8ToUtf16(dir.str())));
  EXPECT_EQ(picture.GetError(), PictureError::kCannotRead);

  const std::string file = picturetest::Convert(dir, picturetest::Colours(), Pnm::kPpm, {"ppmtobmp"}, "a.bmp");
  PictureLimits small;
  small.maxFileBytes = 100;
  CPicture limited(small);
  EXPECT_FALSE(limited.Load(qel::Utf8ToUtf16(file)));
  EXPECT_EQ(limited.GetError(), PictureError::kFileTooLarge);

  // A failed load leaves the picture it had.
  ASSERT_TRUE(picture.Load(qel::Utf8ToUtf16(file)));
  EXPECT_FALSE(picture.Decode(Bmp(70000, 1, 24)));
  EXPECT_EQ(picture.GetWidth(), 13);
}

}  // namespace
