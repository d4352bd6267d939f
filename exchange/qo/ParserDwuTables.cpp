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
    {0, 1, "record flag"}, {2, 2, "label number"}, {5, 2, "label number for the fields"},
    {8, 5, "constant 1"}, {14, 5, "constant 4"}, {20, 5, "x0"}, {26, 5, "y0"}, {32, 5, "x1"},
    {38, 5, "y1"}, {44, 10, "attribute word"}, {55, 2, "gap"}, {58, 5, "label flags"},
    {64, 5, "label width"}, {70, 5, "form feed"}}};
constexpr std::array<TableColumn, 14> kFostColumns{{
    {0, 1, "record flag"}, {2, 2, "label number"}, {5, 2, "field sequence number"},
    {8, 10, "field key"}, {19, 5, "x0"}, {25, 5, "y0"}, {31, 5, "x1"}, {37, 5, "y1"},
    {43, 5, "constant 4"}, {49, 5, "PATTERN"}, {55, 3, "SIZE"}, {59, 5, "FONT"},
    {65, 10, "region number"}, {76, 10, "attribute word"}}};
constexpr std::array<TableColumn, 3> kLostColumns{{
    {0, 1, "record flag"}, {2, 4, "logo number"}, {7, 4, "chunk index"}}};
constexpr std::array<TableColumn, 3> kRestColumns{{
    {0, 1, "record flag"}, {2, 1, "second field"}, {4, 2, "third field"}}};
// A LOST column is read only when the line is longer than these (else its field is 0).
constexpr std::array<std::size_t, 3> kLostColumnNeeds{1, 6, 11};

constexpr std::size_t kEtstNameColumn = 76;
constexpr std::size_t kFostTextColumn = 87;
constexpr std::size_t kLostCellColumn = 12;

constexpr std::size_t kNameDeviceWidth = 20;
constexpr std::size_t kNameUtf8Width = 60;
constexpr std::size_t kTextDeviceWidth = 500;
constexpr std::size_t kTextUtf8Width = 1500;

constexpr std::size_t kLostCells = 502;  // the last one always blank; 1004 characters
constexpr std::size_t kRestCells = 501;

constexpr char kLineEnd[] = "\r\n";

// A blank or a control character: a cell holding one is empty.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// A 32-bit field as "%010d" prints it.
std::int64_t AsSigned32(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// How many bytes of the buffer (longer than width) go into an area of width bytes: in UTF-8 a
// character that the width would cut is left out whole, so that nobody gets half a character.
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
                    std::size_t column, const char* field, TableTextIssue& issue) {
  std::size_t bytes = AreaBytes(buffer, width, utf8);
  const void* lineFeed = std::memchr(buffer, '\n', bytes);
  if (lineFeed) {
    issue.error = TableTextError::kLineFeedInText;
    issue.column = column + static_cast<std::size_t>(static_cast<const std::uint8_t*>(lineFeed) - buffer);
    issue.field = field;
    return false;
  }
  out.append(reinterpret_cast<const char*>(buffer), bytes);
  out.append(width - bytes, '\0');
  return true;
}

// Copies at most width characters of the line from start into the (zero-filled) buffer. A
// UTF-8 text longer than the area is cut only between characters.
template <std::size_t N>
void CopyArea(std::array<std::uint8_t, N>& buffer, std::string_view line, std::size_t start,
              std::size_t width, bool utf8) {
  if (line.size() <= start) return;
  const auto* from = reinterpret_cast<const std::uint8_t*>(line.data()) + start;
  const std::size_t count = line.size() - start > width ? AreaBytes(from, width, utf8) : line.size() - start;
  std::memcpy(buffer.data(), from, count);
}

