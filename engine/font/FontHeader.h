#pragma once
// The header of a pixel font file: 76 bytes, every number most significant byte first. The
// engine reads it field by field into this record in machine order.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"

inline constexpr std::size_t kFontHeaderBytes = 76;
inline constexpr std::size_t kFontNameBytes = 16;

struct GofFontHeader {
  char name[kFontNameBytes];  // zero-padded
  std::uint16_t number;
  std::uint16_t flags;       // kFontFlag...
  std::uint16_t first;       // code of the first character
  std::uint16_t last;        // code of the last character
  std::uint16_t widest;      // widest character in dots
  std::uint16_t cellWidth;   // largest cell: the advance of monospaced output
  std::uint16_t cellHeight;
  std::uint16_t top;         // top of the cell above the base line
  std::uint16_t ascent;      // above the base line: the nominal size
  std::uint16_t half;        // x-height
  std::uint16_t descent;
  std::uint16_t bottom;      // bottom of the cell below the base line
  std::uint16_t bitsAbove;   // bits stored above the base line
  std::uint16_t style;
  std::uint16_t italicLeft, italicRight;
  std::uint16_t bold;        // extra dots of a bold character; 0 counts as 1
  std::uint16_t underline;   // underline thickness
  std::uint16_t lightMask, italicMask;
  std::uint16_t rows;        // rows of the glyph bitmap
  std::uint16_t rowBytes;    // bytes of one bitmap row: all characters side by side
  std::uint32_t pixelOffset;    // 0: none
  std::uint32_t posOffset;      // the bit column of every character and the spare cell
  std::uint32_t kerningOffset;  // a byte per character, 0: none
  std::uint32_t cellOffset;     // a byte per character, 0: none
};

// The header at the start of data; 6355 when size is shorter than a header.
GofError FontReadHeader(const void* data, std::size_t size, GofFontHeader* header);
