#pragma once
// The rendering context in which device fonts draw TrueType glyphs: an installed font found
// by its face name (fontconfig), scaled to a pixel height and rasterised in black and white
// (FreeType). It answers what the font converter asks of a screen font: its text metrics
// and the 1-bit black box of one character with its origin and advance.
#include <cstdint>
#include <memory>
#include <string>

// What the converter asks for: a face, a height and a style.
struct LogicalFont {
  // < 0: character (em) height in pixels; > 0: cell height (ascent + descent) in pixels.
  std::int32_t height = 0;
  std::int32_t weight = 0;  // 0 any, 400 normal, 700 bold
  bool italic = false;
  std::u16string faceName;
};

// Metrics of the selected font in pixels; all zero without one.
struct TextMetrics {
  std::int32_t height = 0;  // ascent + descent
  std::int32_t ascent = 0;
  std::int32_t descent = 0;
  std::int32_t internalLeading = 0;  // height - em height
  std::int32_t externalLeading = 0;
  std::int32_t aveCharWidth = 0;
  std::int32_t maxCharWidth = 0;
  std::int32_t weight = 0;
  bool italic = false;
};

// The black box of one character: its size, where its top left pixel lies from the cell
// origin on the baseline (y upwards) and the pen advance.
struct GlyphMetrics {
  std::uint32_t blackBoxX = 0;
  std::uint32_t blackBoxY = 0;
  std::int32_t originX = 0;
  std::int32_t originY = 0;
  std::int16_t cellIncX = 0;
  std::int16_t cellIncY = 0;
};

// The result of a glyph request that failed.
inline constexpr std::uint32_t kGlyphError = 0xFFFFFFFF;

// An installed scalable font at one pixel size. Made only through Create.
class CTrueTypeFont {
 public:
  // The installed font whose family name equals the face name (ignoring case), with the
  // nearest weight and slant. Null when no such family is installed, the face cannot be
  // loaded or the height is 0; *error (when given) then says why.
  static std::unique_ptr<CTrueTypeFont> Create(const LogicalFont& font, std::string* error = nullptr);
  ~CTrueTypeFont();
  CTrueTypeFont(const CTrueTypeFont&) = delete;
  CTrueTypeFont& operator=(const CTrueTypeFont&) = delete;

  const std::string& GetFile() const { return m_file; }
  int GetFaceIndex() const { return m_faceIndex; }
  // The em height in pixels the font is scaled to.
  std::uint32_t GetPixelHeight() const { return m_pixelHeight; }
  const TextMetrics& GetTextMetrics() const { return m_metrics; }

  // The character in 1-bit form (rows from the top, padded to 32 bits, leftmost pixel in the
  // most significant bit, 1 = ink). Without a buffer: the size the bitmap needs, the metrics
  // filled. With one: the bitmap is written and its size returned, or kGlyphError when the
  // buffer is too small. kGlyphError also when the font has no glyph for the character: its
  // placeholder picture is not that character.
  std::uint32_t GetGlyphBitmap(char16_t code, GlyphMetrics* metrics, std::uint32_t size,
                               std::uint8_t* buffer) const;

  // The open FreeType face; defined in the source only. A font gives its face back when it
  // goes, for the next font of the same file.
  struct Impl;

 private:
  CTrueTypeFont() = default;
  std::unique_ptr<Impl> m_impl;
  std::string m_file;
  int m_faceIndex = 0;
  std::uint32_t m_pixelHeight = 0;
  TextMetrics m_metrics;
};

// A context into which one font at a time is selected; it borrows the font.
class CTrueTypeDc {
 public:
  // Returns the font selected before.
  const CTrueTypeFont* SelectFont(const CTrueTypeFont* font) {
    const CTrueTypeFont* previous = m_font;
    m_font = font;
    return previous;
  }
  const CTrueTypeFont* GetFont() const { return m_font; }

  // The selected font's metrics; false and zeros without one.
  bool GetTextMetrics(TextMetrics& metrics) const;
  // As CTrueTypeFont::GetGlyphBitmap; kGlyphError without a font.
  std::uint32_t GetGlyphBitmap(char16_t code, GlyphMetrics* metrics, std::uint32_t size,
                               std::uint8_t* buffer) const;

 private:
  const CTrueTypeFont* m_font = nullptr;
};
