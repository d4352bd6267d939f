#pragma once
// The 76-byte header of a Vy font file, held as host numbers and written
// big-endian, field by field.
#include <array>
#include <cstddef>
#include <cstdint>

#include "devres/fonts/GofFontHeader.h"
#include "devres/fonts/TrueTypeDc.h"

inline constexpr std::uint32_t kVyFontHeaderSize = 76;

// `VyFontFlags`, the word at $12.
inline constexpr std::uint16_t kVyFlagVectorFont = 0x0001;  // clear: pixel font
inline constexpr std::uint16_t kVyFlagWideCodes = 0x0002;   // the 16-bit (Tza) format
inline constexpr std::uint16_t kVyFlagLongVectorPositions = 0x0080;
inline constexpr std::uint16_t kVyFlagVectors = 0x0100;
inline constexpr std::uint16_t kVyFlagWordTables = 0x1000;

// The header fields by their byte offset.
enum VyHeaderField : std::uint32_t {
  kVyNumber = 0x10, kVyFlags = 0x12, kVyFirstCode = 0x14, kVyLastCode = 0x16, kVyWidest = 0x18,
  kVyWidestCell = 0x1A, kVyCellHeight = 0x1C, kVyTopToBase = 0x1E, kVyAscent = 0x20,
  kVyHalfToBase = 0x22, kVyDescent = 0x24, kVyBottomToBase = 0x26, kVyBitsAbove = 0x28,
  kVyStyle = 0x2A, kVyItalicLeft = 0x2C, kVyItalicRight = 0x2E, kVyBold = 0x30,
  kVyUnderline = 0x32, kVyLightMask = 0x34, kVyItalicMask = 0x36, kVyRows = 0x38,
  kVyRowBytes = 0x3A,
  // double words
  kVyBitmapOffset = 0x3C, kVyPositionOffset = 0x40, kVyKerningOffset = 0x44, kVyCellOffset = 0x48,
};

class CVyFontHeader : public CGofFontHeader {
 public:
  void Dump(qel::CBasicIO& io) const override;
  void Write(qel::CBasicIO& io) const override;
  std::uint32_t GetSize() const override { return kVyFontHeaderSize; }
  // A fresh header for a conversion with the metrics of the rendering font; without metrics
  // only the 76 bytes become zero.
  virtual void Create(const std::u16string& name, const TextMetrics* metrics, bool longVectorPositions,
                      bool wordTables);
  // The first 76 bytes of a file image; the caller has checked the length.
  virtual bool Read(const std::uint8_t* image);

  // A word field ($10 to $3A) or a double-word field ($3C to $48) by its offset.
  std::uint16_t Word(VyHeaderField field) const;
  void SetWord(VyHeaderField field, std::uint16_t value);
  std::uint32_t Dword(VyHeaderField field) const;
  void SetDword(VyHeaderField field, std::uint32_t value);

  // Set by the compatibility mode of the conversion; not written to the file.
  std::uint16_t GetCompatibilityMark() const { return m_compatibility; }
  void SetCompatibilityMark(std::uint16_t mark) { m_compatibility = mark; }

  static constexpr std::size_t kWordCount = (kVyBitmapOffset - kVyFirstCode) / 2;  // $14..$3A

 private:
  std::array<std::uint16_t, kWordCount> m_words{};  // $14 to $3A
  std::array<std::uint32_t, 4> m_offsets{};         // $3C to $48
  std::uint16_t m_compatibility = 0;
};
