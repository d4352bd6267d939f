#pragma once
// The vector part of a Vy font file (flag 0x100): each glyph as filled
// rectangles, located by a position table of 16- or 32-bit byte offsets.
#include <cstdint>
#include <vector>

#include "devres/fonts/GofFont.h"
#include "devres/fonts/VyFontHeader.h"
#include "devres/fonts/VyFontTables.h"
#include "foundation/ProgressControl.h"

// A filled rectangle of a glyph in its own pixels (x from the left, y from the top row).
struct VyVectorRecord {
  std::uint8_t x = 0, y = 0, width = 0, height = 0;
};

class CVyFontVectors : public CGofFontBase {
 public:
  CVyFontVectors();

  // The records alone.
  void Dump(qel::CBasicIO& io) const override;
  void Write(qel::CBasicIO& io) const override;
  // The part with 32-bit positions.
  std::uint32_t GetSize() const override { return GetSizeAs(true); }

  virtual void Clear();
  // The vector part of a file image at offset, where the pixel part ends. Nothing to read
  // without flag 0x100. The records run to the last position entry when word tables follow
  // (flag 0x1000), else to the end of the image (whole records; 1 to 3 bytes left over are
  // not a record). False when the part does not lie within the image.
  virtual bool Read(const std::uint8_t* image, std::uint32_t length, const CVyFontHeader& header,
                    std::uint32_t offset);
  virtual std::uint32_t GetSizeAs(bool wide) const;
  virtual void DumpAll(qel::CBasicIO& io, bool wide) const;
  virtual void WriteAll(qel::CBasicIO& io, bool wide) const;
  // Appends the rectangles of the glyphs of positions 0 to 769 in ascending order.
  // CVyFontconverterException passes to the caller.
  virtual bool Build(const CGofFont::CharacterMap* map, qel::CProgressControl* progress);
  virtual std::uint32_t GetMaxVectorCount() const { return m_maxCount; }

  const std::vector<VyVectorRecord>& GetRecords() const { return m_records; }
  const CVyFontVectorPositionTable& GetPositions() const { return m_positions; }
  // The position table fits 16-bit entries.
  bool FitsShortPositions() const { return m_positions.FitsShortEntries(); }

 private:
  std::vector<VyVectorRecord> m_records;
  CVyFontVectorPositionTable m_positions;
  std::uint32_t m_maxCount = 0;
};
