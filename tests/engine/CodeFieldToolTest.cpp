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

// Every word of the code data comes from the description: each type, two-dimensional ones,
// MaxiCode and composites included, is drawn by the tool and read back. zxing-cpp reads no
// EAN-D3 symbol and an add-on only beside its main symbol: those are checked as drawn.
TEST_F(CodeFieldTool, EveryTypeFromItsDescription) {
  struct Case {
    const char* field;
    const char* text;  // as the reader presents it; nullptr: drawn, not read
    int side = 900;    // of the square label
  } cases[] = {
      {"type=1 module=2 height=60 : 12345670", "12345670"},
      {"type=4 module=2 height=60 ratio=2 : 12345678", "12345678"},
      {"type=7 module=2 height=60 : 123456789012345678901234", nullptr},
      {"type=8 module=2 height=60 ecc=2 columns=3 : PDF417 from the tool", "PDF417 from the tool"},
      {"type=9 module=3 height=100 : 0331234567890", "03312345678903"},
      {"type=10 module=2 height=68 : 01900123456789083103001750", "(01)90012345678908(3103)001750"},
      {"type=11 linear=0 module=3 height=200 composite=211234 : 3312345678903", "3312345678903"},
      {"type=12 linear=9 module=3 height=200 : 3103000123", nullptr},
      {"type=13 module=2 height=60 : 12", nullptr},
      {"type=14 module=2 height=60 : 52495", nullptr},
      {"type=15 module=8 height=8 rows=16 columns=16 flags=0x1E0 : LOT 4711", "LOT 4711", 170},
      {"type=16 dots10mm=80 : 123456789\\x1D840\\x1D001\\x1DPaket 7 of 9", "123456789\x1D" "840\x1D" "001\x1DPaket 7 of 9"},
      {"type=16 dots10mm=120 : Preis\\x20ab 1,99 EUR", "Preis ab 1,99 EUR"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "type" + std::to_string(n++);
    const std::string side = std::to_string(c.side), inner = std::to_string(c.side - 10);
    ASSERT_EQ(Label(name, "label " + side + " " + side + "\nfield 6 10 10 " + inner + " " + inner + " " + c.field + "\n"), 0)
        << c.field << Slurp(d_ + "/err");
    const Pbm pbm = ReadPbm(d_ + "/" + name + ".pbm");
    ASSERT_EQ(pbm.view.width, c.side) << c.field;
    const qeltest::Decoded d = qeltest::DecodeBitmap(pbm.view);
    if (!c.text) {
      EXPECT_NE(pbm.bytes.find_first_not_of('\0', pbm.bytes.size() - static_cast<std::size_t>(pbm.view.stride * c.side)), std::string::npos)
          << c.field << ": nothing drawn";
      continue;
    }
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
  for (const char* word : {"6 barcode", "type=N", "module=DOTS", "height=DOTS", "ratio=N", "flags=WORD", "\\xHH",
                           "linear=N", "columns=N", "ecc=N", "rows=N", "dots10mm=N", "supplement=N", "printlinear=0|1",
                           "composite=DATA", "plain=TEXT"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
  const char* types[] = {"0 EAN13",   "1 EAN8",    "2 EAN128",    "3 CODE128",    "4 CODE2/5INT",  "5 CODE39",
                         "6 ITF",     "7 EAN-D3",  "8 PDF417",    "9 RSS14",      "10 RSS-EXP",    "11 COMPOSITE",
                         "12 PDF-CC", "13 UpcAddon2", "14 UpcAddon5", "15 DATAMATRIX", "16 MAXICODE"};
  for (const char* t : types) EXPECT_NE(help.find(t), std::string::npos) << t;
}

// An error names the line, the field and the word; a missing glyph also the character.
TEST_F(CodeFieldTool, ErrorsNameTheFieldAndTheCharacter) {
  struct Case {
    const char* label;
    int status;
    const char* text;
  } cases[] = {
      {"field 6 0 0 300 100 type=3 module=2 height=60 colour=1 : A", 1, "line 2: field 6: unknown key 'colour'"},
      {"field 6 0 0 300 100 type=8 ecc=x : A", 1, "line 2: field 6: ecc= needs a number"},
      {"field 6 0 0 300 100 type=1 module=2 : 1", 1, "line 2: a barcode field of type EAN8 needs module=DOTS"},
      {"field 6 0 0 300 100 type=0 module=2 height=60 : 12345", 2, "line 2: field 6 (EAN13): draw: 4703"},
      {"field 2 0 0 10 10 size=1\nfield 11 0 0 300 100 size=1 : \u20acx", 2,
       "line 3: field 11: draw of the character '\u20ac' (U+20AC): 3356 CharMissing"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "err" + std::to_string(n++);
    EXPECT_EQ(Label(name, std::string("label 300 100\n") + c.label + "\n"), c.status) << c.label;
    EXPECT_NE(Slurp(d_ + "/err").find(c.text), std::string::npos) << Slurp(d_ + "/err");
  }
}

}  // namespace
