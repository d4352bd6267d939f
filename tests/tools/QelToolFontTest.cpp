// qeltool font from the shell: an installed family becomes a device font file that the
// engine loads; wrong arguments are a usage error, a missing face a failure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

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
#include "support/TempDir.h"

extern char** environ;

namespace {

std::string ToolPath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / ".." / "tools" / "qeltool" / "qeltool")
      .lexically_normal()
      .string();
}

std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The tool's exit status, its output and its errors in files.
int RunTool(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
  std::vector<std::string> all{ToolPath()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&io, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&io);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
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
  enginetest::RunningEngine engine(dir.str());
  EXPECT_EQ(FontLoadFile(0, 2, font.c_str()), kGofOk);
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
