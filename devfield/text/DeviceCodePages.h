#pragma once
// The built-in device character sets of the families (`FontType`) and the five code-page
// tables through which device codes travel to and from 8-bit files. The sets of the families
// that the engine draws are the engine's own code tables, so that a text the designer codes
// draws the same characters in the engine.
#include <cstdint>

#include "engine/GofError.h"

// A built-in device character set: 0 Qo platform, 1 Vy platform, 2 sparse, 3 `DeviceType`
// 256, 4 Ry.
using FontType = std::uint16_t;
// A page of 256 characters of a `FontType`.
using FontPage = std::int16_t;

// Results of the device code conversions; the engine reports the same two conditions.
inline constexpr std::uint16_t ErrNoCodeTable = kGofBadCodePage;   // no such set, page or table
inline constexpr std::uint16_t ErrNoMapping = kGofNotInCodePage;   // no counterpart for the character

inline constexpr FontType kFontTypeQo = 0;
inline constexpr FontType kFontTypeVy = 1;
inline constexpr FontType kFontTypeSparse = 2;
inline constexpr FontType kFontType256 = 3;
inline constexpr FontType kFontTypeRy = 4;

// Pages of 256 UTF-16 values indexed by the device code; 0 means the code has no character.
struct FontTypeTable {
  const std::uint16_t* const* pages;
  int pageCount;

  // The page's 256 entries, null for a page the set does not have.
  const std::uint16_t* Page(int page) const {
    return page >= 0 && page < pageCount ? pages[page] : nullptr;
  }
};

// The set of a `FontType`, null when there is none.
const FontTypeTable* FindFontTypeTable(FontType type);

// The engine's code table (0, 1 or 3) whose pages are the set's pages, page for page; -1 for
// a set the engine does not draw (2 and 3).
int EngineCodeTableOf(FontType type);

// Code-page table 1 to 5 (256 UTF-16 values, 0 = no character), null for any other number.
const std::uint16_t* FindCodePageTable(int number);
