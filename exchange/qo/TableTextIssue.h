#pragma once
// Why the table-text codec refused a line or a record list. A line is read as the devices'
// own software reads it, so only a missing or too short line is refused; writing refuses what
// would damage the lines.
#include <cstddef>
#include <string>

namespace qel {

enum class TableTextError {
  kNone,
  kNoLine,            // no line given
  kLineTooShort,      // an ETST or FOST line that ends inside its numeric columns
  kNoList,            // no record list given
  kNoFile,            // no file given
  kNullRecord,        // an empty entry in the record list
  kLineFeedInText,    // a name or text holding a line feed would split its line
  kWriteFailed,       // the file did not take the lines
};

struct TableTextIssue {
  TableTextError error = TableTextError::kNone;
  const char* table = "";   // "ETST", "FOST", "LOST" or "REST"
  std::size_t column = 0;   // where in the line (reading and writing)
  std::size_t record = 0;   // which record of the list (writing), from 0
  const char* field = "";   // what the column holds
};

// A one-line English description for logs, e.g.
// "FOST record 3: column 87 (text) text holds a line feed".
std::string DescribeTableTextIssue(const TableTextIssue& issue);

}  // namespace qel
