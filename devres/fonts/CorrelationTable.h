#pragma once
// Correlation tables: which UCS-2 character a device font holds at which `DevicePosition`.
// The byte-coded Qo and Vy fonts have 769 positions (ASCII, then five font pages of 128);
// the Tza fonts are indexed by the UCS-2 code itself.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "devfield/text/DeviceCodePages.h"

// One character of a device font.
class CCorrelation {
 public:
  CCorrelation(std::uint16_t ucs2, std::u16string sourceFontFile)
      : ucs2(ucs2), devicePosition(ucs2), sourceFontFile(std::move(sourceFontFile)) {}
  virtual ~CCorrelation() = default;

  std::uint16_t ucs2;
  std::uint16_t devicePosition;
  FontPage fontPage = 0;
  FontType fontType = 0;
  std::uint16_t gb2312 = 0;    // GB2312 code of a Chinese row, 0 otherwise
  std::u16string description;  // its character name
  bool fromDeviceFont = false; // the Tza font takes this glyph from `sourceFontFile`
  std::u16string sourceFontFile;
};

class CCorrelationTable {
 public:
  CCorrelationTable(const CCorrelationTable&) = delete;
  CCorrelationTable& operator=(const CCorrelationTable&) = delete;
  virtual ~CCorrelationTable() = default;

  // Makes the rows of the table's character set; called once by the owner.
  virtual void Fill() = 0;
  // Deletes every row; the table then has no positions.
  virtual void RemoveAll();

  std::size_t GetSize() const { return m_rows.size(); }
  // The row at a position, null for an empty one or one beyond the end.
  const CCorrelation* GetAt(std::size_t position) const;

 protected:
  explicit CCorrelationTable(std::size_t positions) : m_rows(positions) {}
  // Stores the row at its device position, replacing a row there; the table grows as needed.
  void Store(std::unique_ptr<CCorrelation> row);

 private:
  std::vector<std::unique_ptr<CCorrelation>> m_rows;
};

// The byte-coded fonts of the Qo (`FontType` 0) and Vy (`FontType` 1) families.
class CHalvornCorrelationTable : public CCorrelationTable {
 public:
  static constexpr std::size_t kPositions = 769;  // 768 is the Vy font's box character
  static constexpr int kPageCount = 5;

  explicit CHalvornCorrelationTable(FontType fontType);
  void Fill() override;

  FontType GetFontType() const { return m_fontType; }
  // The `FontPage` of block k of 128 positions (positions 128 + 128 k to 255 + 128 k).
  FontPage GetFontPage(int k) const { return k >= 0 && k < kPageCount ? m_fontPages[k] : -1; }

 private:
  FontType m_fontType;
  FontPage m_fontPages[kPageCount] = {0, 1, 2, 3, 4};
};

// The Unicode fonts of the Tza and Fe2 families: one position for every UCS-2 code.
class CTzaCorrelationTable : public CCorrelationTable {
 public:
  static constexpr std::size_t kPositions = 65536;

  // Takes the row; digits, ',' and '.' come from the source font file. Null does nothing.
  void SetCorrelation(std::unique_ptr<CCorrelation> row);
  const std::u16string& GetSourceFontFile() const { return m_sourceFontFile; }
  // The Vy font file from which the rows made after this take the glyphs of their digits, ','
  // and '.'; empty: those glyphs are rendered too.
  void SetSourceFontFile(std::u16string path) { m_sourceFontFile = std::move(path); }

 protected:
  CTzaCorrelationTable() : CCorrelationTable(kPositions) {}
  // A row for every code of the inclusive ranges, then for every single code.
  struct Range {
    std::uint16_t first, last;
  };
  void FillCodes(std::initializer_list<Range> ranges, std::initializer_list<std::uint16_t> singles);

 private:
  std::u16string m_sourceFontFile;
};

class CThaiCorrelationTable : public CTzaCorrelationTable {
 public:
  void Fill() override;
};

class CHangulCorrelationTable : public CTzaCorrelationTable {
 public:
  void Fill() override;
};

class CGB2312CorrelationTable : public CTzaCorrelationTable {
 public:
  void Fill() override;
};
