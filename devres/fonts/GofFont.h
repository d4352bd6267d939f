#pragma once
// The common base of the device fonts: the glyphs by `DevicePosition`, the context in which
// TrueType glyphs are rendered with its font and metrics, the common start of every device
// font file and the box glyph that stands for characters a font lacks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "devres/fonts/CharacterInfo.h"
#include "devres/fonts/TrueTypeDc.h"

class CGofFont {
 public:
  static constexpr std::size_t kMapBuckets = 10009;
  static constexpr std::size_t kHeaderStart = 18;  // name (16 bytes) and font number word
  static constexpr std::uint16_t kZeroPosition = 48;  // the digit 0, model of the box

  using CharacterMap = std::unordered_map<std::uint16_t, std::unique_ptr<CCharacterInfo>>;

  CGofFont();
  virtual ~CGofFont();
  CGofFont(const CGofFont&) = delete;
  CGofFont& operator=(const CGofFont&) = delete;

  virtual bool WriteSource(const std::u16string& path) = 0;
  virtual bool WriteBinary(const std::u16string& path) = 0;
  // Selects the rendering font: the face of font at size tenths of a point and the given
  // resolution. False when the face is not installed; the text metrics are then zero and
  // every glyph fails to render.
  virtual bool CreateGdiFont(const LogicalFont& font, int size, int dotsPerMetre);
  virtual void SetName(const std::u16string& name) { m_name = name; }
  virtual void SetFontNumber(int number) { m_fontNumber = number; }
  // A font name from a device font file's path: mode 0 the file title without its last two
  // characters, mode 1 the title unless it begins with "g", "k" or "o", else the title.
  virtual std::u16string ParseDeviceFontName(short mode, const std::u16string& path);
  // Appends the file's name bytes (up to the padding) to name and gives its font number
  // word. False, with both left alone, when the file cannot be read or is too short.
  virtual bool ReadFileHeader(const std::u16string& path, std::u16string& name, std::uint16_t& number);
  // Stores the glyph under its position, deleting the one there. Null is ignored.
  virtual void SetCharacter(std::unique_ptr<CCharacterInfo> glyph);
  // A framed box of the digit 0's size under code; nothing without a digit 0.
  virtual void AddBoxCharacter(std::uint16_t code);
  virtual void RemoveAllCharacters();

  const std::u16string& GetName() const { return m_name; }
  int GetFontSize() const { return m_size; }
  int GetResolution() const { return m_resolution; }
  const CCharacterInfo* GetCharacter(std::uint16_t position) const;
  const CharacterMap& GetCharacters() const { return m_characters; }
  // The glyphs of positions 0 to last in order, null where a position has none: one walk
  // over the map in place of a look-up for each position.
  static std::vector<const CCharacterInfo*> InPositionOrder(const CharacterMap& map, std::uint32_t last);
  const TextMetrics& GetTextMetrics() const { return m_textMetrics; }
  const CTrueTypeDc& GetDc() const { return m_dc; }
  // The logical font last asked for, with its height in pixels.
  const LogicalFont& GetLogicalFont() const { return m_logicalFont; }

 protected:
  // Renders a glyph with the selected font. A character the font cannot give leaves the glyph
  // empty; while reportErrors is set the user is asked (message 1280) whether to hear of
  // further ones, and "No" clears it. A glyph whose runs do not fit throws
  // CVyFontconverterException (FontConvErrVector) to the caller.
  void RenderGlyph(CCharacterInfo& glyph, int& reportErrors);

  CharacterMap m_characters;
  std::u16string m_name;
  int m_size = 0;
  int m_resolution = 8000;
  int m_fontNumber = 0;
  CTrueTypeDc m_dc;
  std::unique_ptr<CTrueTypeFont> m_gdiFont;
  TextMetrics m_textMetrics;
  LogicalFont m_logicalFont;
};
