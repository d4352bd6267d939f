#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "exchange/qo/ParserDwuTables.h"
#include "foundation/TextConv.h"
#include "tests/exchange/qo/QoLines.h"
#include "tests/support/CaptureMessages.h"
#include "tests/support/TempDir.h"

using namespace qel;

namespace {

class RefusingFile : public CTableTextFile {
 public:
  bool Write(const void*, std::size_t) override { return false; }
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(TableTextWrite, MissingListFileOrEntryWritesNothing) {
  CParserDwuTables codec;
  CTableTextMemFile file;
  EtstList etst;
  etst.push_back(std::make_unique<TYetst>());
  EXPECT_FALSE(codec.WriteEtst(TableTextForm::kUtf8, false, nullptr, &file));
  EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kNoList);
  EXPECT_FALSE(codec.WriteEtst(TableTextForm::kUtf8, false, &etst, nullptr));
  EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kNoFile);

  // An empty entry after good records: the good ones are not written either.
  FostList fost;
  fost.push_back(std::make_unique<TYfost>());
  fost.push_back(nullptr);
  fost.push_back(std::make_unique<TYfost>());
  EXPECT_FALSE(codec.WriteFost(TableTextForm::kDeviceCode, false, &fost, &file));
  EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kNullRecord);
  EXPECT_EQ(codec.GetLastIssue().record, 1u);
  EXPECT_EQ(DescribeTableTextIssue(codec.GetLastIssue()), "FOST record 1: empty list entry");

  LostList lost;
  lost.push_back(nullptr);
  EXPECT_FALSE(codec.WriteLost(TableTextForm::kUtf8, &lost, &file));
  RestList rest;
  EXPECT_FALSE(codec.WriteRest(TableTextForm::kUtf8, &rest, nullptr));
  EXPECT_EQ(file.GetData(), "");

  // An empty list is a table without lines.
  EXPECT_TRUE(codec.WriteRest(TableTextForm::kUtf8, &rest, &file));
  EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kNone);
  EXPECT_EQ(file.GetData(), "");
}

// A value that would shift the rest of its line: the whole list is refused, the good record
// before it included.
TEST(TableTextWrite, ValuesWiderThanTheirColumnWriteNothing) {
  struct Case {
    const char* what;
    std::function<bool(CParserDwuTables&, CTableTextFile&)> write;
    size_t column;
    std::string message;
  };
  auto etst = [](void (*change)(TYetst&)) {
    return [change](CParserDwuTables& codec, CTableTextFile& file) {
      EtstList list;
      list.push_back(std::make_unique<TYetst>());
      list.push_back(std::make_unique<TYetst>());
      change(*list[1]);
      return codec.WriteEtst(TableTextForm::kDeviceCode, false, &list, &file);
    };
  };
  auto fost = [](void (*change)(TYfost&)) {
    return [change](CParserDwuTables& codec, CTableTextFile& file) {
      FostList list;
      list.push_back(std::make_unique<TYfost>());
      list.push_back(std::make_unique<TYfost>());
      change(*list[1]);
      return codec.WriteFost(TableTextForm::kUtf8, true, &list, &file);
    };
  };
  const Case cases[] = {
      {"ETST record flag -1", etst([](TYetst& e) { e.recordFlag = -1; }), 0,
       "ETST record 1: column 0 (record flag) value too wide for its column"},
      {"ETST label number 100", etst([](TYetst& e) { e.labelNumber = 100; }), 2,
       "ETST record 1: column 2 (label number) value too wide for its column"},
      {"ETST field label number -10", etst([](TYetst& e) { e.fieldLabelNumber = -10; }), 5,
       "ETST record 1: column 5 (label number for the fields) value too wide for its column"},
      {"ETST attribute word with bit 31", etst([](TYetst& e) { e.attrWord = 0x80000000; }), 44,
       "ETST record 1: column 44 (attribute word) value too wide for its column"},
      {"ETST gap 100", etst([](TYetst& e) { e.gap = 100; }), 55,
       "ETST record 1: column 55 (gap) value too wide for its column"},
      {"FOST sequence number 100", fost([](TYfost& f) { f.sequenceNumber = 100; }), 5,
       "FOST record 1: column 5 (field sequence number) value too wide for its column"},
      {"FOST SIZE 1000", fost([](TYfost& f) { f.size = 1000; }), 55,
       "FOST record 1: column 55 (SIZE) value too wide for its column"},
      {"FOST SIZE -100", fost([](TYfost& f) { f.size = -100; }), 55,
       "FOST record 1: column 55 (SIZE) value too wide for its column"},
      {"FOST attribute word 0x80000000", fost([](TYfost& f) { f.attrWord = 0x80000000; }), 76,
       "FOST record 1: column 76 (attribute word) value too wide for its column"},
      {"LOST logo number 10000",
       [](CParserDwuTables& codec, CTableTextFile& file) {
         LostList list;
         list.push_back(std::make_unique<TYlost>());
         list.push_back(std::make_unique<TYlost>());
         list[1]->logoNumber = 10000;
         return codec.WriteLost(TableTextForm::kUtf8, &list, &file);
       },
       2, "LOST record 1: column 2 (logo number) value too wide for its column"},
      {"REST second field 10",
       [](CParserDwuTables& codec, CTableTextFile& file) {
         RestList list;
         list.push_back(std::make_unique<TYrest>());
         list.push_back(std::make_unique<TYrest>());
         list[1]->second = 10;
         return codec.WriteRest(TableTextForm::kUtf8, &list, &file);
       },
       2, "REST record 1: column 2 (second field) value too wide for its column"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CParserDwuTables codec;
    CTableTextMemFile file;
    EXPECT_FALSE(c.write(codec, file));
    EXPECT_EQ(file.GetData(), "");
    EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kNumberTooWide);
    EXPECT_EQ(codec.GetLastIssue().column, c.column);
    EXPECT_EQ(codec.GetLastIssue().record, 1u);
    EXPECT_EQ(DescribeTableTextIssue(codec.GetLastIssue()), c.message);
  }
}

