#include "exchange/qo/TableTextIssue.h"

#include <string_view>

namespace qel {

namespace {

std::string_view Reason(TableTextError error) {
  switch (error) {
    case TableTextError::kNone: return "no error";
    case TableTextError::kNoLine: return "no line";
    case TableTextError::kLineTooShort: return "line too short";
    case TableTextError::kNoList: return "no record list";
    case TableTextError::kNoFile: return "no file";
    case TableTextError::kNullRecord: return "empty list entry";
    case TableTextError::kLineFeedInText: return "text holds a line feed";
    case TableTextError::kWriteFailed: return "the file did not take the lines";
  }
  return "unknown error";
}

bool NamesRecord(TableTextError error) {
  return error == TableTextError::kNullRecord || error == TableTextError::kLineFeedInText;
}

bool NamesColumn(TableTextError error) {
  return error == TableTextError::kLineFeedInText;
}

bool IsReadError(TableTextError error) {
  return error == TableTextError::kNoLine || error == TableTextError::kLineTooShort;
}

}  // namespace

std::string DescribeTableTextIssue(const TableTextIssue& issue) {
  std::string text(issue.table ? issue.table : "");
  if (IsReadError(issue.error)) text += " line";
  if (NamesRecord(issue.error)) text += " record " + std::to_string(issue.record);
  if (!text.empty()) text += ": ";
  if (NamesColumn(issue.error)) {
    text += "column " + std::to_string(issue.column) + " ";
    if (issue.field && *issue.field) text += "(" + std::string(issue.field) + ") ";
  }
  text += Reason(issue.error);
  return text;
}

}  // namespace qel
