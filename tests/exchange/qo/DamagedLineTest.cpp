#include <gtest/gtest.h>

#include <functional>

#include "exchange/qo/ParserDwuTables.h"
#include "tests/exchange/qo/QoLines.h"

using namespace qel;
using qotest::Blanks;

namespace {

const std::string kEtst =
    "0|12|12|00001|00004|00000|00000|00400|00316|0016777218|16|00003|00400|00000|Name";
const std::string kFost =
    "0|12|01|0000262275|00010|00020|00200|00060|00004|00000|-01|00003|0000000000|0016777218|Text";
const std::string kLost = "0|0007|0001|001FAB" + Blanks(20);

std::string Changed(const std::string& line, size_t at, const std::string& with) {
  std::string s = line;
  s.replace(at, with.size(), with);
  return s;
}

struct Damage {
  const char* what;
  char table;  // 'E', 'F' or 'L'
  std::string line;
  TableTextError error;
  size_t column;
};

bool Parses(CParserDwuTables& codec, char table, const std::string& line) {
  switch (table) {
    case 'E': return codec.ParseEtst(TableTextForm::kUtf8, line.data(), line.size()) != nullptr;
    case 'F': return codec.ParseFost(TableTextForm::kDeviceCode, line.data(), line.size()) != nullptr;
    default: return codec.ParseLost(line.data(), line.size()) != nullptr;
  }
}

}  // namespace

TEST(DamagedLine, IsRefusedWithWhereAndWhy) {
  const Damage cases[] = {
      {"ETST line cut inside its head", 'E', kEtst.substr(0, 75), TableTextError::kLineTooShort, 75},
      {"ETST separator lost", 'E', Changed(kEtst, 13, "0"), TableTextError::kMissingSeparator, 13},
      {"ETST letter in a coordinate", 'E', Changed(kEtst, 9, "x"), TableTextError::kBadNumber, 8},
      {"ETST sign inside a number", 'E', Changed(kEtst, 60, "-"), TableTextError::kBadNumber, 58},
      {"ETST shifted by a three-digit label number", 'E', Changed(kEtst, 2, "100|12|0000"),
       TableTextError::kMissingSeparator, 4},
      {"FOST line cut inside its head", 'F', kFost.substr(0, 86), TableTextError::kLineTooShort, 86},
      {"FOST attribute word with a letter", 'F', Changed(kFost, 80, "A"), TableTextError::kBadNumber, 76},
      {"FOST separator replaced", 'F', Changed(kFost, 58, ";"), TableTextError::kMissingSeparator, 58},
      {"LOST head cut", 'L', "0|0007|0001", TableTextError::kLineTooShort, 11},
      {"LOST empty line", 'L', "", TableTextError::kLineTooShort, 0},
      {"LOST letter in the logo number", 'L', Changed(kLost, 3, "O"), TableTextError::kBadNumber, 2},
      {"LOST cell 1G", 'L', Changed(kLost, 14, "1G"), TableTextError::kBadCell, 14},
      {"LOST cell ZZ", 'L', Changed(kLost, 14, "ZZ"), TableTextError::kBadCell, 14},
      {"LOST half-blank cell", 'L', Changed(kLost, 14, "1 "), TableTextError::kBadCell, 14},
      {"LOST byte above 0x7F in a cell", 'L', Changed(kLost, 14, "\xC4" "1"), TableTextError::kBadCell, 14},
      {"LOST byte after an empty cell", 'L', "0|0007|0001|41  42", TableTextError::kCellAfterGap, 16},
      {"LOST half a cell at the end", 'L', "0|0007|0001|414", TableTextError::kBadCell, 14},
      {"LOST data in the 502nd cell", 'L', "0|0007|0001|" + std::string(1002, 'A') + "41",
       TableTextError::kTooManyCells, 1014},
      {"LOST text past the last cell", 'L', "0|0007|0001|" + Blanks(1004) + "x",
       TableTextError::kTooManyCells, 1016},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    CParserDwuTables codec;
    EXPECT_FALSE(Parses(codec, c.table, c.line));
    EXPECT_EQ(codec.GetLastIssue().error, c.error) << DescribeTableTextIssue(codec.GetLastIssue());
    EXPECT_EQ(codec.GetLastIssue().column, c.column);
    EXPECT_FALSE(DescribeTableTextIssue(codec.GetLastIssue()).empty());
    // The codec is ready for the next line: the undamaged one still reads.
    const std::string& good = c.table == 'E' ? kEtst : c.table == 'F' ? kFost : kLost;
    EXPECT_TRUE(Parses(codec, c.table, good));
    EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kNone);
  }
}

TEST(DamagedLine, NoLineGivesNoRecord) {
  CParserDwuTables codec;
  EXPECT_FALSE(codec.ParseEtst(TableTextForm::kUtf8, nullptr, 100));
  EXPECT_EQ(codec.GetLastIssue().error, TableTextError::kNoLine);
  EXPECT_FALSE(codec.ParseFost(TableTextForm::kUtf8, nullptr, 100));
  EXPECT_FALSE(codec.ParseLost(nullptr, 0));
  EXPECT_EQ(DescribeTableTextIssue(codec.GetLastIssue()), "LOST line: no line");
}

TEST(DamagedLine, DescriptionNamesTableColumnAndReason) {
  CParserDwuTables codec;
  std::string line = Changed(kFost, 20, "?");
  EXPECT_FALSE(codec.ParseFost(TableTextForm::kUtf8, line.data(), line.size()));
  EXPECT_EQ(DescribeTableTextIssue(codec.GetLastIssue()), "FOST line: column 19 holds no number");
}

TEST(DamagedLine, BlankOrPaddedNumbersStillRead) {
  // Blanks stand for 0, and blanks around a number are allowed, as a converter may pad.
  CParserDwuTables codec;
  auto e = codec.ParseEtst(TableTextForm::kDeviceCode, Changed(kEtst, 2, "  ").data(), kEtst.size());
  ASSERT_TRUE(e);
  EXPECT_EQ(e->labelNumber, 0);
  std::string padded = Changed(kEtst, 8, "  12 ");
  e = codec.ParseEtst(TableTextForm::kDeviceCode, padded.data(), padded.size());
  ASSERT_TRUE(e);
  EXPECT_EQ(e->coords[0], 12);
  std::string plus = Changed(kFost, 55, "+07");
  auto f = codec.ParseFost(TableTextForm::kDeviceCode, plus.data(), plus.size());
  ASSERT_TRUE(f);
  EXPECT_EQ(f->size, 7);
}
