#pragma once
// The parts of a Tza font file: the 48-byte header with the mark "Tovk", the
// directory of the two tables, the offset table (format 1: code and offset per glyph) and the
// glyph records with their bits. All numbers big-endian.
#include <cstdint>
#include <memory>
#include <vector>

#include "devres/fonts/GofFontHeader.h"
#include "devres/fonts/TrueTypeDc.h"

inline constexpr std::uint32_t kTzaFontHeaderSize = 48;
inline constexpr std::uint16_t kTzaFlags = 0x0002;  // 16-bit character codes

// Header fields by their byte offset.
enum TzaHeaderField : std::uint32_t {
  kTzaFirstCode = 0x14, kTzaLastCode = 0x16, kTzaAscent = 0x18, kTzaDescent = 0x1A,
  kTzaHeight = 0x1C, kTzaWidth = 0x1E,
};

class CTzaFontHeader : public CGofFontHeader {
 public:
  void Dump(qel::CBasicIO& io) const override;
  void Write(qel::CBasicIO& io) const override;
  std::uint32_t GetSize() const override { return kTzaFontHeaderSize; }
  // Zeroes the header; with metrics: name, flags 2, ascent, descent, height and the mark.
  virtual void Create(const std::u16string& name, const TextMetrics* metrics);
  // The first 48 bytes of an image; the caller has checked the length.
  virtual bool Read(const std::uint8_t* image);

  std::uint16_t Word(TzaHeaderField field) const { return m_words[(field - kTzaFirstCode) / 2]; }
  void SetWord(TzaHeaderField field, std::uint16_t value) { m_words[(field - kTzaFirstCode) / 2] = value; }
  std::uint32_t GetMark() const { return m_mark; }
  // The font's own id: the number word is the id times 1024 plus the ascent, or the id alone.
  std::int32_t GetFontId() const {
    const bool withAscent = (m_number >> 10) != 0 && (m_number & 0x3FF) == Word(kTzaAscent);
    return withAscent ? m_number >> 10 : m_number;
  }

 private:
  std::uint16_t m_words[6] = {};  // $14 to $1E
  std::uint32_t m_mark = 0;       // $20
  std::uint32_t m_check = 0;      // $24
  std::uint16_t m_reserved[4] = {};
};

struct TzaDirectoryEntry {
  std::uint32_t index = 0;   // 1-based
  std::uint32_t offset = 0;  // from the start of the directory
  std::uint32_t size = 0;
  std::uint32_t check = 0;
};

class CTzaFontDirectory : public CGofFontBase {
 public:
  void Dump(qel::CBasicIO& io) const override;
  void Write(qel::CBasicIO& io) const override;
  std::uint32_t GetSize() const override { return 4 + 16 * static_cast<std::uint32_t>(m_entries.size()); }
  virtual void Clear() { m_entries.clear(); }
  // Appends an entry for a part of size bytes; the entries before it move 16 bytes on.
  virtual void AddEntry(std::uint32_t size);
  virtual const TzaDirectoryEntry* FindEntry(std::uint32_t index) const;
  const std::vector<TzaDirectoryEntry>& GetEntries() const { return m_entries; }

 private:
  std::vector<TzaDirectoryEntry> m_entries;
};

// One glyph of the font (`TzaGlyphRecord`).
struct TzaGlyphRecord {
  static constexpr std::uint32_t kHeaderBytes = 18;
  std::uint16_t flags = 0;
  std::uint16_t code = 0;
  std::uint16_t width = 0;
  std::uint16_t rows = 0;
  std::int16_t bearingX = 0;
  std::int16_t bearingY = 0;  // the top above the baseline
  std::int16_t advance = 0;
  std::uint16_t pitch = 0;    // bytes per row
  std::uint16_t size = 0;     // bytes of bits
  std::vector<std::uint8_t> bits;
  std::uint32_t GetRecordSize() const { return kHeaderBytes + size; }
};

struct TzaOffsetEntry {
  std::uint16_t code = 0;
  std::uint32_t offset = 0;      // from the start of the glyph table
  std::uint32_t recordSize = 0;  // not written
};

class CTzaOffsetTable : public CGofFontBase {
 public:
  void Dump(qel::CBasicIO& io) const override;
  void Write(qel::CBasicIO& io) const override;
  std::uint32_t GetSize() const override { return 16 + 6 * static_cast<std::uint32_t>(m_entries.size()); }
  virtual void Clear();
  // The record's entry behind the earlier ones (records come in ascending code order).
  virtual void AddGlyph(const TzaGlyphRecord& record);
  virtual const TzaOffsetEntry* FindCode(std::uint16_t code) const;
  std::uint32_t GetLowCode() const { return m_low; }
  std::uint32_t GetHighCode() const { return m_high; }
  const std::vector<TzaOffsetEntry>& GetEntries() const { return m_entries; }

 private:
  std::uint32_t m_format = 1;
  std::uint32_t m_low = 0;
  std::uint32_t m_high = 0;
  std::vector<TzaOffsetEntry> m_entries;
};

class CTzaGlyphTable : public CGofFontBase {
 public:
  void Dump(qel::CBasicIO& io) const override;
  void Write(qel::CBasicIO& io) const override;
  std::uint32_t GetSize() const override { return m_size; }
  virtual void Clear() {
    m_records.clear();
    m_size = 0;
  }
  // Takes the record; the number of records.
  virtual std::uint32_t AddGlyph(std::unique_ptr<TzaGlyphRecord> record);
  const std::vector<std::unique_ptr<TzaGlyphRecord>>& GetRecords() const { return m_records; }

 private:
  std::vector<std::unique_ptr<TzaGlyphRecord>> m_records;
  std::uint32_t m_size = 0;
};
