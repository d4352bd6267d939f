#include "exchange/qo/TableTextColumns.h"

#include <cstdio>

#include "foundation/Numbers.h"

namespace qel {

namespace {

constexpr std::size_t kUnsignedWidth = 10;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks, an optional sign, digits, blanks; or blanks alone.
bool IsNumberText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return true;
  if (text[i] == '+' || text[i] == '-') ++i;
  std::size_t digits = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == digits) return false;
  while (i < text.size() && text[i] == ' ') ++i;
  return i == text.size();
}

std::int64_t SignedValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

}  // namespace

bool ReadNumberColumns(std::string_view line, std::span<const TableColumn> columns,
                       std::int64_t* values, TableTextIssue& issue) {
  for (std::size_t n = 0; n < columns.size(); ++n) {
    const TableColumn& c = columns[n];
    std::size_t separator = c.start + c.width;
    if (separator >= line.size()) {
      issue.error = TableTextError::kLineTooShort;
      issue.column = line.size();
      return false;
    }
    if (line[separator] != '|') {
      issue.error = TableTextError::kMissingSeparator;
      issue.column = separator;
      return false;
    }
    std::string_view text = line.substr(c.start, c.width);
    if (!IsNumberText(text)) {
      issue.error = TableTextError::kBadNumber;
      issue.column = c.start;
      return false;
    }
    values[n] = c.width == kUnsignedWidth ? static_cast<std::int64_t>(ParseUnsigned32(text))
                                          : SignedValue(text);
  }
  return true;
}

bool AppendNumberColumns(std::string& out, std::span<const TableColumn> columns,
                         const std::int64_t* values, TableTextIssue& issue) {
  for (std::size_t n = 0; n < columns.size(); ++n) {
    char text[32];
    int count = std::snprintf(text, sizeof text, "%0*lld", static_cast<int>(columns[n].width),
                              static_cast<long long>(values[n]));
    if (count < 0 || static_cast<std::size_t>(count) > columns[n].width) {
      issue.error = TableTextError::kNumberTooWide;
      issue.column = columns[n].start;
      return false;
    }
    out.append(text, static_cast<std::size_t>(count));
    out.push_back('|');
  }
  return true;
}

void AppendHexCells(std::string& out, const std::uint8_t* data, std::size_t valid, std::size_t cells) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < cells; ++i) {
    if (i < valid) {
      out.push_back(kHex[data[i] >> 4]);
      out.push_back(kHex[data[i] & 15]);
    } else {
      out.append("  ");
    }
  }
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace qel
