#include "exchange/vynet/VyNetCommands.h"

#include <algorithm>
#include <iterator>
#include <sys/stat.h>
#include <vector>

#include "foundation/DefaultAttributes.h"
#include "foundation/FileDialog.h"
#include "foundation/ProgressControl.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"

namespace qel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

constexpr std::u16string_view kLastSavedValue = u"LastSavedVyNetFile";
constexpr std::uint32_t kVyNetFilterString = 1201;  // "VyNet-Dateien (*.txt)|*.txt|..."

void AppendLine(std::string& out, std::u16string_view line) {
  // Lines go out in the ANSI code page as text files of this family are read; the writers
  // themselves only produce 7-bit text.
  out += Utf16ToCp1252(line);
  out += kLineEnd;
}

// A regular file of no bytes: there is nothing to read, and that is no error.
bool IsEmptyFile(const std::u16string& path) {
  struct stat st {};
  return ::stat(Utf16ToUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

// The lines of a text file: each ends at CR LF, LF or a CR alone (files of other systems); a
// last line without an end counts when it holds anything.
std::vector<std::u16string> SplitLines(std::string_view bytes) {
  std::vector<std::u16string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
    lines.push_back(Cp1252ToUtf16(bytes.substr(pos, end - pos)));
    pos = end + (bytes.substr(end, 2) == kLineEnd ? 2 : 1);
  }
  return lines;
}

}  // namespace

CVyNetCommands::CVyNetCommands(VyNetCommandKind kind) : m_cursor(m_entries.end()), m_kind(kind) {}

CVyNetCommands& CVyNetCommands::Assign(const CVyNetCommands& other) {
  if (&other == this) return *this;
  RemoveAll();
  m_kind = other.m_kind;
  m_currentCommand = other.m_currentCommand;
  m_currentData = other.m_currentData;
  m_commandPos = other.m_commandPos;
  m_dataPos = other.m_dataPos;
  m_entries = other.m_entries;
  // The cursor goes by position, so that equal entries before it are not taken for it.
  const auto index = std::distance(other.m_entries.begin(), Entries::const_iterator(other.m_cursor));
  m_cursor = std::next(m_entries.begin(), index);
  return *this;
}

void CVyNetCommands::Append(CVyNetCommands& other) {
  other.ResetCursor();
  // Counted first, so that a list appended to itself is copied once.
  for (int n = other.GetCount(); n > 0; --n) {
    TYVyNetCommand entry;
    other.Next(&entry.command, &entry.data, &entry.extra);
    Add(entry.command, entry.data, entry.extra);
  }
}

const TYVyNetCommand& CVyNetCommands::Add(std::u16string_view command, std::u16string_view data,
                                          std::u16string_view extra) {
  return m_entries.emplace_back(
      TYVyNetCommand{std::u16string(command), std::u16string(data), std::u16string(extra)});
}

bool CVyNetCommands::Next(std::u16string* command, std::u16string* data, std::u16string* extra) {
  if (m_cursor == m_entries.end()) return false;
  if (command) *command = m_cursor->command;
  if (data) *data = m_cursor->data;
  if (extra) *extra = m_cursor->extra;
  ++m_cursor;
  return true;
}

int CVyNetCommands::GetCount() const { return static_cast<int>(m_entries.size()); }

void CVyNetCommands::RemoveAll() {
  m_entries.clear();
  m_cursor = m_entries.end();
  m_commandPos = m_dataPos = 0;
  m_currentCommand.clear();
  m_currentData.clear();
  m_kind = kVyNetNoRecord;
}

bool CVyNetCommands::WriteFile(const std::u16string& path, bool blankLine) const {
  if (path.empty()) return false;
  std::string text;
  for (const TYVyNetCommand& entry : m_entries) {
    AppendLine(text, entry.command);
    AppendLine(text, entry.data);
    if (!entry.extra.empty()) AppendLine(text, entry.extra);
    if (blankLine) text += kLineEnd;
  }
  const bool written =
      CUtilsSystemOps::WriteFileData(path, reinterpret_cast<const uint8_t*>(text.data()),
                                     static_cast<uint32_t>(text.size()));
  return written && !m_entries.empty();
}

