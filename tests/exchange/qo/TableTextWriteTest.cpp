/*
 * Drives the table writers of CParserDwuTables from lists of records to finished text, first into
 * memory files and then into a file on disk. A writer walks its list, turns each record into one
 * line ended by CR LF and hands it to the file object; when it stops it returns false and leaves
 * the reason in the codec's last issue. The next call replaces that issue, so the tests read it
 * before they write again. For a disk file a successful write is not the end: the target keeps its
 * old content until Commit is called.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>
#include <fstream>
#include <sstream>

#include "exchange/qo/ParserDwuTables.h"
#include "foundation/TextConv.h"
#include "tests/exchange/qo/QoLines.h"
#include "tests/support/CaptureMessages.h"
#include "tests/support/TempDir.h"

using namespace qel;

namespace {

// Lets the writer get as far as its output and fail there, so a refused write can be provoked
// without a full or locked disk.
class RefusingFile : public CTableTextFile {
 public:
  bool Write(const void*, std::size_t) override { return false; }
};

std::string ReadAll(const std::string& path) {
  // Binary mode keeps CR LF as two bytes on every platform; the size checks further down count on
  // that.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before the caller opens the path.
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(TableTextWrite, MissingListFileOrEntryWritesNothing) {
  CParserDwuTables codec;
  CTableTextMemFile file;
  EtstList etst;
  etst.push_back(std::make_unique<TYetst>());
  // Both ETST calls share one codec: the second must replace kNoList by kNoFile, not keep the
  // first reason.
  EXPECT_FALSE(codec.WriteEtst(TableTextForm::kUtf8, false, nullptr, &file));
  EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kNoList);
  EXPECT_FALSE(codec.WriteEtst(TableTextForm::kUtf8, false, &etst, nullptr));
  EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kNoFile);

  LostList lost;
  lost.push_back(nullptr);
  EXPECT_FALSE(codec.WriteLost(TableTextForm::kUtf8, &lost, &file));
  RestList rest;
  EXPECT_FALSE(codec.WriteRest(TableTextForm::kUtf8, &rest, nullptr));
  // The same memory file went through the refused ETST and LOST calls, so empty data shows that
  // neither left part of a line behind.
  EXPECT_EQ(file.GetData(), "");

  // An empty entry after a good record: the writer stops there, the line before it written.
  FostList fost;
  fost.push_back(std::make_unique<TYfost>());
  fost.push_back(nullptr);
  fost.push_back(std::make_unique<TYfost>());
  EXPECT_FALSE(codec.WriteFost(TableTextForm::kDeviceCode, false, &fost, &file));
  EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kNullRecord);
  // Records count from 0, so 1 is the null entry between the two good ones.
  EXPECT_EQ(codec.GetLastIssue().record, 1u);
  EXPECT_EQ(DescribeTableTextIssue(codec.GetLastIssue()), "FOST record 1: empty list entry");
  // 589 bytes are a single line with its two byte line end. Had the writer skipped the null entry
  // and gone on, the third record would have doubled the size.
  EXPECT_EQ(file.GetData().size(), 87u + 500u + 2u);
  // rfind with position 0 can match at the very start only, which makes this a test of the prefix.
  EXPECT_EQ(file.GetData().rfind("0|01|01|", 0), 0u);
  // The check of the empty REST list expects an empty file, so the FOST line has to go first.
  file.Clear();

  // An empty list is a table without lines.
  EXPECT_TRUE(codec.WriteRest(TableTextForm::kUtf8, &rest, &file));
  // The issue still held kNullRecord from the FOST call; a write that succeeds resets it.
  EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kNone);
  EXPECT_EQ(file.GetData(), "");
}

// A value wider than its column is printed in full and shifts the rest of its line; the
// record after it keeps its own line.
TEST(TableTextWrite, ValuesWiderThanTheirColumnArePrintedInFull) {
  // column is the offset in the changed line where the wide value begins. printed also takes in
  // what follows the value, so the check sees the next columns pushed right and not overwritten.
  // Example: a line starting 0|01|01| becomes 0|100|01| for label number 100, read from column 2.
  struct Case {
    const char* what;
    std::function<bool(CParserDwuTables&, CTableTextFile&)> write;
    std::size_t column;
    std::string printed;
  };
  // Builds three default records and changes only the middle one; the lines around it then serve
  // as the unchanged reference. The change is a plain function pointer held by value, so the
  // returned lambda depends on nothing local.
  auto etst = [](void (*change)(TYetst&)) {
    return [change](CParserDwuTables& codec, CTableTextFile& file) {
      EtstList list;
      for (int i = 0; i < 3; ++i) list.push_back(std::make_unique<TYetst>());
      change(*list[1]);
      return codec.WriteEtst(TableTextForm::kDeviceCode, false, &list, &file);
    };
  };
  auto fost = [](void (*change)(TYfost&)) {
    return [change](CParserDwuTables& codec, CTableTextFile& file) {
      FostList list;
      for (int i = 0; i < 3; ++i) list.push_back(std::make_unique<TYfost>());
      change(*list[1]);
      return codec.WriteFost(TableTextForm::kUtf8, true, &list, &file);
    };
  };
  const Case cases[] = {
      {"ETST record flag -1", etst([](TYetst& e) { e.recordFlag = -1; }), 0, "-1|01|01|"},
      {"ETST label number 100", etst([](TYetst& e) { e.labelNumber = 100; }), 2, "100|01|"},
      {"ETST field label number -10", etst([](TYetst& e) { e.fieldLabelNumber = -10; }), 5, "-10|00001|"},
      {"ETST attribute word with bit 31", etst([](TYetst& e) { e.attrWord = 0x80000000; }), 44, "-2147483648|07|"},
      {"ETST gap 100", etst([](TYetst& e) { e.gap = 100; }), 55, "100|00000|"},
      {"FOST sequence number 100", fost([](TYfost& f) { f.sequenceNumber = 100; }), 5, "100|0000000000|"},
      {"FOST SIZE 1000", fost([](TYfost& f) { f.size = 1000; }), 55, "1000|00001|"},
      {"FOST SIZE -100", fost([](TYfost& f) { f.size = -100; }), 55, "-100|00001|"},
      {"FOST attribute word 0x80000000", fost([](TYfost& f) { f.attrWord = 0x80000000; }), 76, "-2147483648|"},
      {"LOST logo number 10000",
       [](CParserDwuTables& codec, CTableTextFile& file) {
         // WriteLost and WriteRest lack the bool argument of the other two writers, so their rows
         // bring their own lambdas.
         LostList list;
         for (int i = 0; i < 3; ++i) list.push_back(std::make_unique<TYlost>());
         list[1]->logoNumber = 10000;
         return codec.WriteLost(TableTextForm::kUtf8, &list, &file);
       },
       2, "10000|0000|"},
      {"REST second field 10",
       [](CParserDwuTables& codec, CTableTextFile& file) {
         RestList list;
         for (int i = 0; i < 3; ++i) list.push_back(std::make_unique<TYrest>());
         list[1]->second = 10;
         return codec.WriteRest(TableTextForm::kUtf8, &list, &file);
       },
       2, "10|00|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CParserDwuTables codec;
    CTableTextMemFile file;
    ASSERT_TRUE(c.write(codec, file));
    std::vector<std::string> lines;
    const std::string& text = file.GetData();
    // Cuts at each CR LF and steps over both bytes. Text after the last line end would not be
    // collected, so a missing final line end shows up as a wrong line count.
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(text.substr(at, end - at));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(c.column, c.printed.size()), c.printed);
    EXPECT_GT(lines[1].size(), lines[0].size()) << "shifted, not clipped";
    // Records 0 and 2 are both defaults, so any carry-over of the shift into the next line would
    // make these differ.
    EXPECT_EQ(lines[2], lines[0]);
  }
}

TEST(TableTextWrite, LineFeedInANameOrTextIsRefused) {
  CParserDwuTables codec;
  CTableTextMemFile file;
  EtstList etst;
  etst.push_back(std::make_unique<TYetst>());
  // A line feed inside the name would split one record into two lines for whoever reads the table.
  // The device code form takes its name from this buffer.
  qotest::Fill(etst[0]->nameDevice, "two\nlines");
  EXPECT_FALSE(codec.WriteEtst(TableTextForm::kDeviceCode, false, &etst, &file));
  EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kLineFeedInText);
  EXPECT_EQ(codec.GetLastIssue().column, 79u);
  EXPECT_EQ(DescribeTableTextIssue(codec.GetLastIssue()), "ETST record 0: column 79 (name) text holds a line feed");
  // The same name in the other buffer is not written, so it does no harm.
  EXPECT_TRUE(codec.WriteEtst(TableTextForm::kUtf8, false, &etst, &file));

  FostList fost;
  fost.push_back(std::make_unique<TYfost>());
  // The carriage return in front makes no difference: a feed that is part of a CR LF pair is
  // refused as well.
  qotest::Fill(fost[0]->textUtf8, "A\r\nB");
  CTableTextMemFile other;
  EXPECT_FALSE(codec.WriteFost(TableTextForm::kUtf8, true, &fost, &other));
  EXPECT_EQ(codec.GetLastIssue().column, 89u);
  // The line is refused before any of it reaches the file, not cut off at the text.
  EXPECT_EQ(other.GetData(), "");
}

TEST(TableTextWrite, FileThatRefusesTheLinesIsAFailure) {
  CParserDwuTables codec;
  RefusingFile file;
  LostList lost;
  lost.push_back(std::make_unique<TYlost>());
  // List and record are valid here, so the file's refusal is the only thing that can fail the
  // call.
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
  // The null second entry stops the writer after the first record went through, which is the
  // moment a half written table could damage the old one.
  list.push_back(nullptr);
  CParserDwuTables codec;
  {
    // The inner scope destroys the file object without a Commit, so the check after it covers the
    // abandoned write.
    CTableTextDiskFile file(Utf8ToUtf16(path));
    EXPECT_FALSE(codec.WriteEtst(TableTextForm::kDeviceCode, false, &list, &file));
  }
  EXPECT_EQ(ReadAll(path), "old table\r\n");

  list[1] = std::make_unique<TYetst>();
  list[1]->labelNumber = 2;
  CTableTextDiskFile file(Utf8ToUtf16(path));
  ASSERT_TRUE(codec.WriteEtst(TableTextForm::kDeviceCode, false, &list, &file));
  // Even a complete, successful write leaves the old table in place until Commit.
  EXPECT_EQ(ReadAll(path), "old table\r\n");
  ASSERT_TRUE(file.Commit());
  std::string text = ReadAll(path);
  auto lines = qotest::SplitLines(text);
  ASSERT_EQ(lines.size(), 2u);
  // Two device code ETST lines of 98 bytes each, line ends included.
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
  // Write accepts the data although the folder is missing; the failure comes out at Commit, with
  // one message.
  ASSERT_TRUE(file.Write("x", 1));
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(messages.count(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}
