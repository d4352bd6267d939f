#include "exchange/qo/ParserDwuTables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "exchange/qo/TableTextColumns.h"

namespace qel {

namespace {

// Numeric columns; each is followed by "|".
constexpr std::array<TableColumn, 14> kEtstColumns{{
    {0, 1}, {2, 2}, {5, 2}, {8, 5}, {14, 5}, {20, 5}, {26, 5}, {32, 5}, {38, 5},
    {44, 10}, {55, 2}, {58, 5}, {64, 5}, {70, 5}}};
constexpr std::array<TableColumn, 14> kFostColumns{{
    {0, 1}, {2, 2}, {5, 2}, {8, 10}, {19, 5}, {25, 5}, {31, 5}, {37, 5}, {43, 5},
    {49, 5}, {55, 3}, {59, 5}, {65, 10}, {76, 10}}};
constexpr std::array<TableColumn, 3> kLostColumns{{{0, 1}, {2, 4}, {7, 4}}};
constexpr std::array<TableColumn, 3> kRestColumns{{{0, 1}, {2, 1}, {4, 2}}};

constexpr std::size_t kEtstNameColumn = 76;
constexpr std::size_t kFostTextColumn = 87;
constexpr std::size_t kLostCellColumn = 12;

constexpr std::size_t kNameDeviceWidth = 20;
constexpr std::size_t kNameUtf8Width = 60;
constexpr std::size_t kTextDeviceWidth = 500;
constexpr std::size_t kTextUtf8Width = 1500;

constexpr std::size_t kLostCells = 502;  // the last one always blank
constexpr std::size_t kRestCells = 501;

constexpr char kLineEnd[] = "\r\n";

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// A 32-bit field as "%010d" prints it.
std::int64_t AsSigned32(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// How many bytes of the buffer go into an area of width bytes: in UTF-8 a character that the
// width would cut is left out whole, so that the device never gets half a character.
std::size_t AreaBytes(const std::uint8_t* buffer, std::size_t width, bool utf8) {
  if (!utf8) return width;
  std::size_t n = width;
  for (int back = 0; back < 3 && n > 0 && (buffer[n] & 0xC0) == 0x80; ++back) --n;
  // No lead byte within reach: not UTF-8 we cut, so keep the bytes as they are.
  return (buffer[n] & 0xC0) == 0x80 ? width : n;
}

// Appends width bytes of the buffer (which is longer than width), zero bytes included. A line
// feed among them would split the line: false, with the issue's error and column set.
bool AppendTextArea(std::string& out, const std::uint8_t* buffer, std::size_t width, bool utf8,
                    std::size_t column, TableTextIssue& issue) {
  std::size_t bytes = AreaBytes(buffer, width, utf8);
  const void* lineFeed = std::memchr(buffer, '\n', bytes);
  if (lineFeed) {
    issue.error = TableTextError::kLineFeedInText;
    issue.column = column + static_cast<std::size_t>(static_cast<const std::uint8_t*>(lineFeed) - buffer);
    return false;
  }
  out.append(reinterpret_cast<const char*>(buffer), bytes);
  out.append(width - bytes, '\0');
  return true;
}

template <std::size_t N>
void CopyArea(std::array<std::uint8_t, N>& buffer, std::string_view line, std::size_t start,
              std::size_t width) {
  if (line.size() <= start) return;
  std::size_t count = std::min(line.size() - start, width);
  std::memcpy(buffer.data(), line.data() + start, count);
}

}  // namespace

void CParserDwuTables::Begin(const char* table) {
  m_issue = TableTextIssue{};
  m_issue.table = table;
}

bool CParserDwuTables::Fail(TableTextError error, std::size_t column, std::size_t record) {
  m_issue.error = error;
  m_issue.column = column;
  m_issue.record = record;
  return false;
}

bool CParserDwuTables::ReadHead(const char* table, const char* line, std::size_t length,
                                std::size_t minLength, std::span<const TableColumn> columns,
                                std::int64_t* values) {
  Begin(table);
  if (!line) return Fail(TableTextError::kNoLine);
  if (length < minLength) return Fail(TableTextError::kLineTooShort, length);
  return ReadNumberColumns(std::string_view(line, length), columns, values, m_issue);
}

template <typename Record, typename AppendLine>
bool CParserDwuTables::WriteLines(const char* table, const std::vector<std::unique_ptr<Record>>* list,
                                  CTableTextFile* file, AppendLine appendLine) {
  Begin(table);
  if (!list) return Fail(TableTextError::kNoList);
  if (!file) return Fail(TableTextError::kNoFile);
  std::string lines;
  for (std::size_t r = 0; r < list->size(); ++r) {
    m_issue.record = r;
    const Record* record = (*list)[r].get();
    if (!record) return Fail(TableTextError::kNullRecord, 0, r);
    if (!appendLine(*record, lines)) return false;
    lines += kLineEnd;
  }
  m_issue.record = 0;
  if (!file->Write(lines.data(), lines.size())) return Fail(TableTextError::kWriteFailed);
  return true;
}

std::unique_ptr<TYetst> CParserDwuTables::ParseEtst(TableTextForm form, const char* line,
                                                    std::size_t length) {
  std::int64_t v[kEtstColumns.size()];
  if (!ReadHead("ETST", line, length, kEtstNameColumn, kEtstColumns, v)) return nullptr;
  std::string_view text(line, length);

  auto record = std::make_unique<TYetst>();
  record->recordFlag = static_cast<std::int16_t>(v[0]);
  record->labelNumber = static_cast<std::int16_t>(v[1]);
  record->fieldLabelNumber = static_cast<std::int16_t>(v[2]);
  for (std::size_t i = 0; i < record->coords.size(); ++i)
    record->coords[i] = static_cast<std::uint16_t>(v[3 + i]);
  record->attrWord = static_cast<std::uint32_t>(v[9]);
  record->gap = static_cast<std::int16_t>(v[10]);
  record->labelFlags = static_cast<std::uint16_t>(v[11]);
  record->labelWidth = static_cast<std::uint16_t>(v[12]);
  record->formFeed = static_cast<std::uint16_t>(v[13]);
  // The whole name the form's area holds: a UTF-8 name keeps all its bytes.
  if (form == TableTextForm::kUtf8)
    CopyArea(record->nameUtf8, text, kEtstNameColumn, kNameUtf8Width);
  else
    CopyArea(record->nameDevice, text, kEtstNameColumn, kNameDeviceWidth);
  return record;
}

std::unique_ptr<TYfost> CParserDwuTables::ParseFost(TableTextForm form, const char* line,
                                                    std::size_t length) {
  std::int64_t v[kFostColumns.size()];
  if (!ReadHead("FOST", line, length, kFostTextColumn, kFostColumns, v)) return nullptr;
  std::string_view text(line, length);

  auto record = std::make_unique<TYfost>();
  record->recordFlag = static_cast<std::int16_t>(v[0]);
  record->labelNumber = static_cast<std::int16_t>(v[1]);
  record->sequenceNumber = static_cast<std::int16_t>(v[2]);
  record->fieldKey = static_cast<std::uint32_t>(v[3]);
  for (std::size_t i = 0; i < record->rect.size(); ++i)
    record->rect[i] = static_cast<std::uint16_t>(v[4 + i]);
  record->constant = static_cast<std::uint16_t>(v[8]);
  record->pattern = static_cast<std::uint16_t>(v[9]);
  record->size = static_cast<std::int16_t>(v[10]);
  record->font = static_cast<std::uint16_t>(v[11]);
  record->regionNumber = static_cast<std::uint32_t>(v[12]);
  record->attrWord = static_cast<std::uint32_t>(v[13]);
  if (form == TableTextForm::kUtf8)
    CopyArea(record->textUtf8, text, kFostTextColumn, kTextUtf8Width);
  else
    CopyArea(record->textDevice, text, kFostTextColumn, kTextDeviceWidth);
  return record;
}

std::unique_ptr<TYlost> CParserDwuTables::ParseLost(const char* line, std::size_t length) {
  // A line without its whole head names no logo chunk.
  std::int64_t v[kLostColumns.size()];
  if (!ReadHead("LOST", line, length, kLostCellColumn, kLostColumns, v)) return nullptr;
  std::string_view text(line, length);

  auto record = std::make_unique<TYlost>();
  record->recordFlag = static_cast<std::int16_t>(v[0]);
  record->logoNumber = static_cast<std::int16_t>(v[1]);
  record->chunkIndex = static_cast<std::int16_t>(v[2]);
  std::string_view cells = text.substr(kLostCellColumn);
  record->cellTextLength = static_cast<std::uint32_t>(cells.size());

  std::size_t taken = std::min(cells.size(), kLostCells * 2);
  std::uint32_t counted = 0;
  bool gap = false;
  for (std::size_t i = 0; 2 * i + 1 < taken; ++i) {
    char hi = cells[2 * i], lo = cells[2 * i + 1];
    std::size_t column = kLostCellColumn + 2 * i;
    if (IsBlank(hi) && IsBlank(lo)) {
      gap = true;
      continue;
    }
    int h = IsBlank(hi) ? -1 : HexDigitValue(hi);
    int l = IsBlank(lo) ? -1 : HexDigitValue(lo);
    if (h < 0 || l < 0) return Fail(TableTextError::kBadCell, column), nullptr;
    if (i >= TYlost::kDataSize) return Fail(TableTextError::kTooManyCells, column), nullptr;
    if (gap) return Fail(TableTextError::kCellAfterGap, column), nullptr;
    record->data[i] = static_cast<std::uint8_t>(h * 16 + l);
    ++counted;
  }
  // Half a cell at the end, or anything past the last cell, is data that has no place.
  if (taken % 2 && !IsBlank(cells[taken - 1]))
    return Fail(TableTextError::kBadCell, kLostCellColumn + taken - 1), nullptr;
  for (std::size_t i = taken; i < cells.size(); ++i)
    if (!IsBlank(cells[i])) return Fail(TableTextError::kTooManyCells, kLostCellColumn + i), nullptr;
  // A chunk of blank cells stands for a whole chunk of zero bytes.
  record->dataLength = counted ? counted : static_cast<std::uint32_t>(TYlost::kDataSize);
  return record;
}

bool CParserDwuTables::WriteEtst(TableTextForm form, bool narrow, const EtstList* list,
                                 CTableTextFile* file) {
  bool utf8 = form == TableTextForm::kUtf8;
  return WriteLines("ETST", list, file, [&](const TYetst& e, std::string& out) {
    const std::int64_t v[kEtstColumns.size()] = {
        e.recordFlag, e.labelNumber, e.fieldLabelNumber, e.coords[0], e.coords[1],
        e.coords[2], e.coords[3], e.coords[4], e.coords[5], AsSigned32(e.attrWord),
        e.gap, e.labelFlags, e.labelWidth, e.formFeed};
    if (!AppendNumberColumns(out, kEtstColumns, v, m_issue)) return false;
    return utf8 ? AppendTextArea(out, e.nameUtf8.data(), narrow ? kNameDeviceWidth : kNameUtf8Width,
                                 true, kEtstNameColumn, m_issue)
                : AppendTextArea(out, e.nameDevice.data(), kNameDeviceWidth, false, kEtstNameColumn,
                                 m_issue);
  });
}

bool CParserDwuTables::WriteFost(TableTextForm form, bool narrow, const FostList* list,
                                 CTableTextFile* file) {
  bool utf8 = form == TableTextForm::kUtf8;
  return WriteLines("FOST", list, file, [&](const TYfost& f, std::string& out) {
    const std::int64_t v[kFostColumns.size()] = {
        f.recordFlag, f.labelNumber, f.sequenceNumber, AsSigned32(f.fieldKey), f.rect[0],
        f.rect[1], f.rect[2], f.rect[3], f.constant, f.pattern, f.size, f.font,
        AsSigned32(f.regionNumber), AsSigned32(f.attrWord)};
    if (!AppendNumberColumns(out, kFostColumns, v, m_issue)) return false;
    return utf8 ? AppendTextArea(out, f.textUtf8.data(), narrow ? kTextDeviceWidth : kTextUtf8Width,
                                 true, kFostTextColumn, m_issue)
                : AppendTextArea(out, f.textDevice.data(), kTextDeviceWidth, false, kFostTextColumn,
                                 m_issue);
  });
}

bool CParserDwuTables::WriteLost(TableTextForm, const LostList* list, CTableTextFile* file) {
  return WriteLines("LOST", list, file, [&](const TYlost& l, std::string& out) {
    const std::int64_t v[kLostColumns.size()] = {l.recordFlag, l.logoNumber, l.chunkIndex};
    if (!AppendNumberColumns(out, kLostColumns, v, m_issue)) return false;
    AppendHexCells(out, l.data.data(), std::min<std::size_t>(l.dataLength, TYlost::kDataSize), kLostCells);
    return true;
  });
}

bool CParserDwuTables::WriteRest(TableTextForm, const RestList* list, CTableTextFile* file) {
  return WriteLines("REST", list, file, [&](const TYrest& s, std::string& out) {
    const std::int64_t v[kRestColumns.size()] = {s.recordFlag, s.second, s.third};
    if (!AppendNumberColumns(out, kRestColumns, v, m_issue)) return false;
    AppendHexCells(out, s.data.data(), std::min<std::size_t>(s.dataLength, TYrest::kDataSize), kRestCells);
    return true;
  });
}

}  // namespace qel
