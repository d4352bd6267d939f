// Every picture format the kit reads, in the forms netpbm and ImageMagick write, decoded and
// compared pixel by pixel with the picture it was made from.
#include <gtest/gtest.h>

#include <functional>

#include "PictureFixtures.h"
#include "foundation/TextConv.h"
#include "foundation/picture/Picture.h"

namespace {

using picturetest::Image;
using picturetest::Pnm;
using qel::CPicture;
using qel::PictureFormat;

struct FormatCase {
  const char* name;
  Image (*image)();
  Pnm pnm;
  std::vector<std::string> command;
  PictureFormat format;
  std::uint16_t bpp;
  int tolerance;  // per channel; 0 for the lossless forms
};

const std::vector<FormatCase>& Cases() {
  using picturetest::Colours;
  using picturetest::Greys;
  using picturetest::Mono;
  using picturetest::Smooth;
  static const std::vector<FormatCase> cases = {
      {"bmp24", Colours, Pnm::kPpm, {"ppmtobmp", "-bpp", "24"}, PictureFormat::kBmp, 24, 0},
      {"bmp8", Colours, Pnm::kPpm, {"ppmtobmp", "-bpp", "8"}, PictureFormat::kBmp, 8, 0},
      {"bmp4", Colours, Pnm::kPpm, {"ppmtobmp", "-bpp", "4"}, PictureFormat::kBmp, 4, 0},
      {"bmp1", Mono, Pnm::kPbm, {"ppmtobmp", "-bpp", "1"}, PictureFormat::kBmp, 1, 0},
      {"bmp-os2", Colours, Pnm::kPpm, {"ppmtobmp", "-os2", "-bpp", "8"}, PictureFormat::kBmp, 8, 0},
      {"bmp-v4", Colours, Pnm::kPpm, {"convert", "{in}", "-define", "bmp:format=bmp4", "BMP:{out}"}, PictureFormat::kBmp, 24, 0},
      {"bmp-v5", Colours, Pnm::kPpm, {"convert", "{in}", "-define", "bmp:format=bmp4", "-type", "TrueColor", "BMP:{out}"},
       PictureFormat::kBmp, 24, 0},
      {"bmp-v5-alpha", Colours, Pnm::kPpm, {"convert", "{in}", "-type", "TrueColorAlpha", "BMP:{out}"}, PictureFormat::kBmp,
       24, 0},
      {"bmp-555", Smooth, Pnm::kPpm, {"convert", "{in}", "-define", "bmp:subtype=RGB555", "BMP:{out}"}, PictureFormat::kBmp,
       24, 8},
      {"bmp-rle8", Colours, Pnm::kPpm, {"convert", "{in}", "-type", "Palette", "-compress", "RLE", "BMP3:{out}"},
       PictureFormat::kBmp, 8, 0},
      {"gif", Colours, Pnm::kPpm, {"pamtogif"}, PictureFormat::kGif, 4, 0},
      {"gif-interlaced", Colours, Pnm::kPpm, {"pamtogif", "-interlace"}, PictureFormat::kGif, 4, 0},
      {"gif-mono", Mono, Pnm::kPbm, {"pamtogif"}, PictureFormat::kGif, 1, 0},
      {"ico", Colours, Pnm::kPpm, {"pamtowinicon"}, PictureFormat::kIco, 4, 0},
      {"ico-png", Colours, Pnm::kPpm, {"pamtowinicon", "-pngthreshold", "1"}, PictureFormat::kIco, 4, 0},
      {"ico-im", Colours, Pnm::kPpm, {"convert", "{in}", "ICO:{out}"}, PictureFormat::kIco, 24, 0},
      {"tga-rle", Colours, Pnm::kPpm, {"pamtotga"}, PictureFormat::kTga, 8, 0},
      {"tga-rgb", Colours, Pnm::kPpm, {"pamtotga", "-rgb", "-norle"}, PictureFormat::kTga, 24, 0},
      {"tga-grey", Greys, Pnm::kPgm, {"pamtotga"}, PictureFormat::kTga, 8, 0},
      {"tga-im", Colours, Pnm::kPpm, {"convert", "{in}", "-orient", "TopLeft", "-compress", "RLE", "TGA:{out}"}, PictureFormat::kTga, 24, 0},
      {"pcx8", Colours, Pnm::kPpm, {"ppmtopcx", "-8bit"}, PictureFormat::kPcx, 8, 0},
      {"pcx", Colours, Pnm::kPpm, {"ppmtopcx"}, PictureFormat::kPcx, 4, 0},
      {"pcx24", Colours, Pnm::kPpm, {"ppmtopcx", "-24bit"}, PictureFormat::kPcx, 24, 0},
      {"pcx-planes", Colours, Pnm::kPpm, {"ppmtopcx", "-planes", "4"}, PictureFormat::kPcx, 4, 0},
      {"pcx-mono", Mono, Pnm::kPbm, {"ppmtopcx"}, PictureFormat::kPcx, 1, 0},
      {"jpeg", Smooth, Pnm::kPpm, {"pnmtojpeg", "-quality=100", "-sample=1x1"}, PictureFormat::kJpeg, 24, 6},
      {"jpeg-progressive", Smooth, Pnm::kPpm, {"pnmtojpeg", "-quality=100", "-sample=1x1", "-progressive"},
       PictureFormat::kJpeg, 24, 6},
      {"jpeg-grey", Greys, Pnm::kPgm, {"pnmtojpeg", "-quality=100"}, PictureFormat::kJpeg, 8, 6},
      {"jpeg-cmyk", Smooth, Pnm::kPpm, {"convert", "{in}", "-colorspace", "CMYK", "-quality", "100", "JPEG:{out}"},
       PictureFormat::kJpeg, 24, 10},
      {"png-palette", Colours, Pnm::kPpm, {"pnmtopng"}, PictureFormat::kPng, 4, 0},
      {"png-interlaced", Colours, Pnm::kPpm, {"pnmtopng", "-interlace"}, PictureFormat::kPng, 4, 0},
      {"png-rgb", Smooth, Pnm::kPpm, {"pnmtopng"}, PictureFormat::kPng, 24, 0},
      {"png-rgb16", Smooth, Pnm::kPpm, {"convert", "{in}", "-depth", "16", "PNG48:{out}"}, PictureFormat::kPng, 24, 0},
      {"png-rgba", Colours, Pnm::kPpm, {"convert", "{in}", "PNG32:{out}"}, PictureFormat::kPng, 24, 0},
      {"png-grey", Greys, Pnm::kPgm, {"pnmtopng"}, PictureFormat::kPng, 4, 0},
      {"png-mono", Mono, Pnm::kPbm, {"pnmtopng"}, PictureFormat::kPng, 1, 0},
      {"wbmp", Mono, Pnm::kPbm, {"pbmtowbmp"}, PictureFormat::kWbmp, 1, 0},
  };
  return cases;
}

TEST(PictureFormats, EveryFormatDecodesToThePictureItWasMadeFrom) {
  qeltest::TempDir dir;
  for (const FormatCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Image image = c.image();
    const std::string file = picturetest::Convert(dir, image, c.pnm, c.command, c.name);
    ASSERT_FALSE(file.empty()) << "the converter failed";
    CPicture picture;
    ASSERT_TRUE(picture.Load(qel::Utf8ToUtf16(file))) << qel::Utf16ToUtf8(picture.GetLastError());
    EXPECT_EQ(picture.GetFormat(), c.format);
    EXPECT_EQ(picture.GetBpp(), c.bpp);
    ASSERT_EQ(picture.GetWidth(), image.width);
    ASSERT_EQ(picture.GetHeight(), image.height);
    EXPECT_LE(picturetest::MaxDifference(picture.GetBitmap(), image), c.tolerance);
  }
}

// What is transparent in a picture lies on white paper.
TEST(PictureFormats, TransparentPartsBecomeWhite) {
  struct Case {
    const char* name;
    std::vector<std::string> command;
  } cases[] = {
      {"t.gif", {"convert", "{in}", "-transparent", "black", "GIF:{out}"}},
      {"t.png", {"convert", "{in}", "-transparent", "black", "PNG32:{out}"}},
      {"t8.png", {"convert", "{in}", "-transparent", "black", "PNG8:{out}"}},
      {"t.ico", {"convert", "{in}", "-transparent", "black", "ICO:{out}"}},
      {"t.tga", {"convert", "{in}", "-orient", "TopLeft", "-transparent", "black", "TGA:{out}"}},
      {"t.bmp", {"convert", "{in}", "-transparent", "black", "BMP:{out}"}},
  };
  qeltest::TempDir dir;
  const Image image = picturetest::Colours();
  Image expected = image;
  for (picturetest::Rgb& p : expected.pixels)
    if (p == picturetest::Rgb{0, 0, 0}) p = {255, 255, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = picturetest::Convert(dir, image, Pnm::kPpm, c.command, c.name);
    ASSERT_FALSE(file.empty());
    CPicture picture;
    ASSERT_TRUE(picture.Load(qel::Utf8ToUtf16(file))) << qel::Utf16ToUtf8(picture.GetLastError());
    EXPECT_EQ(picturetest::MaxDifference(picture.GetBitmap(), expected), 0);
  }
}

TEST(PictureFormats, RecognisedByContentNotByName) {
  qeltest::TempDir dir;
  const std::string file = picturetest::Convert(dir, picturetest::Colours(), Pnm::kPpm, {"pnmtopng"}, "picture.bmp");
  CPicture picture;
  ASSERT_TRUE(picture.Load(qel::Utf8ToUtf16(file)));
  EXPECT_EQ(picture.GetFormat(), PictureFormat::kPng);
}

}  // namespace
