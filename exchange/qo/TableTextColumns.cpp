#include "exchange/qo/TableTextColumns.h"

#include <cstdio>

#include "foundation/Numbers.h"

namespace qel {

namespace {

constexpr std::size_t kUnsignedWidth = 10;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::int64_t ScanNumberColumn(std::string_view line, const TableColumn& column) {
  if (column.start >= line.size()) return 0;
  const std::string_view text = line.substr(column.start, column.width);
  return column.width == kUnsignedWidth ? static_cast<std::int64_t>(ParseUnsigned32(text))
                                        : static_cast<std::int64_t>(ParseSigned32(text));
}

void AppendNumberColumns(std::string& out, std::span<const TableColumn> columns, const std::int64_t* values) {
  for (std::size_t n = 0; n < columns.size(); ++n) {
    char text[32];
    // A value wider than its column is printed in full: the device's converter reads the
    // columns the same way, and a clipped number would be a different, wrong value.
    const int count = std::snprintf(text, sizeof text, "%0*lld", static_cast<int>(columns[n].width),
                                    static_cast<long long>(values[n]));
    if (count > 0) out.append(text, static_cast<std::size_t>(count));
    out.push_back('|');
  }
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

std::uint8_t ScanHexCell(char high, char low) {
  const char cell[2] = {high, low};
  std::size_t i = 0;
  bool negative = false;
  if (cell[0] == '+' || cell[0] == '-') negative = cell[i++] == '-';
  unsigned value = 0;
  for (; i < 2 && HexDigitValue(cell[i]) >= 0; ++i) value = value * 16 + static_cast<unsigned>(HexDigitValue(cell[i]));
  return static_cast<std::uint8_t>(negative ? 0u - value : value);
}

}  // namespace qel
