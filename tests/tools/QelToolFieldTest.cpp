// qeltool field: a field made through the factory on a small label, drawn by the engine and
// written as a PBM that netpbm reads and a barcode reader decodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/File.h"
#include "support/BarcodeReader.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

struct Result {
  int code;
  std::string out, err;
};

Result Field(const qeltest::TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {QELTOOL_PATH, "field"});
  const std::string out = dir.file("stdout"), err = dir.file("stderr");
  Result r{qeltest::RunProgram(args, {"/dev/null", out, err}), {}, {}};
  plat::ReadWholeFile(out, r.out);
  plat::ReadWholeFile(err, r.err);
  return r;
}

// The bits of a P4 file as the reader's view; width 0 when it does not read.
qeltest::Bitmap1View ReadPbm(const std::string& bytes, std::string& bits) {
  int w = 0, h = 0, n = 0;
  if (std::sscanf(bytes.c_str(), "P4\n%d %d\n%n", &w, &h, &n) != 2 || n <= 0) return {};
  bits = bytes.substr(static_cast<std::size_t>(n));
  const int stride = (w + 7) / 8;
  if (bits.size() != static_cast<std::size_t>(stride) * h) return {};
  return qeltest::Bitmap1View{w, h, stride, reinterpret_cast<const std::uint8_t*>(bits.data())};
}

TEST(QelToolField, BarcodeOfAVyLabelReadsBack) {
  qeltest::TempDir dir;
  const std::string pbm = dir.file("code.pbm");
  const Result r = Field(dir, {"code", "vy", pbm, "--data", "400638133393"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "kind 6 variable 906 drawn 0 (Ok)\n");
  // netpbm reads the file as the label's size.
  const std::string info = dir.file("info");
  ASSERT_EQ(qeltest::RunProgram({"pnmfile", pbm}, {"/dev/null", info}), 0);
  EXPECT_NE(qeltest::ReadAll(info).find("480 by 320"), std::string::npos);
  std::string bytes, bits;
  ASSERT_TRUE(plat::ReadWholeFile(pbm, bytes));
  const qeltest::Bitmap1View view = ReadPbm(bytes, bits);
  ASSERT_EQ(view.width, 480);
  const qeltest::Decoded d = qeltest::DecodeBitmap(view);
  EXPECT_EQ(d.format, "EAN-13");
  EXPECT_EQ(d.text, "4006381333931");
}

TEST(QelToolField, EveryKindByNameOrNumber) {
  qeltest::TempDir dir;
  for (const char* kind : {"line", "2", "text", "logo", "region", "simpletext", "stat", "clock"}) {
    SCOPED_TRACE(kind);
    const Result r = Field(dir, {kind, "2", dir.file("f.pbm")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("kind ", 0), 0u) << r.out;
  }
}

TEST(QelToolField, UsageAndFailures) {
  qeltest::TempDir dir;
  EXPECT_EQ(Field(dir, {"code"}).code, 1);
  EXPECT_EQ(Field(dir, {"wheel", "vy", dir.file("x.pbm")}).code, 1);
  EXPECT_EQ(Field(dir, {"code", "vy", dir.file("x.pbm"), "--var"}).code, 1);
  EXPECT_EQ(Field(dir, {"code", "vy", dir.file("x.pbm"), "--colour", "red"}).code, 1);
  // A variable of another kind, an unknown variable, a folder that does not exist.
  Result r = Field(dir, {"code", "vy", dir.file("x.pbm"), "--var", "904"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("is of kind 4"), std::string::npos) << r.err;
  EXPECT_EQ(Field(dir, {"code", "vy", dir.file("x.pbm"), "--var", "4711"}).code, 2);
  r = Field(dir, {"code", "vy", dir.file("none/x.pbm")});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos);
}

}  // namespace
