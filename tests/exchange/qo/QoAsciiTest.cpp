// qoascii, our stand-in for the table converter, as a child process: the shipped seeds are
// the empty tables its descriptions make, a text goes into a table file and comes back byte
// for byte, and a bad description or call is refused with a clear line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "QoDevice.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

int QoAscii(const std::vector<std::string>& args, const std::string& err = "/dev/null") {
  std::vector<std::string> all{QOASCII_PATH};
  all.insert(all.end(), args.begin(), args.end());
  return qeltest::RunProgram(all, {"/dev/null", "/dev/null", err});
}

TEST(QoAscii, ShippedSeedsAreTheEmptyTablesOfTheDescriptions) {
  qeltest::TempDir dir;
  for (const char* folder : {"qoascii", "kyt"})
    for (const char* t : {"etst", "fost", "lost"}) {
      const std::string data = qotest::DataDir() + "/" + folder + "/";
      ASSERT_EQ(QoAscii({"/seed", data + t + "_d.if", dir.file("seed")}), 0);
      EXPECT_EQ(Slurp(dir.file("seed")), Slurp(data + t + ".zap")) << folder << "/" << t;
    }
}

TEST(QoAscii, TextThroughTableFileComesBackByteForByte) {
  qeltest::TempDir dir;
  const std::string data = qotest::DataDir() + "/qoascii/";
  std::string etst = "0|03|03|00001|00004|00000|00000|00480|00336|0016777218|16|00003|00480|00000|";
  etst += std::string("W\xE4rme\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20) + "\r\n";
  std::string lost = "0|0012|0000|4C6F676F00";
  lost += std::string(1004 - 10, ' ') + "\r\n";
  std::string full = "0|0012|0001|";
  for (int i = 0; i < 501; ++i) full += "A5";
  full += "  \r\n";
  lost += full;
  struct Case {
    const char* table;
    std::string text;
  } cases[] = {{"etst", etst + etst}, {"lost", lost}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const std::string t = c.table;
    std::ofstream(dir.file(t + ".txt"), std::ios::binary) << c.text;
    std::filesystem::copy_file(data + t + ".zap", dir.file(t), std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(QoAscii({"/i" + dir.file(t + ".txt"), "/o" + dir.file(t), data + t + "_d.if"}), 0);
    ASSERT_EQ(QoAscii({"/i" + dir.file(t), "/o" + dir.file(t + ".back"), data + t + "_u.if"}), 0);
    EXPECT_EQ(Slurp(dir.file(t + ".back")), c.text);
  }
}

TEST(QoAscii, RefusesBadCallsAndDescriptions) {
  qeltest::TempDir dir;
  std::ofstream(dir.file("bad.if")) << "table ETST\ndirection sideways\nfield ETNU dec 2\n";
  std::ofstream(dir.file("a.txt")) << "0|01|\r\n";
  EXPECT_EQ(QoAscii({"/ia.txt"}), 1);
  EXPECT_EQ(QoAscii({"/i" + dir.file("a.txt"), "/o" + dir.file("a"), dir.file("bad.if")}, dir.file("err")), 2);
  EXPECT_NE(Slurp(dir.file("err")).find("bad.if: line 2: direction is to-table or to-text"), std::string::npos)
      << Slurp(dir.file("err"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("a")));
  EXPECT_EQ(QoAscii({"/i" + dir.file("none"), "/o" + dir.file("b.txt"), qotest::DataDir() + "/qoascii/etst_u.if"}), 2);
  EXPECT_FALSE(std::filesystem::exists(dir.file("b.txt")));
}

}  // namespace
