#pragma once
// The device font of the Tza families: a font indexed by UCS-2 code with one
// small bitmap per glyph, built from a correlation table of UCS-2 codes (Thai, Hangul,
// GB2312), each glyph rendered from the TrueType font or taken from a Vy font file, and
// written as a device font file or as a C array.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devres/fonts/CorrelationTable.h"
#include "devres/fonts/GofFont.h"
#include "devres/fonts/TzaFontParts.h"
#include "foundation/ProgressControl.h"

// The box glyph of a Tza font, which stands for the characters it lacks.
inline constexpr std::uint16_t kTzaBoxCode = 0xE023;

class CTzaFont : public CGofFont {
 public:
  CTzaFont() = default;
  ~CTzaFont() override;

  // The C array "g_Font_<name>fnt" (the name made a valid identifier) of the file's bytes,
  // for the device's own build. True when the file was written.
  bool WriteSource(const std::u16string& path) override;
  // True when the file was written (a failed write is reported).
  bool WriteBinary(const std::u16string& path) override;
  void RemoveAllCharacters() override;

  // Builds the whole font from the table's rows in ascending order, then the box at 0xE023.
  // CreateGdiFont and SetName come first. False without a table or parts. A glyph taken from
  // a Vy font file that cannot be read throws CVyFontconverterException to the caller.
  virtual bool BuildFromCharacters(const CCorrelationTable* table, qel::CRangeProgressControl* progress);
  // The name (the low 8 bits of each of its first 16 characters, a zero after a shorter one,
  // the bytes after that kept) and the font number word: id x 1024 + ascent, or id itself
  // when raw.
  virtual void SetNameAndId(const std::u16string& name, int id, bool raw);
  virtual bool CreateParts();
  virtual void LayoutTables();
  // The file image into buffer (capacity bytes), or its size without a buffer; 0 without parts.
  virtual std::uint32_t Serialize(std::uint8_t* buffer, std::uint32_t capacity) const;
  virtual std::uint32_t GetFileSize() const;

  struct RunningMetrics {
    std::int32_t width = 0, rows = 0, top = 0, bottom = 0;
  };
  // Widens the running largest width, rows, top and smallest bottom by a record.
  virtual void UpdateMetrics(const TzaGlyphRecord& record, RunningMetrics& metrics) const;

  std::vector<std::uint8_t> GetImage() const;
  const CTzaFontHeader* GetHeader() const { return m_header.get(); }
  const CTzaFontDirectory* GetDirectory() const { return m_directory.get(); }
  const CTzaOffsetTable* GetOffsetTable() const { return m_offsets.get(); }
  const CTzaGlyphTable* GetGlyphTable() const { return m_glyphs.get(); }

 private:
  bool HasParts() const { return m_header && m_directory && m_offsets && m_glyphs; }
  void DumpText(qel::CBasicIO& io) const;
  // The record of a glyph: its metrics and its rows at the pitch of its width.
  std::unique_ptr<TzaGlyphRecord> MakeRecord(std::uint16_t code, const CCharacterInfo& glyph) const;

  std::unique_ptr<CTzaFontHeader> m_header;
  std::unique_ptr<CTzaFontDirectory> m_directory;
  std::unique_ptr<CTzaOffsetTable> m_offsets;
  std::unique_ptr<CTzaGlyphTable> m_glyphs;
};
