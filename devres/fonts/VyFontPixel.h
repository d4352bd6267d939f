#pragma once
// The pixel part of a Vy font file: the strike of all glyphs side by side and its
// tables (positions, kerning, cell widths and the two word tables).
#include <cstdint>
#include <memory>
#include <vector>

#include "devres/fonts/GofFont.h"
#include "devres/fonts/VyFontHeader.h"
#include "devres/fonts/VyFontTables.h"
#include "foundation/ProgressControl.h"

// The positions a Vy font holds: 0 to 767 and the box glyph at 768.
inline constexpr std::uint16_t kVyBoxPosition = 768;

class CVyFontPixel : public CGofFontBase {
 public:
  CVyFontPixel();

  // The strike, then the position, kerning and cell-width tables.
  void Dump(qel::CBasicIO& io) const override;
  void Write(qel::CBasicIO& io) const override;
  std::uint32_t GetSize() const override;

  virtual void Clear();
  // Lays out the glyphs of positions 0 to 768 in ascending order: each glyph's bits go into
  // the strike and its position, kerning and cell width into the tables. False without
  // metrics or map, or when the strike cannot be had. Table faults throw
  // CVyFontconverterException (a strike wider than 32767 columns, word values out of range).
  virtual bool Build(const TextMetrics* metrics, const CGofFont::CharacterMap* map, qel::CProgressControl* progress);
  // The strike and the three byte and position tables of a file image. False when a part the
  // header announces does not lie within the image or holds a value out of bounds.
  virtual bool Read(const std::uint8_t* image, std::uint32_t length, const CVyFontHeader& header);
  // The word kerning and word cell-width tables at offset of a file image (flag 0x1000).
  virtual bool ReadWordTables(const std::uint8_t* image, std::uint32_t length, std::uint32_t offset,
                              const CVyFontHeader& header);
  virtual std::uint32_t GetWordTablesSize() const;
  virtual void DumpWordTables(qel::CBasicIO& io) const;
  virtual void WriteWordTables(qel::CBasicIO& io) const;
  virtual std::uint32_t GetBitmapSize() const { return GetRowBytes() * m_rows; }
  virtual std::uint32_t GetPositionTableSize() const { return m_positions.GetByteSize(); }
  virtual std::uint32_t GetKerningTableSize() const { return m_kerning.GetCount(); }
  virtual std::uint32_t GetMaxWidth() const { return m_widest; }
  // Bytes of a strike row: the columns in use, padded to 16 bits.
  virtual std::uint32_t GetRowBytes() const;
  // Room for n more columns. The strike's rows grow at least to twice their length when they
  // must grow, so that a font of many glyphs is not copied once per glyph. False without memory.
  virtual bool ReserveColumns(std::uint32_t n);
  // The widest glyph with bits of positions 0 to 768.
  virtual std::uint32_t MeasureGlyphs(const CGofFont::CharacterMap& map) const;

  std::uint32_t GetRows() const { return m_rows; }
  std::uint32_t GetColumns() const { return m_columns; }
  // Strike row r, GetRowBytes() bytes of it in use; null outside the strike.
  const std::uint8_t* GetStrikeRow(std::uint32_t r) const;
  const CVyFontPositionTable& GetPositions() const { return m_positions; }
  const CVyFontPixelSubTables& GetKerning() const { return m_kerning; }
  const CVyFontPixelSubTables& GetCellWidths() const { return m_cellWidths; }
  const CVyFontPositionTable& GetWordKerning() const { return m_wordKerning; }
  const CVyFontPositionTable& GetWordCellWidths() const { return m_wordCellWidths; }

 private:
  std::uint32_t m_rows = 0;
  std::uint32_t m_widest = 0;
  std::uint32_t m_columns = 0;
  std::uint32_t m_ascent = 0;
  std::vector<std::uint8_t> m_strike;  // m_rows rows of m_stride bytes
  std::uint32_t m_stride = 0;          // allocated bytes of a row; GetRowBytes() in use
  std::uint32_t m_fileRowBytes = 0;    // the row bytes of a font read from a file, else 0
  CVyFontPositionTable m_positions;
  CVyFontPixelSubTables m_kerning;
  CVyFontPixelSubTables m_cellWidths;
  CVyFontPositionTable m_wordKerning;
  CVyFontPositionTable m_wordCellWidths;
};