TEST(TableTextWrite, LineFeedInANameOrTextIsRefused) {
  CParserDwuTables codec;
  CTableTextMemFile file;
  EtstList etst;
  etst.push_back(std::make_unique<TYetst>());
  qotest::Fill(etst[0]->nameDevice, "two\nlines");
  EXPECT_FALSE(codec.WriteEtst(TableTextForm::kDeviceCode, false, &etst, &file));
  EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kLineFeedInText);
  EXPECT_EQ(codec.GetLastIssue().column, 79u);
  EXPECT_EQ(DescribeTableTextIssue(codec.GetLastIssue()), "ETST record 0: column 79 (name) text holds a line feed");
  // The same name in the other buffer is not written, so it does no harm.
  EXPECT_TRUE(codec.WriteEtst(TableTextForm::kUtf8, false, &etst, &file));

  FostList fost;
  fost.push_back(std::make_unique<TYfost>());
  qotest::Fill(fost[0]->textUtf8, "A\r\nB");
  CTableTextMemFile other;
  EXPECT_FALSE(codec.WriteFost(TableTextForm::kUtf8, true, &fost, &other));
  EXPECT_EQ(codec.GetLastIssue().column, 89u);
  EXPECT_EQ(other.GetData(), "");
}

TEST(TableTextWrite, FileThatRefusesTheLinesIsAFailure) {
  CParserDwuTables codec;
  RefusingFile file;
  LostList lost;
  lost.push_back(std::make_unique<TYlost>());
  EXPECT_FALSE(codec.WriteLost(TableTextForm::kUtf8, &lost, &file));
  EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kWriteFailed);
}

TEST(TableTextDiskFile, ReplacesTheFileOnlyWhenCommitted) {
  qeltest::TempDir dir;
  qeltest::CaptureMessages messages;
  const std::string path = dir.file("etst.txt");
  WriteText(path, "old table\r\n");

  EtstList list;
  list.push_back(std::make_unique<TYetst>());
  list.push_back(std::make_unique<TYetst>());
  list[1]->labelNumber = 100;
  CParserDwuTables codec;
  {
    CTableTextDiskFile file(Utf8ToUtf16(path));
    EXPECT_FALSE(codec.WriteEtst(TableTextForm::kDeviceCode, false, &list, &file));
  }
  EXPECT_EQ(ReadAll(path), "old table\r\n");

  list[1]->labelNumber = 2;
  CTableTextDiskFile file(Utf8ToUtf16(path));
  ASSERT_TRUE(codec.WriteEtst(TableTextForm::kDeviceCode, false, &list, &file));
  EXPECT_EQ(ReadAll(path), "old table\r\n");
  ASSERT_TRUE(file.Commit());
  std::string text = ReadAll(path);
  auto lines = qotest::SplitLines(text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(text.size(), 2u * 98u);
  auto r = codec.ParseEtst(TableTextForm::kDeviceCode, lines[1].data(), lines[1].size());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->labelNumber, 2);
  EXPECT_TRUE(messages.empty());
  // Only the table is left in the folder: nothing written beside it remains.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(TableTextDiskFile, FolderThatDoesNotExistIsReported) {
  qeltest::TempDir dir;
  qeltest::CaptureMessages messages;
  CTableTextDiskFile file(Utf8ToUtf16(dir.file("missing/lost.txt")));
  ASSERT_TRUE(file.Write("x", 1));
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(messages.count(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}
