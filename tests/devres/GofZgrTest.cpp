// The character-generator table: its records, its file "gofzgr.bin" and what the engine
// makes of both.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devres/folder/GofZgr.h"
#include "foundation/TextConv.h"
#include "platform/File.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using qel::CGofZgr;
using qel::TYZgrRecord;

// size, font, 3, letter, blank, spacing, flags, 8, 9, num, den, 12, line spacing, style flags
constexpr TYZgrRecord kQoHead[] = {
    {{12, 20492, 0, 0, 0, 2, 0, 0, 0, 1, 1, 0, 1, 0}},
    {{14, 20494, 0, 0, 0, 2, 0, 0, 0, 1, 1, 0, 1, 0}},
    {{14, 10247, 0, 0, 0, 2, 0, 0, 0, 2, 1, 0, 1, 1}},
};

// A table of count records with the rows above at its head and unused slots behind.
std::vector<TYZgrRecord> Table(int count) {
  std::vector<TYZgrRecord> t(count, TYZgrRecord{});
  for (std::size_t i = 0; i < std::size(kQoHead) && i < t.size(); ++i) t[i] = kQoHead[i];
  return t;
}

std::string FileBytes(const std::u16string& path) {
  std::string bytes;
  if (!plat::ReadWholeFile(qel::Utf16ToUtf8(path), bytes)) return "<none>";
  return bytes;
}

std::vector<std::uint8_t> Bytes(const TYZgrRecord& r) {
  std::vector<std::uint8_t> b(qel::kZgrRecordBytes);
  qel::ZgrRecordToBytes(r, b.data());
  return b;
}

TEST(GofZgrTest, RecordNumbersRunFromOneToCount) {
  qeltest::TempDir dir;
  const auto defaults = Table(78);
  CGofZgr zgr(defaults.data(), 78, qel::Utf8ToUtf16(dir.str()));
  EXPECT_EQ(zgr.GetRecordCount(), 78);
  ASSERT_NE(zgr.GetRecord(1), nullptr);
  EXPECT_EQ(zgr.GetRecord(1), zgr.GetRecords());
  EXPECT_EQ(qel::ZgrRecordWord(zgr.GetRecord(3), qel::kZgrFont), 10247);
  EXPECT_EQ(qel::ZgrRecordWord(zgr.GetRecord(3), qel::kZgrStyleFlags), 1);
  EXPECT_EQ(zgr.GetRecord(78), zgr.GetRecords() + 77 * 28);
  for (int n : {0, -1, 79, 32767}) EXPECT_EQ(zgr.GetRecord(n), nullptr) << n;

  const auto page = Bytes({{27, -24576 /* 0xA000: page 40 of a 16-bit word */, 0, 0, 0, 2, 0, 0, 0, 1, 1, 0, 0, 0}});
  EXPECT_EQ(zgr.SetRecord(79, page.data()), 0);
  EXPECT_EQ(zgr.SetRecord(0, page.data()), 0);
  EXPECT_EQ(zgr.SetRecord(60, nullptr), 0);
  EXPECT_FALSE(plat::FileExists(qel::Utf16ToUtf8(zgr.GetPath()))) << "a refused record writes no file";

  EXPECT_EQ(zgr.SetRecord(60, page.data()), 0) << "an unused slot had no font";
  EXPECT_EQ(std::memcmp(zgr.GetRecord(60), page.data(), 28), 0);
  EXPECT_EQ(FileBytes(zgr.GetPath()).size(), 78u * 28);
  EXPECT_EQ(zgr.SetRecord(60, Bytes(kQoHead[0]).data()), -24576) << "font number sign-extended";
  EXPECT_EQ(zgr.SetRecord(2, page.data()), 20494);
  EXPECT_EQ(FileBytes(zgr.GetPath()).substr(28, 28), std::string(page.begin(), page.end()));
}

TEST(GofZgrTest, WithoutRecordsNothingIsSetOrFound) {
  qeltest::TempDir dir;
  const auto defaults = Table(4);
  for (int count : {0, -3}) {
    CGofZgr withCount(defaults.data(), static_cast<std::int16_t>(count), qel::Utf8ToUtf16(dir.str()));
    EXPECT_EQ(withCount.GetRecordCount(), 0);
  }
  CGofZgr zgr(nullptr, 12, qel::Utf8ToUtf16(dir.str()));
  EXPECT_EQ(zgr.GetRecordCount(), 0);
  EXPECT_EQ(zgr.GetRecords(), nullptr);
  EXPECT_EQ(zgr.GetRecord(1), nullptr);
  EXPECT_EQ(zgr.SetRecord(1, Bytes(kQoHead[0]).data()), 0);
  EXPECT_TRUE(zgr.Write());
  EXPECT_EQ(FileBytes(zgr.GetPath()), "");
}

TEST(GofZgrTest, FileHoldsTheRecordsLittleEndianAndGoesWithTheTable) {
  qeltest::TempDir dir;
  const auto defaults = Table(34);
  std::u16string path;
  {
    CGofZgr zgr(defaults.data(), 34, qel::Utf8ToUtf16(dir.str() + "/"));
    path = zgr.GetPath();
    EXPECT_EQ(path, qel::Utf8ToUtf16(dir.str() + "/gofzgr.bin"));
    ASSERT_TRUE(zgr.Write());
    const std::string bytes = FileBytes(path);
    ASSERT_EQ(bytes.size(), 952u);
    const std::string first("\x0C\x00\x0C\x50\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00"
                            "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x00\x01\x00\x00\x00",
                            28);
    EXPECT_EQ(bytes.substr(0, 28), first);
    EXPECT_EQ(bytes.substr(3 * 28), std::string(31 * 28, '\0'));
    // Changed in memory, the file still holds what was written until the next write.
    qel::SetZgrRecordWord(zgr.GetRecord(1), qel::kZgrSize, -2);
    EXPECT_EQ(FileBytes(path).substr(0, 2), std::string("\x0C\x00", 2));
    ASSERT_TRUE(zgr.Reload());
    EXPECT_EQ(FileBytes(path).substr(0, 2), std::string("\xFE\xFF", 2));
    EXPECT_EQ(qel::ZgrRecordWord(zgr.GetRecord(1), qel::kZgrSize), -2);
  }
  EXPECT_FALSE(plat::FileExists(qel::Utf16ToUtf8(path)));
}

TEST(GofZgrTest, AFolderThatCannotTakeTheFileIsReportedAndChangesNothing) {
  qeltest::TempDir dir;
  const auto defaults = Table(34);
  qeltest::CaptureMessages messages;
  CGofZgr zgr(defaults.data(), 34, qel::Utf8ToUtf16(dir.str() + "/missing"));
  EXPECT_FALSE(zgr.Write());
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find("gofzgr.bin"), std::string::npos);
  EXPECT_FALSE(zgr.Reload());
  EXPECT_EQ(messages.count(), 2u);
  EXPECT_EQ(zgr.SetRecord(2, Bytes(kQoHead[0]).data()), 20494) << "set in memory though the file failed";
  EXPECT_EQ(messages.count(), 3u);
  EXPECT_EQ(qel::ZgrRecordWord(zgr.GetRecord(1), qel::kZgrFont), 20492);
  EXPECT_EQ(qel::ZgrRecordWord(zgr.GetRecord(3), qel::kZgrFont), 10247);
}

}  // namespace
