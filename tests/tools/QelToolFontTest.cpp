// qeltool font from the shell: an installed family becomes a device font file that the
// engine loads; wrong arguments are a usage error, a missing face a failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/font/FontRegistry.h"
#include "devres/fonts/TzaFontMark.h"
#include "devres/fonts/VyFont.h"
#include "foundation/TextConv.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

std::string ToolPath() { return QELTOOL_PATH; }

std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

int RunTool(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
  std::vector<std::string> all{ToolPath()};
  all.insert(all.end(), args.begin(), args.end());
  return qeltest::RunProgram(all, out, err);
}

class QelToolFont : public ::testing::Test {
 protected:
  int Tool(const std::vector<std::string>& args) { return RunTool(args, dir.file("out"), dir.file("err")); }
  std::string Err() { return Read(dir.file("err")); }
  qeltest::TempDir dir;
};

TEST_F(QelToolFont, VyFontOfAnInstalledFamilyLoadsInTheEngine) {
  const std::string font = dir.file("fnt00061"), source = dir.file("font.c");
  ASSERT_EQ(Tool({"font", "DejaVu Sans", "12", "8000", font, "--pages", "0x05", "--number", "61", "--source", source}), 0)
      << Err();
  EXPECT_NE(Read(dir.file("out")).find("Vy font, positions 32 to 383"), std::string::npos) << Read(dir.file("out"));
  CVyFont vy;
  ASSERT_TRUE(vy.ReadFile(qel::Utf8ToUtf16(font)));
  EXPECT_EQ(vy.GetFontIndex(), 2);
  EXPECT_EQ(vy.GetHeaderName(), u"DejaVu Sans");
  EXPECT_NE(Read(source).find("/* HEADER */"), std::string::npos);
  enginetest::RunningEngine engine(dir.str());
  EXPECT_EQ(FontLoadFile(0, 0, font.c_str()), kGofOk);
  EXPECT_NE(FontFind(static_cast<std::uint16_t>(vy.GetFontNumber())), nullptr);
}

TEST_F(QelToolFont, TzaFontOfAnEdition) {
  const std::string font = dir.file("fnt00002");
  ASSERT_EQ(Tool({"font", "Loma", "10", "8000", font, "--tza", "thai", "--number", "2"}), 0) << Err();
  const std::string bytes = Read(font);
  ASSERT_TRUE(IsTzaFontFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  {
    enginetest::RunningEngine engine(dir.str());
    EXPECT_EQ(FontLoadFile(0, 2, font.c_str()), kGofOk);
  }

  // A Tza project takes the file, under any name, as font 2 both by import and by add.
  const std::string renamed = dir.file("thai.fnt");
  std::filesystem::copy_file(font, renamed);
  for (const char* command : {"import", "add"}) {
    SCOPED_TRACE(command);
    const std::string project = dir.file(std::string(command) + ".qel");
    ASSERT_EQ(Tool({"new", project, "128"}), 0) << Err();
    ASSERT_EQ(Tool({command, project, renamed}), 0) << Err();
    ASSERT_EQ(Tool({"info", project}), 0) << Err();
    EXPECT_NE(Read(dir.file("out")).find("\n  font 2 "), std::string::npos) << Read(dir.file("out"));
  }
}

TEST_F(QelToolFont, UsageErrorsAndFailures) {
  const std::string font = dir.file("f");
  EXPECT_EQ(Tool({"font", "DejaVu Sans", "10", "8000"}), 1);
  EXPECT_NE(Err().find("usage: qeltool font FAMILY SIZE DPM OUT"), std::string::npos);
  EXPECT_EQ(Tool({"font", "DejaVu Sans", "ten", "8000", font}), 1);
  EXPECT_EQ(Tool({"font", "DejaVu Sans", "10", "8000", font, "--pages", "0x40"}), 1);
  EXPECT_EQ(Tool({"font", "DejaVu Sans", "10", "8000", font, "--tza", "mars"}), 1);
  EXPECT_EQ(Tool({"font", "DejaVu Sans", "10", "8000", font, "--number", "79"}), 1);
  EXPECT_EQ(Tool({"font", "DejaVu Sans", "10", "8000", font, "--bogus"}), 1);
  EXPECT_EQ(Tool({"font", "Qel Missing Face", "10", "8000", font}), 2);
  EXPECT_EQ(Err(), "qeltool: font \"Qel Missing Face\" is not installed\n");
  EXPECT_EQ(Tool({"font", "DejaVu Sans", "10", "8000", dir.file("no/such/folder/f")}), 2);
  EXPECT_NE(Err().find("qeltool: cannot write"), std::string::npos) << Err();
  EXPECT_FALSE(std::filesystem::exists(font));
}

}  // namespace
