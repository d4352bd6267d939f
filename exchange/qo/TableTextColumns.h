#pragma once
// The fixed columns of the table-text lines: decimal numbers with leading zeros, each followed
// by "|", and data cells of two hexadecimal digits.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "exchange/qo/TableTextIssue.h"

namespace qel {

struct TableColumn {
  std::uint16_t start;
  std::uint16_t width;  // 10-character columns hold unsigned 32-bit values
  const char* field;    // what the column holds, for messages
};

// A column read as the devices' own software reads it: its characters (as far as the line
// has them) scanned as a decimal number, a 10-character column as an unsigned 32-bit number,
// any other as a signed one. A column that holds no digits gives 0; whatever follows the
// digits is not looked at.
std::int64_t ScanNumberColumn(std::string_view line, const TableColumn& column);

// Appends each value with leading zeros in its column's width ("%0Nd"), then "|". A 32-bit
// field is handed over as its signed 32-bit value. A value that needs more characters than its
// column has is printed in full and shifts the rest of the line.
void AppendNumberColumns(std::string& out, std::span<const TableColumn> columns, const std::int64_t* values);

// Appends cells: "%02X" of data[i] while i < valid, two blanks for the rest.
void AppendHexCells(std::string& out, const std::uint8_t* data, std::size_t valid, std::size_t cells);

// A data cell as "%x" reads its two characters: an optional sign, then hexadecimal digits as
// far as they go; the low byte of the value ("1G" gives 0x01, "ZZ" gives 0).
std::uint8_t ScanHexCell(char high, char low);

}  // namespace qel
