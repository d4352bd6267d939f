#pragma once
// Arabic letter shaping of right-to-left device text: the forms a letter of the device's
// Arabic code page takes between its neighbours, and the marks drawn over their letter.
#include <cstdint>

// The codes of a letter's final, medial and initial forms (0: the letter has none). A
// form's glyph lies 128 places after its code, in the block of presentation forms that
// follows a font's 256 character codes.
struct GrArabicForms {
  std::uint8_t final, medial, initial;
};
inline constexpr std::uint16_t kGrFormGlyphOffset = 128;

// The forms of a device code; all 0 below 0xC1 and for codes that do not join.
GrArabicForms GrArabicFormsOf(std::uint8_t code);

// Marks (character indexes 0xF0-0xF7) sit over the letter before them.
inline bool GrArabicMark(std::uint32_t index) { return index >= 0xF0 && index <= 0xF7; }

// The glyph index of code between the letter before it and the letter after it in reading
// order (0 when there is none): the medial form when it joins both, the final form when it
// joins only the one before, the initial form when it joins only the one after; 0 when it
// joins neither and keeps its own glyph.
std::uint16_t GrArabicShape(std::uint8_t before, std::uint8_t code, std::uint8_t after);
