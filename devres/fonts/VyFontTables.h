#pragma once
// The tables of a Vy font file: byte tables (kerning, cell widths), 16-bit tables
// (glyph positions in the strike, the word tables) and the vector position table of 16- or
// 32-bit entries. Every entry is checked against the bounds the table was made with.
#include <cstdint>
#include <vector>

#include "devres/fonts/GofFontBase.h"

// A table of byte values.
class CVyFontPixelSubTables : public CGofFontBase {
 public:
  CVyFontPixelSubTables(std::int32_t lower, std::int32_t upper) : m_lower(lower), m_upper(upper) {}

  // One value a line.
  void Dump(qel::CBasicIO& io) const override;
  void Write(qel::CBasicIO& io) const override;
  // The number of entries (for a byte table its size in bytes).
  std::uint32_t GetSize() const override { return GetCount(); }
  virtual std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_entries.size()); }
  virtual void Clear() { m_entries.clear(); }
  // One entry per byte, each through the checked Add. Throws as Add does.
  virtual bool Read(const std::uint8_t* bytes, std::uint32_t length);
  // Appends a value inside the bounds. Outside them it appends 0 when forced, else throws
  // CVyFontconverterException (FontConvErrRange, message 1209 with the value in hex).
  virtual bool Add(std::int32_t value, bool force);

  std::int32_t GetLower() const { return m_lower; }
  std::int32_t GetUpper() const { return m_upper; }
  const std::vector<std::int32_t>& GetEntries() const { return m_entries; }
  std::int32_t GetAt(std::uint32_t index) const { return index < m_entries.size() ? m_entries[index] : 0; }
  // Room for count entries in all, so that adding them takes no new memory.
  void Reserve(std::uint32_t count) { m_entries.reserve(count); }

 protected:
  // The checked append of Add without force.
  void AddChecked(std::int32_t value);

  std::vector<std::int32_t> m_entries;
  std::int32_t m_lower;
  std::int32_t m_upper;
};

// A table of 16-bit values; a table whose lower bound is negative holds signed values.
class CVyFontPositionTable : public CVyFontPixelSubTables {
 public:
  using CVyFontPixelSubTables::CVyFontPixelSubTables;

  // One value a line.
  void Dump(qel::CBasicIO& io) const override;
  void Write(qel::CBasicIO& io) const override;
  // One entry per big-endian byte pair.
  bool Read(const std::uint8_t* bytes, std::uint32_t length) override;
  // Appends the last entry (0 for an empty table) + delta, checked as Add without force.
  virtual bool AddRelative(std::int32_t delta);
  virtual void RemoveLast();
  virtual std::uint32_t GetByteSize() const { return GetCount() * 2; }
  std::int32_t GetLast() const { return m_entries.empty() ? 0 : m_entries.back(); }
};

// The vector position table: byte offsets of each glyph's vector records.
class CVyFontVectorPositionTable : public CVyFontPositionTable {
 public:
  using CVyFontPositionTable::CVyFontPositionTable;

  void Dump(qel::CBasicIO& io) const override { DumpAs(io, true); }
  void Write(qel::CBasicIO& io) const override { WriteAs(io, true); }
  std::uint32_t GetSize() const override { return GetCount() * 4; }
  // 32-bit entries (four a line) when wide, else the 16-bit forms (their low 16 bits).
  virtual void DumpAs(qel::CBasicIO& io, bool wide) const;
  virtual void WriteAs(qel::CBasicIO& io, bool wide) const;
  virtual bool ReadAs(const std::uint8_t* bytes, std::uint32_t length, bool wide);
  // Every entry fits a 16-bit entry.
  bool FitsShortEntries() const { return GetLast() <= 0xFFFF; }
};
