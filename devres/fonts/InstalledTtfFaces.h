#pragma once
// The installed TrueType and OpenType font families, reported the way the Windows family
// enumeration reports them: one entry per family face and character set it supports.
// fontconfig says which font files are installed; FreeType reads from each file what GDI
// reads: the legacy family name (name id 1), the weight and italic flag and the code-page
// bits of the OS/2 table, from which the character sets follow.
#include <cstdint>
#include <string>
#include <vector>

namespace qel {

struct InstalledTtfFace {
  std::u16string faceName;  // at most 31 units, as a LOGFONT holds it
  std::int32_t weight = 400;
  std::uint8_t italic = 0;
  std::uint8_t charSet = 0;  // ANSI_CHARSET 0, SYMBOL_CHARSET 2, RUSSIAN_CHARSET 204, ...
};

// Replaces out with the installed faces: sorted by face name, then by character set in the
// order of the code-page bits. Files that FreeType cannot open are left out. False (out
// empty, error set) only when fontconfig cannot give its font list.
bool ListInstalledTtfFaces(std::vector<InstalledTtfFace>& out, std::string& error);

}  // namespace qel
