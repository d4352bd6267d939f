// Outside judges of the device logo: the engine draws a logo file that CGofLogo wrote, dot for
// dot; netpbm reads a logo's rows as a PBM and hands back pictures that become the same rows.
#include <gtest/gtest.h>

#include <random>

#include "devres/logos/GofLogo.h"
#include "engine/LayFixture.h"
#include "engine/init/GofInit.h"
#include "foundation/TextConv.h"
#include "foundation/picture/Picture.h"
#include "platform/File.h"
#include "support/Bitmap1.h"
#include "support/RunProgram.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A logo of scattered dots, none in the padding of its rows.
CGofLogo ScatteredLogo(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  const int rowBytes = qeltest::RowBytes16(width);
  Bytes file = {static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width),
                static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height)};
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < rowBytes; ++i) {
      std::uint8_t b = static_cast<std::uint8_t>(random());
      for (int bit = 0; bit < 8; ++bit)
        if (i * 8 + bit >= width) b &= static_cast<std::uint8_t>(~(0x80 >> bit));
      file.push_back(b);
    }
  CGofLogo logo;
  EXPECT_TRUE(logo.SetData(file.data(), file.size(), 12, u"Punkte"));
  return logo;
}

qeltest::Bitmap1View ViewOf(const CGofLogo& logo) {
  const TYLogoInfo info = logo.GetInfo();
  return {info.width, info.height, qeltest::RowBytes16(info.width), logo.GetRows().data()};
}

class LogoFieldTest : public laytest::LabelTest {};

TEST_F(LogoFieldTest, TheEngineDrawsAWrittenLogoDotForDot) {
  for (auto [width, height] : {std::pair{37, 11}, {16, 5}, {1, 1}, {50, 3}}) {
    const CGofLogo logo = ScatteredLogo(width, height, static_cast<unsigned>(width));
    ASSERT_TRUE(logo.WriteFile(qel::Utf8ToUtf16(dir_.file("icn00012"))));
    ASSERT_TRUE(plat::WriteFileAtomic(dir_.file("resource.inf"), "icn00012\r\n"));
    GofInit();
    Label(width + 3, height + 2);
    LayField* field = Field(7, laytest::R(0, 0, width + 3, height + 2), kLayAttrStil0 << 1);
    ASSERT_EQ(LayFieldSetData(field, nullptr, 12, nullptr, nullptr), kGofOk);
    ASSERT_EQ(LayFieldDraw(field), kGofOk);
    std::string expected;
    const qeltest::Bitmap1View dots = ViewOf(logo);
    for (int y = 0; y < height + 2; ++y) {
      for (int x = 0; x < width + 3; ++x) expected += dots.dot(x, y) ? '#' : '.';
      expected += '\n';
    }
    EXPECT_EQ(Ascii(), expected) << width << " x " << height;
    LayDelete(label_);
    label_ = nullptr;
  }
}

std::string Output(const std::vector<std::string>& args, const std::string& in, const std::string& out) {
  if (qeltest::RunProgram(args, {in, out}) != 0) return "(failed)";
  std::string text;
  plat::ReadWholeFile(out, text);
  return text;
}

TEST(LogoNetpbm, RowsReadAsAPbmAndBack) {
  qeltest::TempDir dir;
  const CGofLogo logo = ScatteredLogo(37, 11, 3);
  const std::string pbm = dir.file("logo.pbm");
  ASSERT_TRUE(qeltest::WritePbm(ViewOf(logo), pbm));
  EXPECT_EQ(Output({"pamfile", pbm}, "/dev/null", dir.file("pamfile.txt")), pbm + ":\tPBM raw, 37 by 11\n");
  const std::string png = dir.file("logo.png");
  ASSERT_EQ(qeltest::RunProgram({"pnmtopng", pbm}, {"/dev/null", png}), 0);
  // The picture netpbm made of the rows becomes the same rows.
  qel::CPicture picture;
  ASSERT_TRUE(picture.Load(qel::Utf8ToUtf16(png))) << qel::Utf16ToUtf8(picture.GetLastError());
  CGofLogo back;
  ASSERT_TRUE(back.LoadFromImage(&picture));
  EXPECT_EQ(back.GetRows(), logo.GetRows());
}

TEST(LogoNetpbm, TextSetByNetpbmBecomesTheSameDots) {
  qeltest::TempDir dir;
  const std::string text = dir.file("text.pbm");
  ASSERT_EQ(qeltest::RunProgram({"pbmtext", "Qel 1234"}, {"/dev/null", text}), 0);
  for (const char* format : {"pnmtopng", "pbmtowbmp", "ppmtobmp", "pamtogif"}) {
    const std::string picture = dir.file(std::string("text.") + format);
    ASSERT_EQ(qeltest::RunProgram({format, text}, {"/dev/null", picture}), 0) << format;
    qel::CPicture p;
    ASSERT_TRUE(p.Load(qel::Utf8ToUtf16(picture))) << format;
    ASSERT_TRUE(p.Dither(0));  // one bit already: stays
    CGofLogo logo;
    ASSERT_TRUE(logo.LoadFromImage(&p)) << format;
    const std::string mine = dir.file("mine.pbm");
    ASSERT_TRUE(qeltest::WritePbm(ViewOf(logo), mine));
    EXPECT_EQ(Output({"pnmtoplainpnm", mine}, "/dev/null", dir.file("a.txt")),
              Output({"pnmtoplainpnm", text}, "/dev/null", dir.file("b.txt")))
        << format;
  }
}

}  // namespace
