#pragma once
// The codec of the Qo table texts "etst.txt", "fost.txt", "lost.txt" (and the REST lines): one
// text line becomes one record, a record list becomes text lines ending in "\r\n". It knows
// nothing about labels or logos.
//
// Lines are read as the devices' own software reads them (a column without digits is 0, a
// LOST line of any length is a chunk); only a missing line, or an ETST or FOST line too short
// for its numbers, gives no record. A list that cannot be written whole writes nothing: a
// value too wide for its column, or a line feed in a name or text, would damage the lines.
// GetLastIssue() then says why.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "exchange/qo/QoTableRecords.h"
#include "exchange/qo/TableTextColumns.h"
#include "exchange/qo/TableTextFile.h"
#include "exchange/qo/TableTextIssue.h"

namespace qel {

class CParserDwuTables {
 public:
  virtual ~CParserDwuTables() = default;

  // line: the text up to its line feed, without a carriage return directly before it.
  // The name (ETST) or text (FOST) goes into the buffer of the form, a UTF-8 one whole.
  std::unique_ptr<TYetst> ParseEtst(TableTextForm form, const char* line, std::size_t length);
  std::unique_ptr<TYfost> ParseFost(TableTextForm form, const char* line, std::size_t length);
  std::unique_ptr<TYlost> ParseLost(const char* line, std::size_t length);

  // narrow: the UTF-8 buffers are written with the widths of the device-code form.
  bool WriteEtst(TableTextForm form, bool narrow, const EtstList* list, CTableTextFile* file);
  bool WriteFost(TableTextForm form, bool narrow, const FostList* list, CTableTextFile* file);
  // The form does not change these lines.
  bool WriteLost(TableTextForm form, const LostList* list, CTableTextFile* file);
  bool WriteRest(TableTextForm form, const RestList* list, CTableTextFile* file);

  // Why the last call failed; error kNone after a call that succeeded.
  const TableTextIssue& GetLastIssue() const { return m_issue; }

 private:
  bool Fail(TableTextError error, std::size_t column = 0, std::size_t record = 0);
  void Begin(const char* table);
  // Starts a line's reading: a line at least minLength long.
  bool CheckLine(const char* table, const char* line, std::size_t length, std::size_t minLength);
  // Builds every record's line with appendLine and hands them to the file only when all are good.
  template <typename Record, typename AppendLine>
  bool WriteLines(const char* table, const std::vector<std::unique_ptr<Record>>* list,
                  CTableTextFile* file, AppendLine appendLine);

  TableTextIssue m_issue;
};

}  // namespace qel
