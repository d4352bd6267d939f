#pragma once
// Why the table-text codec refused a line or a record list.
#include <cstddef>
#include <string>

namespace qel {

enum class TableTextError {
  kNone,
  kNoLine,            // no line given
  kLineTooShort,      // the line ends inside its numeric columns
  kMissingSeparator,  // no "|" where a numeric column ends (a shifted or damaged line)
  kBadNumber,         // a numeric column holds something other than a decimal number
  kBadCell,           // a data cell that is neither two hexadecimal digits nor blank
  kCellAfterGap,      // a data byte after an empty cell: its position is lost
  kTooManyCells,      // more data cells than a record holds
  kNoList,            // no record list given
  kNoFile,            // no file given
  kNullRecord,        // an empty entry in the record list
  kNumberTooWide,     // a value that does not fit its column and would shift the line
  kLineFeedInText,    // a name or text holding a line feed would split its line
  kWriteFailed,       // the file did not take the lines
};

struct TableTextIssue {
  TableTextError error = TableTextError::kNone;
  const char* table = "";   // "ETST", "FOST", "LOST" or "REST"
  std::size_t column = 0;   // where in the line (reading and writing)
  std::size_t record = 0;   // which record of the list (writing), from 0
};

// A one-line English description for logs, e.g. "FOST line: column 19 holds no number".
std::string DescribeTableTextIssue(const TableTextIssue& issue);

}  // namespace qel
