#pragma once
// CVyNetCommands: the ordered list of VyNet entries in which labels, fonts and logos travel to
// files, to the communication server and back, with the read cursor and the field parser
// through which the record readers walk it.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "exchange/vynet/VyNetFormat.h"

namespace qel {

class CProgressControl;

// One entry: the command line ("A!LV01|GD05|LX02"), its data line (the escaped parameters of
// the elements, "|"-separated) and a free text carried with it (empty when read from a file).
struct TYVyNetCommand {
  std::u16string command;
  std::u16string data;
  std::u16string extra;
};

class CVyNetCommands {
 public:
  // Which text NextField reads.
  enum : int { kCommandText = 0, kDataText = 1 };

  explicit CVyNetCommands(VyNetCommandKind kind = kVyNetNoRecord);
  CVyNetCommands(const CVyNetCommands&) = delete;
  CVyNetCommands& operator=(const CVyNetCommands&) = delete;
  virtual ~CVyNetCommands() = default;

  // A complete copy: kind, current texts, parse positions, entries, and the cursor at the
  // copy of the entry the other's cursor stands at.
  virtual CVyNetCommands& Assign(const CVyNetCommands& other);
  // Copies of the other's entries at the end; the other's cursor ends at its end.
  virtual void Append(CVyNetCommands& other);
  // The new entry.
  virtual const TYVyNetCommand& Add(std::u16string_view command = {}, std::u16string_view data = {},
                                    std::u16string_view extra = {});
  // Copies the entry at the cursor into the outputs given and advances; false at the end.
  virtual bool Next(std::u16string* command, std::u16string* data = nullptr,
                    std::u16string* extra = nullptr);
  virtual int GetCount() const;
  virtual void RemoveAll();
  // Asks for the file through the save dialog (starting at the last one saved, remembered in
  // the registry) and writes the entries there; false when cancelled or WriteFile fails.
  virtual bool SaveAs(bool blankLine) const;
  // Entries as CR LF lines, each followed by a blank line when asked; the file is replaced
  // whole or left as it was. True when it was written and holds at least one entry.
  virtual bool WriteFile(const std::u16string& path, bool blankLine) const;
  // Appends the entries of a VyNet text file; a file that cannot be read is reported.
  virtual bool ReadFile(const std::u16string& path);
  // Cursor to the first entry, positions 0, current texts empty; false for an empty list.
  virtual bool Rewind();
  virtual void ResetCursor();
  // The next element of the current command with its parameters; false at the end of the
  // command, at a malformed element or when a parameter of a "D" element is missing.
  virtual bool ParseSubcommand(std::u16string& letters, std::uint8_t& code, std::u16string& param1,
                               std::u16string& param2, std::u16string& param3,
                               CProgressControl* progress = nullptr);
  // Makes the next record current, passing over entries that are no record.
  virtual bool NextCommand();
  // The kind of text; a record kind is also kept as the list's kind.
  virtual VyNetCommandKind GetCommandKind(std::u16string_view text);
  // The next field of the current command or data up to separator.
  virtual std::u16string NextField(int which, char16_t separator);
  // Of the current command's data: fields no element took, or an element asked for more
  // fields than there are.
  bool DataUnread() const { return m_dataPos < m_currentData.size(); }
  bool DataRanOut() const { return m_dataRanOut; }

  VyNetCommandKind GetKind() const { return m_kind; }
  const std::u16string& GetCurrentCommand() const { return m_currentCommand; }
  const std::u16string& GetCurrentData() const { return m_currentData; }

 private:
  using Entries = std::list<TYVyNetCommand>;

  std::size_t m_commandPos = 0;
  std::size_t m_dataPos = 0;
  bool m_dataRanOut = false;
  Entries m_entries;
  Entries::iterator m_cursor;  // m_entries.end(): none
  std::u16string m_currentCommand;
  std::u16string m_currentData;
  VyNetCommandKind m_kind;
};

}  // namespace qel
