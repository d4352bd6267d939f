// qeltool logo: a device logo file from a picture, run as the shell runs it.
#include <gtest/gtest.h>

#include "devres/logos/GofLogo.h"
#include "foundation/TextConv.h"
#include "foundation/picture/Picture.h"
#include "platform/File.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

struct Result {
  int code;
  std::string out, err;
};

Result Qeltool(const qeltest::TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {QELTOOL_PATH, "logo"});
  const std::string out = dir.file("stdout"), err = dir.file("stderr");
  Result r{qeltest::RunProgram(args, {"/dev/null", out, err}), {}, {}};
  plat::ReadWholeFile(out, r.out);
  plat::ReadWholeFile(err, r.err);
  return r;
}

// A grey ramp PNG made by netpbm.
std::string RampPng(const qeltest::TempDir& dir) {
  const std::string pgm = dir.file("ramp.pgm"), png = dir.file("ramp.png");
  EXPECT_EQ(qeltest::RunProgram({"pgmramp", "-lr", "64", "20"}, {"/dev/null", pgm}), 0);
  EXPECT_EQ(qeltest::RunProgram({"pnmtopng", pgm}, {"/dev/null", png}), 0);
  return png;
}

TEST(QelToolLogo, MakesTheLogoFileTheModelMakes) {
  qeltest::TempDir dir;
  const std::string png = RampPng(dir);
  const std::string out = dir.file("icn00012");
  const Result r = Qeltool(dir, {png, out, "--size", "40", "10", "--dither", "3"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "40 x 10 dots, 60 bytes\n");
  EXPECT_EQ(r.err, "");
  std::string written;
  ASSERT_TRUE(plat::ReadWholeFile(out, written));

  qel::CPicture picture;
  ASSERT_TRUE(picture.Load(qel::Utf8ToUtf16(png)));
  ASSERT_TRUE(picture.Resample(40, 10));
  ASSERT_TRUE(picture.Dither(3));
  CGofLogo logo;
  ASSERT_TRUE(logo.LoadFromImage(&picture));
  const std::vector<std::uint8_t> expected = logo.GetFileBytes();
  EXPECT_EQ(written, std::string(expected.begin(), expected.end()));

  // Without options: the picture's own size, Floyd-Steinberg.
  const Result plain = Qeltool(dir, {png, out});
  ASSERT_EQ(plain.code, 0) << plain.err;
  EXPECT_EQ(plain.out, "64 x 20 dots, 160 bytes\n");
}

TEST(QelToolLogo, UsageErrors) {
  qeltest::TempDir dir;
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"a.png"},
      {"a.png", "b", "c"},
      {"a.png", "b", "--size", "0", "5"},
      {"a.png", "b", "--size", "65536", "5"},
      {"a.png", "b", "--size", "5"},
      {"a.png", "b", "--size", "5", "x"},
      {"a.png", "b", "--dither", "8"},
      {"a.png", "b", "--dither", "-1"},
      {"a.png", "b", "--quality", "5"},
  };
  for (const auto& args : wrong) {
    const Result r = Qeltool(dir, args);
    EXPECT_EQ(r.code, 1) << args.size();
    EXPECT_EQ(r.err, "usage: qeltool logo PICTURE OUT [--size W H] [--dither N]\n");
  }
}

TEST(QelToolLogo, FailuresSayWhyInOneLine) {
  qeltest::TempDir dir;
  const Result missing = Qeltool(dir, {dir.file("none.png"), dir.file("out")});
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.err, "qeltool: Die Bilddatei kann nicht gelesen werden.\n");
  ASSERT_TRUE(plat::WriteFileAtomic(dir.file("text.png"), "not a picture"));
  const Result unknown = Qeltool(dir, {dir.file("text.png"), dir.file("out")});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_EQ(unknown.err, "qeltool: Unbekanntes Bildformat.\n");
  EXPECT_FALSE(plat::FileExists(dir.file("out")));

  const Result folder = Qeltool(dir, {RampPng(dir), dir.file("no/such/folder/icn00001")});
  EXPECT_EQ(folder.code, 2);
  EXPECT_EQ(folder.err.rfind("qeltool: ", 0), 0u);
  EXPECT_EQ(std::count(folder.err.begin(), folder.err.end(), '\n'), 1);
}

}  // namespace
