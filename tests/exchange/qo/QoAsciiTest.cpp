// qoascii, our stand-in for the table converter, as a child process: the shipped seeds are
// the empty tables its descriptions make, a text goes into a table file and comes back byte
// for byte, and a bad description or call is refused with a clear line.
#include <gtest/gtest.h>

#include <algorithm>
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

// The files of the folder but those named: what a run left behind.
std::vector<std::string> OtherFiles(const std::string& folder, const std::vector<std::string>& known) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) out.push_back(name);
  }
  return out;
}

// A text that cannot go into the table whole leaves the table file byte for byte as it was (or
// absent), and nothing beside it: a field the table lacks ("ETNU" spelled "DTNU", the record
// half made when it is met), and every one-bit flip of the description that makes the run fail.
TEST(QoAscii, AFailedRunLeavesTheTableAsItWas) {
  qeltest::TempDir dir;
  const std::string data = qotest::DataDir() + "/qoascii/";
  const std::string line = "0|03|03|00001|00004|00000|00000|00480|00336|0016777218|16|00003|00480|00000|" +
                           std::string("Preis\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20) + "\r\n";
  std::ofstream(dir.file("etst.txt"), std::ios::binary) << line + line;
  std::filesystem::copy_file(data + "etst.zap", dir.file("etst"));
  ASSERT_EQ(QoAscii({"/i" + dir.file("etst.txt"), "/o" + dir.file("etst"), data + "etst_d.if"}), 0);
  const std::string before = Slurp(dir.file("etst"));
  ASSERT_GT(before.size(), Slurp(data + "etst.zap").size());
  const std::vector<std::string> known{"etst", "etst.txt", "desc.if", "err"};
  const auto run = [&](const std::string& description) {
    std::ofstream(dir.file("desc.if"), std::ios::binary | std::ios::trunc) << description;
    return QoAscii({"/i" + dir.file("etst.txt"), "/o" + dir.file("etst"), dir.file("desc.if")}, dir.file("err"));
  };

  std::string misspelt = Slurp(data + "etst_d.if");
  misspelt.replace(misspelt.find("field ETNU"), 10, "field DTNU");
  EXPECT_EQ(run(misspelt), 2);
  EXPECT_NE(Slurp(dir.file("err")).find(dir.file("etst") + ": the records could not be written (error 105)"),
            std::string::npos)
      << Slurp(dir.file("err"));
  EXPECT_EQ(Slurp(dir.file("etst")), before);
  EXPECT_EQ(OtherFiles(dir.path().string(), known), std::vector<std::string>{});
  // Without a table file there is none afterwards either (records too long for a table file).
  std::string tooLong = "table ETST\ndirection to-table\n";
  for (int i = 10; i < 28; ++i) tooLong += "field ET" + std::to_string(i) + " raw 4000\n";
  std::filesystem::rename(dir.file("etst"), dir.file("kept"));
  EXPECT_EQ(run(tooLong), 2);
  EXPECT_FALSE(std::filesystem::exists(dir.file("etst")));
  EXPECT_EQ(OtherFiles(dir.path().string(), {"kept", "etst.txt", "desc.if", "err"}), std::vector<std::string>{});
  std::filesystem::rename(dir.file("kept"), dir.file("etst"));

  // One bit of every third byte in turn; a flip that still describes a table may add the records.
  const std::string description = Slurp(data + "etst_d.if");
  int failed = 0;
  for (std::size_t i = 0; i < description.size(); i += 3) {
    std::string flipped = description;
    flipped[i] = static_cast<char>(flipped[i] ^ (1 << (i % 8)));
    const int code = run(flipped);
    if (code == 0) {
      std::ofstream(dir.file("etst"), std::ios::binary | std::ios::trunc) << before;
      continue;
    }
    ++failed;
    ASSERT_EQ(code, 2) << "byte " << i;
    ASSERT_EQ(Slurp(dir.file("etst")), before) << "byte " << i << ": " << Slurp(dir.file("err"));
    ASSERT_EQ(OtherFiles(dir.path().string(), known), std::vector<std::string>{}) << "byte " << i;
  }
  EXPECT_GT(failed, 20);
}

}  // namespace