bool CVyNetCommands::SaveAs(bool blankLine) const {
  FileDialogRequest request;
  request.filter = LoadQelString(kVyNetFilterString);
  request.hideReadOnly = true;
  request.overwritePrompt = true;
  const std::optional<std::u16string> path =
      AskRememberedPath(FileDialogKind::kSave, std::move(request), kQelSettingsKey, kLastSavedValue);
  return path && WriteFile(*path, blankLine);
}

bool CVyNetCommands::ReadFile(const std::u16string& path) {
  if (path.empty()) return false;
  if (IsEmptyFile(path)) return true;
  std::vector<uint8_t> bytes;
  const int count = CUtilsSystemOps::ReadFileData(path, &bytes, 0, true);
  if (count <= 0) return false;
  const std::vector<std::u16string> lines =
      SplitLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(count)));
  std::size_t i = 0;
  while (i < lines.size()) {
    if (lines[i].empty()) {
      ++i;
      continue;
    }
    const std::u16string& command = lines[i++];
    const std::u16string data = i < lines.size() ? lines[i++] : std::u16string();
    Add(command, data);
  }
  return true;
}

bool CVyNetCommands::Rewind() {
  if (m_entries.empty()) return false;
  ResetCursor();
  m_commandPos = m_dataPos = 0;
  m_currentCommand.clear();
  m_currentData.clear();
  return true;
}

void CVyNetCommands::ResetCursor() { m_cursor = m_entries.begin(); }

bool CVyNetCommands::ParseSubcommand(std::u16string& letters, std::uint8_t& code, std::u16string& param1,
                                     std::u16string& param2, std::u16string& param3,
                                     CProgressControl* progress) {
  if (progress) progress->StepIt();
  param1.clear();
  param2.clear();
  param3.clear();
  const std::u16string element = NextField(kCommandText, kVyNetSeparator);
  if (element.size() != kVyNetSubcommandLength) return false;
  letters = element.substr(0, 2);
  code = ScanVyNetHexByte(std::u16string_view(element).substr(2));

  int count = VyNetParamCount(letters[1]);
  if (count == 1) {
    param1 = NextField(kDataText, kVyNetSeparator);
  } else if (count == kVyNetUnitForm) {
    const char16_t first = m_kind == kVyNetPlainRecord ? kVyNetSeparator : kVyNetDeviceSeparator;
    param1 = NextField(kDataText, first);
    if (param1.empty()) return false;
    if (IsVyNetUnit(param1)) count = 3;
    param2 = NextField(kDataText, kVyNetSeparator);
    if (param2.empty()) return false;
    if (count == 3) {
      param3 = NextField(kDataText, kVyNetSeparator);
      if (param3.empty()) return false;
    }
  }
  return true;
}

bool CVyNetCommands::NextCommand() {
  if (m_entries.empty()) return false;
  bool found = false;
  while (m_cursor != m_entries.end() && !found) {
    const VyNetCommandKind kind = GetCommandKind(m_cursor->command);
    if (kind != kVyNetNoRecord) {
      m_currentCommand = m_cursor->command;
      m_currentData = m_cursor->data;
      m_commandPos = static_cast<std::size_t>(kind);  // just past "!" or "A!"/"I!"
      found = true;
    }
    ++m_cursor;
  }
  m_dataPos = 0;
  m_dataRanOut = false;
  return found;
}

VyNetCommandKind CVyNetCommands::GetCommandKind(std::u16string_view text) {
  const VyNetCommandKind kind = VyNetKindOf(text);
  if (kind != kVyNetNoRecord) m_kind = kind;
  return kind;
}

std::u16string CVyNetCommands::NextField(int which, char16_t separator) {
  const std::u16string& text = which == kCommandText ? m_currentCommand : m_currentData;
  std::size_t& pos = which == kCommandText ? m_commandPos : m_dataPos;
  // Past the last field the text has run out; a reader asking for more is told by
  // DataRanOut.
  if (pos > text.size()) {
    if (which == kDataText) m_dataRanOut = true;
    return {};
  }
  const std::size_t found = text.find(separator, pos);
  std::u16string field;
  if (found != std::u16string::npos) {
    field = text.substr(pos, found - pos);
    pos = found + 1;
  } else {
    field = text.substr(pos);
    pos = text.size() + 1;
  }
  return field;
}

}  // namespace qel
