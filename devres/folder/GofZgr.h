#pragma once
// The character-generator table of one combination: the records that a text field's font
// number selects (device font, size, spacing, scale, line spacing), kept as the file
// "gofzgr.bin" in the resource folder and handed to the engine as they stand in memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qel {

inline constexpr int kZgrRecordWords = 14;
inline constexpr std::size_t kZgrRecordBytes = 28;

// Word numbers of a record (1-based, as the table is described).
enum ZgrWord : int {
  kZgrSize = 1,
  kZgrFont = 2,
  kZgrPassed = 3,
  kZgrLetterSpacing = 4,  // after every character but the blank
  kZgrBlankSpacing = 5,
  kZgrSpacing = 6,        // after every character
  kZgrFlags = 7,          // bit 0 bold
  kZgrScaleNum = 10,
  kZgrScaleDen = 11,
  kZgrLineSpacing = 13,
  kZgrStyleFlags = 14,
};

// A record as its words, for tables written in code; words[0] is word 1.
struct TYZgrRecord {
  std::int16_t words[kZgrRecordWords];
};

// Reads and writes word n (1 to 14) of the 28 bytes of a record (little-endian words).
std::int16_t ZgrRecordWord(const std::uint8_t* record, int word);
void SetZgrRecordWord(std::uint8_t* record, int word, std::int16_t value);
// The 28 bytes of a record.
void ZgrRecordToBytes(const TYZgrRecord& record, std::uint8_t* bytes);

class CGofZgr {
 public:
  // With defaults, the table is a copy of their first count records; without, it is empty.
  CGofZgr(const TYZgrRecord* defaults, std::int16_t count, const std::u16string& folder);
  // Deletes "gofzgr.bin": a table's file lives no longer than the table.
  virtual ~CGofZgr();
  CGofZgr(const CGofZgr&) = delete;
  CGofZgr& operator=(const CGofZgr&) = delete;

  // Copies the 28 bytes over record number (1-based) and writes the file. Returns the font
  // number of the record replaced, 0 when nothing was replaced or that record had none.
  virtual int SetRecord(int number, const std::uint8_t* record);
  // The 28 bytes of record number (1-based), or null outside 1 to count.
  virtual std::uint8_t* GetRecord(int number);
  virtual std::int16_t GetRecordCount() const;
  // count × 28 bytes, little-endian words, as the engine takes them; null when empty.
  virtual const std::uint8_t* GetRecords() const;
  virtual std::u16string GetPath() const;
  // Replaces the file whole; false (and the user told) when it could not be written.
  virtual bool Write();
  // Writes the file and reads it back; a file that cannot be read whole changes nothing.
  virtual bool Reload();

 private:
  std::u16string m_path;
  std::int16_t m_count = 0;
  std::vector<std::uint8_t> m_records;  // m_count × 28 bytes
  bool m_written = false;               // the file at m_path is one this table wrote
};

}  // namespace qel
