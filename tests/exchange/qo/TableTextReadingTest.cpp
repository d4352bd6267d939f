// Lines read as the devices' own software reads them: numeric columns are number scans, a
// LOST line of any length is a chunk, and each LOST cell counts as "%x" reads it.
#include <gtest/gtest.h>

#include <vector>

#include "exchange/qo/ParserDwuTables.h"
#include "tests/exchange/qo/QoLines.h"

using namespace qel;
using qotest::Blanks;

namespace {

const std::string kEtst =
    "0|12|12|00001|00004|00000|00000|00400|00316|0016777218|16|00003|00400|00000|Name";
const std::string kFost =
    "0|12|01|0000262275|00010|00020|00200|00060|00004|00000|-01|00003|0000000000|0016777218|Text";

std::string Changed(const std::string& line, size_t at, const std::string& with) {
  std::string s = line;
  s.replace(at, with.size(), with);
  return s;
}

}  // namespace

TEST(TableTextReading, NumericColumnsAreNumberScans) {
  struct Case {
    const char* what;
    char table;  // 'E' or 'F'
    std::string line;
    std::int64_t (*field)(const TYetst*, const TYfost*);
    std::int64_t value;
  };
  auto one = [](const TYetst* e, const TYfost*) -> std::int64_t { return e->coords[0]; };
  auto x0 = [](const TYetst* e, const TYfost*) -> std::int64_t { return e->coords[2]; };
  auto label = [](const TYetst* e, const TYfost*) -> std::int64_t { return e->labelNumber; };
  auto fields = [](const TYetst* e, const TYfost*) -> std::int64_t { return e->fieldLabelNumber; };
  auto gap = [](const TYetst* e, const TYfost*) -> std::int64_t { return e->gap; };
  auto flags = [](const TYetst* e, const TYfost*) -> std::int64_t { return e->labelFlags; };
  auto etstAttr = [](const TYetst* e, const TYfost*) -> std::int64_t { return e->attrWord; };
  auto size = [](const TYetst*, const TYfost* f) -> std::int64_t { return f->size; };
  auto key = [](const TYetst*, const TYfost* f) -> std::int64_t { return f->fieldKey; };
  auto fostX0 = [](const TYetst*, const TYfost* f) -> std::int64_t { return f->rect[0]; };
  auto font = [](const TYetst*, const TYfost* f) -> std::int64_t { return f->font; };
  const Case cases[] = {
      {"a column that holds no digits gives 0", 'E', Changed(kEtst, 20, "x0040"), x0, 0},
      {"digits up to the first other character", 'E', Changed(kEtst, 20, "12ab "), x0, 12},
      {"blanks before the digits", 'E', Changed(kEtst, 20, "  12 "), x0, 12},
      {"a blank column", 'E', Changed(kEtst, 2, "  "), label, 0},
      {"a sign", 'E', Changed(kEtst, 55, "-9"), gap, -9},
      {"a sign inside the number ends it", 'E', Changed(kEtst, 58, "00-03"), flags, 0},
      {"a lost separator does not matter", 'E', Changed(kEtst, 13, "7"), one, 1},
      {"a 16-bit field keeps the low 16 bits", 'E', Changed(kEtst, 20, "99999"), x0, 99999 - 65536},
      {"a 10-character column is unsigned", 'E', Changed(kEtst, 44, "-000000001"), etstAttr, 0xFFFFFFFF},
      {"and saturates", 'E', Changed(kEtst, 44, "9999999999"), etstAttr, 0xFFFFFFFF},
      {"a line shifted by a three-digit label number", 'E', Changed(kEtst, 2, "100|12|0000"), label, 10},
      {"the column after it starts with the separator", 'E', Changed(kEtst, 2, "100|12|0000"), fields, 0},
      {"SIZE -01", 'F', kFost, size, -1},
      {"SIZE +07", 'F', Changed(kFost, 55, "+07"), size, 7},
      {"a letter in the field key", 'F', Changed(kFost, 14, "A"), key, 26},
      {"a letter in a coordinate", 'F', Changed(kFost, 20, "?"), fostX0, 0},
      {"a separator replaced", 'F', Changed(kFost, 64, ";"), font, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CParserDwuTables codec;
    if (c.table == 'E') {
      auto e = codec.ParseEtst(TableTextForm::kDeviceCode, c.line.data(), c.line.size());
      ASSERT_TRUE(e);
      EXPECT_EQ(c.field(e.get(), nullptr), c.value);
    } else {
      auto f = codec.ParseFost(TableTextForm::kDeviceCode, c.line.data(), c.line.size());
      ASSERT_TRUE(f);
      EXPECT_EQ(c.field(nullptr, f.get()), c.value);
    }
    EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kNone);
  }
}

