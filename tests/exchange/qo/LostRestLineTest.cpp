#include <gtest/gtest.h>

#include "exchange/qo/ParserDwuTables.h"
#include "tests/exchange/qo/QoLines.h"

using namespace qel;
using qotest::Blanks;

namespace {

std::unique_ptr<TYlost> Chunk(int16_t logo, int16_t index, const std::vector<uint8_t>& bytes) {
  auto l = std::make_unique<TYlost>();
  l->logoNumber = logo;
  l->chunkIndex = index;
  std::copy(bytes.begin(), bytes.end(), l->data.begin());
  l->dataLength = static_cast<uint32_t>(bytes.size());
  return l;
}

std::string WriteLost(LostList& list, TableTextForm form = TableTextForm::kUtf8) {
  CParserDwuTables codec;
  CTableTextMemFile file;
  EXPECT_TRUE(codec.WriteLost(form, &list, &file));
  return file.GetData();
}

}  // namespace

TEST(LostLine, KnownLinesAreTheSameInBothForms) {
  for (TableTextForm form : {TableTextForm::kDeviceCode, TableTextForm::kUtf8}) {
    LostList list;
    list.push_back(Chunk(7, 1, {0x00, 0x1F, 0xAB}));
    list.push_back(Chunk(7, 0, {}));
    std::string text = WriteLost(list, form);
    EXPECT_EQ(text, "0|0007|0001|001FAB" + Blanks(499 * 2) + "\r\n" +  //
                        "0|0007|0000|" + Blanks(502 * 2) + "\r\n");
    EXPECT_EQ(qotest::SplitLines(text)[0].size() + 2, 1018u);
  }
}

TEST(LostLine, ReadingCountsHexCellsAndFillsBlankChunks) {
  struct Case {
    const char* what;
    std::string cells;
    uint32_t length;
    std::vector<uint8_t> head;  // the first data bytes
  };
  const Case cases[] = {
      {"three bytes", "001FAB" + Blanks(998), 3, {0x00, 0x1F, 0xAB}},
      {"lower-case digits", "ab0c", 2, {0xAB, 0x0C}},
      {"all cells blank: a whole chunk of zero bytes", Blanks(1004), 501, {0, 0, 0}},
      {"no cells at all", "", 501, {0, 0}},
      {"blank cells at the end need not be there", "4142", 2, {0x41, 0x42}},
      {"a tab counts as a blank", "41\t\t", 1, {0x41, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string line = "0|0012|0003|" + c.cells;
    CParserDwuTables codec;
    auto r = codec.ParseLost(line.data(), line.size());
    ASSERT_TRUE(r) << DescribeTableTextIssue(codec.GetLastIssue());
    EXPECT_EQ(r->logoNumber, 12);
    EXPECT_EQ(r->chunkIndex, 3);
    EXPECT_EQ(r->dataLength, c.length);
    EXPECT_EQ(r->cellTextLength, c.cells.size());
    for (size_t i = 0; i < c.head.size(); ++i) EXPECT_EQ(r->data[i], c.head[i]) << i;
  }
}

TEST(LostLine, ChunksRoundTrip) {
  std::vector<uint8_t> full(501);
  for (size_t i = 0; i < full.size(); ++i) full[i] = static_cast<uint8_t>(i * 7 + 3);
  LostList list;
  list.push_back(Chunk(9999, 0, {'L', 'o', 'g', 'o', 0}));
  list.push_back(Chunk(9999, 1, full));
  list.push_back(Chunk(-1, 2, {0xFF}));
  std::string text = WriteLost(list);
  auto lines = qotest::SplitLines(text);
  ASSERT_EQ(lines.size(), 3u);
  // The full chunk ends in its last byte and the one blank cell.
  EXPECT_EQ(lines[1].substr(1012), "AF  ");
  CParserDwuTables codec;
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    auto r = codec.ParseLost(lines[i].data(), lines[i].size());
    ASSERT_TRUE(r) << DescribeTableTextIssue(codec.GetLastIssue());
    EXPECT_EQ(r->recordFlag, list[i]->recordFlag);
    EXPECT_EQ(r->logoNumber, list[i]->logoNumber);
    EXPECT_EQ(r->chunkIndex, list[i]->chunkIndex);
    EXPECT_EQ(r->dataLength, list[i]->dataLength);
    EXPECT_EQ(r->data, list[i]->data);
    EXPECT_EQ(r->cellTextLength, 1004u);
  }
}

TEST(RestLine, KnownLinesAreTheSameInBothForms) {
  for (TableTextForm form : {TableTextForm::kDeviceCode, TableTextForm::kUtf8}) {
    RestList list;
    list.push_back(std::make_unique<TYrest>());  // as every label conversion builds it
    auto data = std::make_unique<TYrest>();
    data->recordFlag = 1;
    data->second = 2;
    data->third = 34;
    data->data[0] = 0x01;
    data->data[1] = 0xFE;
    data->dataLength = 2;
    list.push_back(std::move(data));
    auto full = std::make_unique<TYrest>();
    full->data.fill(0x5A);
    full->dataLength = 600;  // more than the record holds: its 501 bytes
    list.push_back(std::move(full));
    CParserDwuTables codec;
    CTableTextMemFile file;
    ASSERT_TRUE(codec.WriteRest(form, &list, &file));
    std::string full501;
    for (int i = 0; i < 501; ++i) full501 += "5A";
    EXPECT_EQ(file.GetData(), "0|1|00|" + Blanks(1002) + "\r\n" +  //
                                  "1|2|34|01FE" + Blanks(499 * 2) + "\r\n" +  //
                                  "0|1|00|" + full501 + "\r\n");
  }
}
