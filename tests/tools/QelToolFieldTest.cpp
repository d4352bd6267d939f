// qeltool field: a field made through the factory on a small label, drawn by the engine and
// written as a PBM that netpbm reads and a barcode reader decodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/File.h"
#include "QelToolRun.h"
#include "support/BarcodeReader.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

using qeltest::ReadPbm;

qeltest::ToolResult Field(const qeltest::TempDir& dir, std::vector<std::string> args) {
  return qeltest::RunQelTool(dir, "field", std::move(args));
}

TEST(QelToolField, BarcodeOfAVyLabelReadsBack) {
  qeltest::TempDir dir;
  const std::string pbm = dir.file("code.pbm");
  const qeltest::ToolResult r = Field(dir, {"code", "vy", pbm, "--data", "400638133393"});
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
    const qeltest::ToolResult r = Field(dir, {kind, "2", dir.file("f.pbm")});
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
  qeltest::ToolResult r = Field(dir, {"code", "vy", dir.file("x.pbm"), "--var", "904"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("is of kind 4"), std::string::npos) << r.err;
  EXPECT_EQ(Field(dir, {"code", "vy", dir.file("x.pbm"), "--var", "4711"}).code, 2);
  r = Field(dir, {"code", "vy", dir.file("none/x.pbm")});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos);
}

}  // namespace
