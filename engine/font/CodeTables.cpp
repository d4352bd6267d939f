#include "engine/font/CodeTables.h"

#include "engine/font/CodeTablesData.h"

namespace {

constexpr std::uint16_t kBadArgument = 18;  // the engine's result for a bad argument

// Every table is checked against its own page count, so that table 1 reaches its pages
// 8 and 9 and table 3 is never read beyond its fourth page.
const std::uint16_t* FindPage(int table, int page) {
  if (page < 0) return nullptr;
  switch (table) {
    case 0:
      return page < 8 ? kCodeTable0[page] : nullptr;
    case 1:
      return page < 10 ? kCodeTable1[page] : nullptr;
    case 3:
      return page < 4 ? kCodeTable3[page] : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

GofError CodeToDevice(std::uint32_t code, int table, int page, std::uint8_t* byteOut) {
  if (byteOut == nullptr) return kBadArgument;
  const std::uint16_t* entries = FindPage(table, page);
  if (entries == nullptr) return kGofBadCodePage;
  if (code < 128) {
    *byteOut = static_cast<std::uint8_t>(code);
    return 0;
  }
  // Pages hold UTF-16 codes only; a code beyond them must not match by its low bits.
  if (code > 0xFFFF) return kGofNotInCodePage;
  for (int b = 0; b < 256; ++b) {
    if (entries[b] == code) {
      *byteOut = static_cast<std::uint8_t>(b);
      return 0;
    }
  }
  return kGofNotInCodePage;
}

GofError DeviceToCode(std::uint8_t byte, int table, int page, std::uint16_t* codeOut) {
  if (codeOut == nullptr) return kBadArgument;
  const std::uint16_t* entries = FindPage(table, page);
  if (entries == nullptr) return kGofBadCodePage;
  *codeOut = entries[byte];
  return 0;
}

const std::uint16_t* CodeTablePage(int table, int page) { return FindPage(table, page); }