// Every numeric column of a line that holds them all.
template <std::size_t N>
std::array<std::int64_t, N> ScanColumns(std::string_view line, const std::array<TableColumn, N>& columns) {
  std::array<std::int64_t, N> v{};
  for (std::size_t i = 0; i < N; ++i) v[i] = ScanNumberColumn(line, columns[i]);
  return v;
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

bool CParserDwuTables::CheckLine(const char* table, const char* line, std::size_t length,
                                 std::size_t minLength) {
  Begin(table);
  if (!line) return Fail(TableTextError::kNoLine);
  if (length < minLength) return Fail(TableTextError::kLineTooShort, length);
  return true;
}

template <typename Record, typename AppendLine>
bool CParserDwuTables::WriteLines(const char* table, const std::vector<std::unique_ptr<Record>>* list,
                                  CTableTextFile* file, AppendLine appendLine) {
  Begin(table);
  if (!list) return Fail(TableTextError::kNoList);
  if (!file) return Fail(TableTextError::kNoFile);
  // Up to the first entry that cannot be written, the lines before it remaining written.
  std::string lines;
  TableTextIssue stop;
  for (std::size_t r = 0; r < list->size(); ++r) {
    m_issue.record = r;
    const Record* record = (*list)[r].get();
    std::string line;
    if (!record) {
      Fail(TableTextError::kNullRecord, 0, r);
    } else if (appendLine(*record, line)) {
      lines += line;
      lines += kLineEnd;
      continue;
    }
    stop = m_issue;
    break;
  }
  m_issue.record = 0;
  if (!file->Write(lines.data(), lines.size())) return Fail(TableTextError::kWriteFailed);
  if (stop.error != TableTextError::kNone) {
    m_issue = stop;
    return false;
  }
  return true;
}

std::unique_ptr<TYetst> CParserDwuTables::ParseEtst(TableTextForm form, const char* line,
                                                    std::size_t length) {
  if (!CheckLine("ETST", line, length, kEtstNameColumn)) return nullptr;
  const std::string_view text(line, length);
  const auto v = ScanColumns(text, kEtstColumns);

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
  // The whole name the form's area holds: a UTF-8 name keeps all its bytes, not just 20.
  if (form == TableTextForm::kUtf8)
    CopyArea(record->nameUtf8, text, kEtstNameColumn, kNameUtf8Width, true);
  else
    CopyArea(record->nameDevice, text, kEtstNameColumn, kNameDeviceWidth, false);
  return record;
}

std::unique_ptr<TYfost> CParserDwuTables::ParseFost(TableTextForm form, const char* line,
                                                    std::size_t length) {
  if (!CheckLine("FOST", line, length, kFostTextColumn)) return nullptr;
  const std::string_view text(line, length);
  const auto v = ScanColumns(text, kFostColumns);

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
  // A UTF-8 text keeps all its bytes, not just 500.
  if (form == TableTextForm::kUtf8)
    CopyArea(record->textUtf8, text, kFostTextColumn, kTextUtf8Width, true);
  else
    CopyArea(record->textDevice, text, kFostTextColumn, kTextDeviceWidth, false);
  return record;
}

std::unique_ptr<TYlost> CParserDwuTables::ParseLost(const char* line, std::size_t length) {
  // Any line but none gives a chunk: what it lacks reads as 0.
  if (!CheckLine("LOST", line, length, 0)) return nullptr;
  const std::string_view text(line, length);

  auto record = std::make_unique<TYlost>();
  std::int64_t v[kLostColumns.size()];
  for (std::size_t i = 0; i < kLostColumns.size(); ++i)
    v[i] = length > kLostColumnNeeds[i] ? ScanNumberColumn(text, kLostColumns[i]) : 0;
  record->recordFlag = static_cast<std::int16_t>(v[0]);
  record->logoNumber = static_cast<std::int16_t>(v[1]);
  record->chunkIndex = static_cast<std::int16_t>(v[2]);
  const std::string_view cells = length > kLostCellColumn ? text.substr(kLostCellColumn) : std::string_view();
  record->cellTextLength = static_cast<std::uint32_t>(cells.size());

  // A cell with a blank or control character is empty: its byte stays 0 and is not counted,
  // the cells after it keep their places. Anything else counts, as far as "%x" reads it.
  const std::size_t taken = std::min(cells.size(), kLostCells * 2);
  std::uint32_t counted = 0;
  for (std::size_t i = 0; 2 * i + 1 < taken; ++i) {
    const char high = cells[2 * i], low = cells[2 * i + 1];
    if (IsBlank(high) || IsBlank(low) || i >= TYlost::kDataSize) continue;
    record->data[i] = ScanHexCell(high, low);
    ++counted;
  }
  // A chunk of empty cells stands for a whole chunk of zero bytes.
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
    AppendNumberColumns(out, kEtstColumns, v);
    return utf8 ? AppendTextArea(out, e.nameUtf8.data(), narrow ? kNameDeviceWidth : kNameUtf8Width,
                                 true, kEtstNameColumn, "name", m_issue)
                : AppendTextArea(out, e.nameDevice.data(), kNameDeviceWidth, false, kEtstNameColumn,
                                 "name", m_issue);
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
    AppendNumberColumns(out, kFostColumns, v);
    return utf8 ? AppendTextArea(out, f.textUtf8.data(), narrow ? kTextDeviceWidth : kTextUtf8Width,
                                 true, kFostTextColumn, "text", m_issue)
                : AppendTextArea(out, f.textDevice.data(), kTextDeviceWidth, false, kFostTextColumn,
                                 "text", m_issue);
  });
}

bool CParserDwuTables::WriteLost(TableTextForm, const LostList* list, CTableTextFile* file) {
  return WriteLines("LOST", list, file, [&](const TYlost& l, std::string& out) {
    const std::int64_t v[kLostColumns.size()] = {l.recordFlag, l.logoNumber, l.chunkIndex};
    AppendNumberColumns(out, kLostColumns, v);
    AppendHexCells(out, l.data.data(), std::min<std::size_t>(l.dataLength, TYlost::kDataSize), kLostCells);
    return true;
  });
}

bool CParserDwuTables::WriteRest(TableTextForm, const RestList* list, CTableTextFile* file) {
  return WriteLines("REST", list, file, [&](const TYrest& s, std::string& out) {
    const std::int64_t v[kRestColumns.size()] = {s.recordFlag, s.second, s.third};
    AppendNumberColumns(out, kRestColumns, v);
    AppendHexCells(out, s.data.data(), std::min<std::size_t>(s.dataLength, TYrest::kDataSize), kRestCells);
    return true;
  });
}

}  // namespace qel