TEST(TableTextReading, OnlyAMissingOrShortEtstOrFostLineGivesNoRecord) {
  CParserDwuTables codec;
  EXPECT_FALSE(codec.ParseEtst(TableTextForm::kUtf8, kEtst.data(), 75));
  EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kLineTooShort);
  EXPECT_EQ(DescribeTableTextIssue(codec.GetLastIssue()), "ETST line: line too short");
  EXPECT_TRUE(codec.ParseEtst(TableTextForm::kUtf8, kEtst.data(), 76));
  EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kNone);
  EXPECT_FALSE(codec.ParseFost(TableTextForm::kDeviceCode, kFost.data(), 86));
  EXPECT_TRUE(codec.ParseFost(TableTextForm::kDeviceCode, kFost.data(), 87));
  EXPECT_FALSE(codec.ParseEtst(TableTextForm::kUtf8, nullptr, 100));
  EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kNoLine);
  EXPECT_FALSE(codec.ParseFost(TableTextForm::kUtf8, nullptr, 100));
  EXPECT_FALSE(codec.ParseLost(nullptr, 0));
  EXPECT_EQ(DescribeTableTextIssue(codec.GetLastIssue()), "LOST line: no line");
}

TEST(TableTextReading, ShortLostLinesStillGiveTheirChunk) {
  struct Case {
    std::string line;
    std::int16_t flag, logo, chunk;
    std::uint32_t cellText;
  };
  const Case cases[] = {
      {"", 0, 0, 0, 0},                 // a column not read is 0, not its default
      {"5", 0, 0, 0, 0},                // the flag only when the line is longer than 1
      {"5|", 5, 0, 0, 0},
      {"0|0007", 0, 0, 0, 0},           // the logo number only when longer than 6
      {"0|0007|", 0, 7, 0, 0},
      {"0|0007|0001", 0, 7, 0, 0},      // the chunk index only when longer than 11
      {"0|0007|0001|", 0, 7, 1, 0},
      {"0|0007|0001|4", 0, 7, 1, 1},    // half a cell is no cell
      {"0|  7 |   1|41", 0, 7, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.line + "\"");
    CParserDwuTables codec;
    auto r = codec.ParseLost(c.line.data(), c.line.size());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->recordFlag, c.flag);
    EXPECT_EQ(r->logoNumber, c.logo);
    EXPECT_EQ(r->chunkIndex, c.chunk);
    EXPECT_EQ(r->cellTextLength, c.cellText);
    const bool oneCell = c.line.size() >= 14;
    EXPECT_EQ(r->dataLength, oneCell ? 1u : 501u);
    EXPECT_EQ(r->data[0], oneCell ? 0x41 : 0);
  }
}

TEST(TableTextReading, LostCellsCountAsPercentXReadsThem) {
  struct Case {
    const char* what;
    std::string cells;
    std::uint32_t length;
    std::vector<std::uint8_t> head;  // the first data bytes
  };
  const std::string full1002 = std::string(1002, 'A');
  const Case cases[] = {
      {"1G stores 0x01", "1G", 1, {0x01}},
      {"ZZ stores 0 and counts", "ZZ41", 2, {0x00, 0x41}},
      {"G1 is no number: 0", "G1", 1, {0x00}},
      {"a sign", "-1+F", 2, {0xFF, 0x0F}},
      {"a byte above 0x7F is no blank", "\xC4" "1", 1, {0x00}},
      {"a half-blank cell is empty", "1 41", 1, {0x00, 0x41}},
      {"a control character makes a cell empty", "\x01" "141", 1, {0x00, 0x41}},
      {"an empty cell keeps the places of the cells after it", "41  42", 2, {0x41, 0x00, 0x42}},
      {"half a cell at the end is no cell", "414", 1, {0x41, 0x00}},
      {"the 502nd cell is not data", full1002 + "41", 501, {0xAA, 0xAA}},
      {"text past the last cell is not read", Blanks(1004) + "41", 501, {0x00, 0x00}},
      {"all cells blank: a whole chunk of zero bytes", Blanks(1004), 501, {0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string line = "0|0012|0003|" + c.cells;
    CParserDwuTables codec;
    auto r = codec.ParseLost(line.data(), line.size());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->dataLength, c.length);
    EXPECT_EQ(r->cellTextLength, c.cells.size());
    for (size_t i = 0; i < c.head.size(); ++i) EXPECT_EQ(r->data[i], c.head[i]) << i;
  }
}

// A UTF-8 name or text longer than its area (another tool's line) is cut between characters.
TEST(TableTextReading, Utf8AreasAreCutBetweenCharacters) {
  const std::string head = kEtst.substr(0, 76);
  const std::string name = std::string(59, 'N') + "\xC3\xA4" + "xyz";
  const std::string line = head + name;
  CParserDwuTables codec;
  auto e = codec.ParseEtst(TableTextForm::kUtf8, line.data(), line.size());
  ASSERT_TRUE(e);
  EXPECT_EQ(qotest::Bytes(e->nameUtf8, 61), qotest::Padded(std::string(59, 'N'), 61));
  // The device-code form takes its 20 bytes as they are.
  auto d = codec.ParseEtst(TableTextForm::kDeviceCode, line.data(), line.size());
  ASSERT_TRUE(d);
  EXPECT_EQ(qotest::Bytes(d->nameDevice, 21), std::string(20, 'N') + '\0');

  const std::string text = kFost.substr(0, 87) + std::string(1499, 'T') + "\xE2\x82\xAC";
  auto f = codec.ParseFost(TableTextForm::kUtf8, text.data(), text.size());
  ASSERT_TRUE(f);
  EXPECT_EQ(qotest::Bytes(f->textUtf8, 1501), qotest::Padded(std::string(1499, 'T'), 1501));
}
