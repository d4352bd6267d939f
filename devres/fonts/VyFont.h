#pragma once
// The device font of the Vy family as an object: converted from a TrueType font
// through a correlation table, loaded from Vy font files and images, written as a Vy font
// file, as C-array text and as VyNet commands.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devres/fonts/CorrelationTable.h"
#include "devres/fonts/GofFont.h"
#include "devres/fonts/VyFontHeader.h"
#include "devres/fonts/VyFontPixel.h"
#include "devres/fonts/VyFontVectors.h"
#include "devres/fonts/VyFontVyNet.h"
#include "foundation/ProgressControl.h"

// `FontPageBits`: the pages of a conversion besides positions 32 to 127.
inline constexpr std::uint32_t kFontPage0 = 0x01;  // positions 128 to 255
inline constexpr std::uint32_t kFontPage1 = 0x04;  // 256 to 383
inline constexpr std::uint32_t kFontPage2 = 0x02;  // 384 to 511
inline constexpr std::uint32_t kFontPage3 = 0x08;  // 512 to 639
inline constexpr std::uint32_t kFontPage4 = 0x10;  // 640 to 767

// Vector modes of a conversion.
inline constexpr int kVectorsNone = 0;
inline constexpr int kVectorsAlways = 1;  // any other value: when a glyph has more records than the threshold

// The 15 words of a font's character-generator record for VyNet.
using VyZgrRecord = std::array<std::uint16_t, 15>;

class CVyFont : public CGofFont {
 public:
  CVyFont() = default;
  ~CVyFont() override;

  // C-array text: the file's bytes as a comma-separated list with comments, to be placed
  // inside an array initialiser. True when the file was written.
  bool WriteSource(const std::u16string& path) override;
  // The device font file. True when the file was written (a failed write is reported).
  bool WriteBinary(const std::u16string& path) override;
  void SetName(const std::u16string& name) override;
  // Font numbers 60 to 78; the header's $10 becomes (n - 59) x 1024 + ascent.
  void SetFontNumber(int number) override;
  void RemoveAllCharacters() override;

  // A Vy font file image. False for a Tza font, an image of 75 bytes or less, or one too short
  // for a part its header announces or holding a value out of bounds; nothing is shown. The
  // glyph map is not changed.
  virtual bool LoadFromBuffer(const std::uint8_t* image, std::uint32_t length);
  // The whole file through LoadFromBuffer; file errors are shown.
  virtual bool ReadFile(const std::u16string& path);
  // Converts the TrueType font of CreateGdiFont: every position from 32 (33 in compatibility
  // mode) to the end of the highest selected page gets a glyph, rendered when the position is
  // selected, the table has a character for it and it lies in first..last, else empty; then
  // the box at 768. 0, or the CVyFontconverterException code of the fault (shown to the user).
  virtual std::uint32_t ConvertFromTrueType(const CCorrelationTable* table, bool compatibility,
                                            std::uint16_t firstCode, std::uint16_t lastCode,
                                            std::uint32_t pageBits, qel::CRangeProgressControl* progress);
  // Hands the font to the exchange layer's command list: writer mode 1 for a Vy device (type
  // 2 or 6) of transfer kind 3, else mode 2. False without a list or device.
  virtual bool ExportVyNet(CVyFontCommandList* commands, const VyNetTarget* device, qel::CProgressControl* progress);
  virtual bool ImportVyNet(CVyFontCommandList* commands, qel::CProgressControl* progress);
  // Sets or clears the vector flag: mode 0 clears, 1 sets, any other sets it when a glyph has
  // more records than the threshold. Vector positions beyond 16 bits get 32-bit entries.
  virtual void ApplyVectorMode(int mode, int threshold);
  virtual void SetTableOptions(bool longVectorPositions, bool wordTables);
  virtual void SetVectorMode(int mode, int threshold);
  virtual std::uint32_t GetFileSize() const;
  virtual std::int16_t GetFontNumber() const;
  virtual std::uint32_t GetMaxVectorCount() const;
  virtual int GetFontIndex() const;
  virtual int GetAscent() const;
  virtual int GetFirstCode() const;
  virtual std::uint16_t GetFlags() const;
  virtual void MakeZgrRecord(VyZgrRecord* record) const;
  // The file image into buffer (capacity bytes), or only its size without a buffer. 0 without
  // parts, or when the vector positions do not fit the entries the flags choose.
  virtual std::uint32_t Serialize(std::uint8_t* buffer, std::uint32_t capacity) const;
  virtual std::u16string GetHeaderName() const;
  virtual bool CreateParts();
  virtual void CompleteHeader(std::uint16_t firstPosition, std::uint16_t endPosition, bool compatibility);
  virtual bool IsPositionSelected(std::uint32_t position, std::uint32_t pageBits) const;
  virtual std::uint32_t GetLastPosition(std::uint32_t pageBits) const;

  // The file image as Serialize makes it; empty without parts.
  std::vector<std::uint8_t> GetImage() const;
  const CVyFontHeader* GetHeader() const { return m_header.get(); }
  const CVyFontPixel* GetPixel() const { return m_pixel.get(); }
  const CVyFontVectors* GetVectors() const { return m_vectors.get(); }
  int GetFontNumberSetting() const { return m_fontNumber; }

 private:
  bool HasParts() const { return m_header && m_pixel && m_vectors; }
  void DumpText(qel::CBasicIO& io) const;
  void DeleteParts();

  std::unique_ptr<CVyFontHeader> m_header;
  std::unique_ptr<CVyFontPixel> m_pixel;
  std::unique_ptr<CVyFontVectors> m_vectors;
  // The glyphs of the conversion before, with their map entries, taken up again by the next
  // one so that converting anew does not fetch memory for each glyph.
  std::vector<CharacterMap::node_type> m_spareGlyphs;
  bool m_longVectorPositions = false;
  bool m_wordTables = false;
  int m_vectorMode = 0;
  int m_vectorThreshold = 0;
};
