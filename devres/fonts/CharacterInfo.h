#pragma once
// One glyph of a device font while the font is built: the character's metrics, its 1-bit
// black box and the rectangles (runs) from which the vector part of a Vy font is written.
#include <cstdint>
#include <memory>
#include <vector>

#include "devres/fonts/TrueTypeDc.h"

class CCorrelation;

// A rectangle of ink: adjacent columns whose ink starts at the same row with the same length.
// Each value lies in 0..255, as the Vy font stores each in one byte.
struct GlyphRun {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// A 2 × 2 transformation in 16.16 fixed point.
struct GlyphMatrix {
  std::int32_t m11 = 0, m12 = 0, m21 = 0, m22 = 0;
};

class CCharacterInfo {
 public:
  static constexpr std::uint16_t kPositionOfCode = 0xFFFF;

  // A device position of 0xFFFF stands for the code itself.
  explicit CCharacterInfo(std::uint16_t code, std::uint16_t position = kPositionOfCode);
  virtual ~CCharacterInfo();
  CCharacterInfo(const CCharacterInfo&) = delete;
  CCharacterInfo& operator=(const CCharacterInfo&) = delete;

  // Becomes a copy of source, with bits and runs of its own.
  virtual void Assign(const CCharacterInfo& source);
  // Metrics zero, no bits, no runs, errors reported; code, position and origin stay.
  virtual void Clear();
  // Becomes as new for code and position, keeping the memory of its bits and runs for the
  // glyph it now holds.
  void Reuse(std::uint16_t code, std::uint16_t position = kPositionOfCode);
  // Bits and metrics of the row's device position in the row's source font file (a Vy font
  // file), through the glyph reader; rows of 16 bits, no runs. False without a row; a file or
  // position that cannot be read throws CVyFontconverterException (FontConvErrGlyph, message
  // 148) and leaves the glyph as it was.
  virtual bool LoadFromFontFile(const CCorrelation* row);
  // Bits, metrics and runs of the code in the font selected into dc. True when rendered.
  // A character the font cannot render throws CVyFontconverterException (FontConvErrFailed)
  // when reportErrors is set, else leaves the glyph without bits and returns false.
  virtual bool RenderTrueType(const CTrueTypeDc& dc, int& reportErrors);
  // Appends a copy of every run, in order; returns how many.
  virtual int CopyRunsTo(std::vector<GlyphRun>& list) const;
  // ORs the bits into a strip of stripHeight rows (row stride stripSize / stripHeight) at
  // column x, the baseline descent rows above the strip's bottom. Pixels are only set.
  virtual void BlitInto(std::uint8_t* strip, int x, int stripHeight, int descent, std::uint32_t stripSize) const;
  virtual std::uint16_t GetPosition() const { return m_position; }
  virtual bool IsFromDeviceFont() const { return m_fromDeviceFont != 0; }
  virtual void SetFromDeviceFont(bool fromDeviceFont) { m_fromDeviceFont = fromDeviceFont ? 1 : 0; }

  virtual std::int32_t ToFixed(double value) const;
  // Rounds halves up.
  virtual std::int32_t FixedToInt(std::int32_t fixed) const;
  virtual std::int32_t Average(std::int32_t a, std::int32_t b) const;
  virtual GlyphMatrix RotationMatrix(double degrees) const;
  virtual GlyphMatrix ObliqueMatrix() const;
  virtual GlyphMatrix IdentityMatrix() const;
  // A monochrome bitmap over the caller's bits: rows of ((width + 31) / 32) × 4 bytes.
  struct MonoBitmap {
    std::uint8_t* bits = nullptr;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t rowBytes = 0;
  };
  virtual MonoBitmap CreateBitmap(std::uint8_t* bits, int width, int height) const;

  // Rebuilds the runs from the bits, column by column.
  virtual bool BuildRuns();
  // Adds a run of one column, widening the run that ends just left of it where one has the
  // same top row and height. Throws CVyFontconverterException (FontConvErrVector) when a new
  // run does not fit 0..255.
  virtual bool AddRun(int x, int y, int width, int height);

  std::uint16_t GetCode() const { return m_code; }
  const GlyphMetrics& GetMetrics() const { return m_metrics; }
  const std::uint8_t* GetBits() const { return m_bitsSize ? m_bits.get() : nullptr; }
  std::uint32_t GetBitsSize() const { return m_bitsSize; }
  // Bytes per row of the bits; 0 without bits.
  std::uint32_t GetRowStride() const;
  const std::vector<GlyphRun>& GetRuns() const { return m_runs; }
  int GetReportErrors() const { return m_reportErrors; }

  // Takes a black box made elsewhere (the box character): metrics and a zero-filled block of
  // size bytes. False, with no bits kept, when the block cannot be had.
  bool SetBlackBox(const GlyphMetrics& metrics, std::uint32_t size);
  std::uint8_t* GetMutableBits() { return m_bitsSize ? m_bits.get() : nullptr; }

 private:
  // No bits; the block stays for the next bits that fit it.
  void FreeBits();
  // BuildRuns for a glyph of up to 64 columns and 255 rows, row by row.
  bool BuildRunsByRows(std::uint32_t width, std::uint32_t height, std::uint32_t stride);
  // Widens into by width columns, or appends the run (x, y, width, height) when there is no
  // run to widen; throws CVyFontconverterException (FontConvErrVector) when a new run does
  // not fit 0..255.
  bool MergeRun(GlyphRun* into, int x, int y, int width, int height);
  // zeroed false: the caller fills every byte.
  bool AllocateBits(std::uint32_t size, bool zeroed = true);

  GlyphMetrics m_metrics;
  std::unique_ptr<std::uint8_t[]> m_bits;
  std::uint32_t m_bitsSize = 0;
  std::uint32_t m_bitsCapacity = 0;  // bytes of the block m_bits holds
  std::uint16_t m_code;
  std::uint16_t m_position;
  std::vector<GlyphRun> m_runs;
  int m_reportErrors = 1;
  int m_fromDeviceFont = 0;
};
