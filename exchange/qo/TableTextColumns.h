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
};

// Reads every column into values (signed; a 10-character column as an unsigned 32-bit
// number). A column of blanks gives 0. The line must reach past the last separator.
// False, with issue's error and column set, for a missing separator or a column that holds
// anything but blanks around an optionally signed decimal number.
bool ReadNumberColumns(std::string_view line, std::span<const TableColumn> columns,
                       std::int64_t* values, TableTextIssue& issue);

// Appends each value with leading zeros in its column's width ("%0Nd"), then "|". A 32-bit
// field is handed over as its signed 32-bit value. False, with issue's error and column set,
// when a value needs more characters than its column has.
bool AppendNumberColumns(std::string& out, std::span<const TableColumn> columns,
                         const std::int64_t* values, TableTextIssue& issue);

// Appends cells: "%02X" of data[i] while i < valid, two blanks for the rest.
void AppendHexCells(std::string& out, const std::uint8_t* data, std::size_t valid, std::size_t cells);

// The value of a hexadecimal digit, or -1.
int HexDigitValue(char c);

}  // namespace qel
