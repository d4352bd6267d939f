#include "exchange/qo/TableTextIssue.h"

#include <string_view>

namespace qel {

namespace {

std::string_view Reason(TableTextError error) {
  switch (error) {
    case TableTextError::kNone: return "no error";
    case TableTextError::kNoLine: return "no line";
    case TableTextError::kLineTooShort: return "line too short";
    case TableTextError::kMissingSeparator: return "no '|' separator";
    case TableTextError::kBadNumber: return "holds no number";
    case TableTextError::kBadCell: return "holds no hexadecimal byte";
    case TableTextError::kCellAfterGap: return "holds a byte after an empty cell";
    case TableTextError::kTooManyCells: return "holds more data than a record takes";
    case TableTextError::kNoList: return "no record list";
    case TableTextError::kNoFile: return "no file";
    case TableTextError::kNullRecord: return "empty list entry";
    case TableTextError::kNumberTooWide: return "value too wide for its column";
    case TableTextError::kLineFeedInText: return "text holds a line feed";
    case TableTextError::kWriteFailed: return "the file did not take the lines";
  }
  return "unknown error";
}

bool NamesRecord(TableTextError error) {
  return error == TableTextError::kNullRecord || error == TableTextError::kNumberTooWide ||
         error == TableTextError::kLineFeedInText;
}

bool NamesColumn(TableTextError error) {
  switch (error) {
    case TableTextError::kMissingSeparator:
    case TableTextError::kBadNumber:
    case TableTextError::kBadCell:
    case TableTextError::kCellAfterGap:
    case TableTextError::kTooManyCells:
    case TableTextError::kNumberTooWide:
    case TableTextError::kLineFeedInText: return true;
    default: return false;
  }
}

bool IsReadError(TableTextError error) {
  return error == TableTextError::kNoLine || error == TableTextError::kLineTooShort ||
         (NamesColumn(error) && !NamesRecord(error));
}

}  // namespace

std::string DescribeTableTextIssue(const TableTextIssue& issue) {
  std::string text(issue.table ? issue.table : "");
  if (IsReadError(issue.error)) text += " line";
  if (NamesRecord(issue.error)) text += " record " + std::to_string(issue.record);
  if (!text.empty()) text += ": ";
  if (NamesColumn(issue.error)) text += "column " + std::to_string(issue.column) + " ";
  text += Reason(issue.error);
  return text;
}

}  // namespace qel
