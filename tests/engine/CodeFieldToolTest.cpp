// The label tool draws barcode fields into a PBM that an independent reader decodes.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "LabelToolRun.h"
#include "support/BarcodeReader.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Tool() { return labeltool_test::ToolPath(); }
using labeltool_test::RunTool;
std::string Slurp(const std::string& path) { return labeltool_test::ReadAll(path); }

// A binary PBM as the bitmap it holds; width 0 when it is not one.
struct Pbm {
  std::string bytes;
  qeltest::Bitmap1View view;
};

Pbm ReadPbm(const std::string& path) {
  Pbm p;
  p.bytes = Slurp(path);
  std::istringstream in(p.bytes);
  std::string magic;
  int w = 0, h = 0;
  if (!(in >> magic >> w >> h) || magic != "P4" || in.get() != '\n') return p;
  const int stride = (w + 7) / 8;
  const auto at = static_cast<std::size_t>(in.tellg());
  if (p.bytes.size() != at + static_cast<std::size_t>(stride) * h) return p;
  p.view = qeltest::Bitmap1View{w, h, stride, reinterpret_cast<const std::uint8_t*>(p.bytes.data() + at)};
  return p;
}

class CodeFieldTool : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fs::exists(tool_)) << tool_; }
  int Label(const std::string& name, const std::string& text) {
    enginetest::WriteFile(d_ + "/" + name + ".txt", text);
    return RunTool({tool_, d_, d_ + "/" + name + ".txt", d_ + "/" + name + ".pbm"}, d_ + "/out", d_ + "/err");
  }
  qeltest::TempDir dir_;
  std::string d_ = dir_.str();
  std::string tool_ = Tool();
};

TEST_F(CodeFieldTool, DrawsBarcodesTheReaderDecodes) {
  struct Case {
    const char* field;
    const char* text;
  } cases[] = {
      {"field 6 10 10 390 140 type=0 module=2 height=60 flags=0x2000 : 4006381333931", "4006381333931"},
      {"field 6 10 10 390 140 type=2 module=1 height=60 : 01095011015300031712312510ABC\\x8021123",
       "01095011015300031712312510ABC\x1D" "21123"},
      {"field 6 10 10 140 390 type=3 module=2 height=60 flags=0x9 rot=2 : Tool \\x41\\\\BC", "Tool A\\BC"},
      {"field 6 10 10 390 140 type=5 module=1 height=50 ratio=1 rot=4 : LABEL 39", "LABEL 39"},
      {"field 6 10 10 140 390 type=6 module=2 height=60 ratio=2 flags=0x8 rot=8 : 1234567890123",
       "12345678901231"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "code" + std::to_string(n++);
    ASSERT_EQ(Label(name, std::string("label 400 400\n") + c.field + "\n"), 0) << c.field << Slurp(d_ + "/err");
    const Pbm pbm = ReadPbm(d_ + "/" + name + ".pbm");
    ASSERT_EQ(pbm.view.width, 400) << c.field;
    const qeltest::Decoded d = qeltest::DecodeBitmap(pbm.view);
    EXPECT_TRUE(d.ok) << c.field;
    EXPECT_EQ(d.text, c.text) << c.field;
  }
}

TEST_F(CodeFieldTool, RejectsBadBarcodeFields) {
  struct Case {
    const char* field;
    int status;
  } cases[] = {
      {"field 6 0 0 300 100 type=0 height=60 : 4006381333931", 1},             // no module width
      {"field 6 0 0 300 100 type=0 module=2 : 4006381333931", 1},              // no bar height
      {"field 6 0 0 300 100 type=3 module=2 height=60 : A\\qB", 1},            // unknown escape
      {"field 6 0 0 300 100 type=3 module=2 height=60 : AB\\x4", 1},           // short escape
      {"field 6 0 0 300 100 type=70000 module=2 height=60 : 1", 1},            // type beyond 16 bits
      {"field 6 0 0 300 100 type=0 module=2 height=60 : 12345", 2},            // wrong length
      {"field 6 0 0 300 100 type=6 module=2 height=60 : 1234", 2},             // ITF length
      {"field 6 0 0 60 100 type=0 module=2 height=60 : 4006381333931", 2},     // field too small
      {"field 6 0 0 300 100 type=99 module=2 height=60 : 1", 2},               // no module
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "bad" + std::to_string(n++);
    EXPECT_EQ(Label(name, std::string("label 300 100\n") + c.field + "\n"), c.status) << c.field;
    EXPECT_FALSE(fs::exists(d_ + "/" + name + ".pbm")) << c.field;
    EXPECT_FALSE(Slurp(d_ + "/err").empty()) << c.field;
  }
}

TEST_F(CodeFieldTool, HelpDocumentsBarcodeFields) {
  ASSERT_EQ(RunTool({tool_, "--help"}, d_ + "/out", d_ + "/err"), 0);
  const std::string help = Slurp(d_ + "/out");
  for (const char* word : {"6 barcode", "type=N", "module=DOTS", "height=DOTS", "ratio=N", "flags=WORD", "\\xHH"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
