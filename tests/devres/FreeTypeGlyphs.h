#pragma once
// FreeType itself as the judge of our glyphs: the file fontconfig's own fc-match picks for a
// face, and a character rendered by FreeType in black and white, as rows of '#' and '.'.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "devres/fonts/CharacterInfo.h"

namespace devrestest {

// A glyph's black box as rows of '#' and '.', to set beside FreeType's.
inline std::vector<std::string> GlyphRows(const CCharacterInfo& g) {
  std::vector<std::string> rows;
  const std::uint32_t stride = g.GetRowStride();
  for (std::uint32_t y = 0; stride && y < g.GetMetrics().blackBoxY; ++y) {
    std::string row;
    for (std::uint32_t x = 0; x < g.GetMetrics().blackBoxX; ++x)
      row += (g.GetBits()[y * stride + x / 8] & (0x80 >> (x % 8))) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// The font file fc-match chooses for a pattern ("DejaVu Sans:style=Book"); empty on failure.
inline std::string FcMatchFile(const std::string& pattern) {
  const std::string command = "fc-match -f '%{file}' '" + pattern + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[512];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

struct ReferenceGlyph {
  bool ok = false;
  std::vector<std::string> rows;  // the black box from the top
  int left = 0, top = 0, advance = 0;
  int Width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
};

// A character of a font file at an em height of `pixels`, hinted for black and white.
inline ReferenceGlyph RenderReference(const std::string& file, unsigned pixels, std::uint32_t code, int faceIndex = 0) {
  ReferenceGlyph g;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return g;
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), faceIndex, &face) == 0) {
    if (FT_Set_Pixel_Sizes(face, 0, pixels) == 0 && FT_Get_Char_Index(face, code) != 0 &&
        FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
      const FT_Bitmap& b = face->glyph->bitmap;
      for (unsigned y = 0; y < b.rows; ++y) {
        std::string row;
        for (unsigned x = 0; x < b.width; ++x)
          row += (b.buffer[y * b.pitch + x / 8] & (0x80 >> (x % 8))) ? '#' : '.';
        g.rows.push_back(row);
      }
      g.left = face->glyph->bitmap_left;
      g.top = face->glyph->bitmap_top;
      g.advance = static_cast<int>(face->glyph->advance.x >> 6);
      g.ok = true;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return g;
}

}  // namespace devrestest
