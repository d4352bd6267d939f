#pragma once
// The font registry: which font number stands for which font data. 100 entries filled from
// the front, looked up by number (first match wins). Pixel fonts are kept as their
// machine-order copy; Unicode fonts are read in place.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"
#include "engine/font/FontPixel.h"

inline constexpr int kFontRegistrySize = 100;
inline constexpr int kFontConvertedMax = 100;
inline constexpr std::uint16_t kFontFlagLoaded = 0x0001;  // set by every loader

struct FontEntry {
  std::uint16_t number;  // 0: free
  std::uint16_t flags;
  const void* data;      // the machine-order copy of a pixel font, or the Unicode font data
  std::size_t size;      // bytes of the Unicode font data
  const FontPixel* pixel;  // null for Unicode fonts
  bool unicode;
  char name[17];
};

// Registers font file data of size bytes. Number 0 takes the number of the data (bytes
// 16-17), flags 0 take its flags (18-19); the name comes from the name source (the data
// when none), 16 characters. 6301 when 100 fonts are registered, 6353 when the number is
// taken; 6303 or 6355 when the data are not a sound font. A pixel font is converted into a
// copy the registry owns; Unicode data must outlive the registration.
GofError FontRegister(std::uint16_t number, std::uint16_t flags, const char* nameSource,
                      const void* data, std::size_t size);
// Reads a file whole into a new engine block; 6358 when it cannot be opened or read.
GofError FontReadFile(const char* path, void** data, std::size_t* size);
// Reads and registers a font file with flags | 1. The registry frees its data when the
// engine stops; a file that is not registered is freed at once and its error returned.
GofError FontLoadFile(std::uint16_t number, std::uint16_t flags, const char* path);

const FontEntry* FontFind(std::uint16_t number);
int FontRegisteredCount();

// The converted copy of the FONT resource with this id (GrFontSelect's fallback), or null.
const FontPixel* FontFindConverted(std::uint16_t resourceId);

// Engine start: clears the registry and the glyph cache, makes the cache lock, then
// converts and registers every FONT resource under its own number with flags 1. 3356 when
// more than 100 are to be converted; a damaged resource is skipped and its error kept.
GofError FontLoadResources();
// Engine stop: frees the converted copies and the data of fonts loaded from files.
void FontFreeAll();
