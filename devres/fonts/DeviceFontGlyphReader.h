#pragma once
// The device font glyph reader: plain functions that take one glyph out of an
// existing Vy font file and hand it over in the glyph table, one record per UCS-2 code. Every
// offset and size is checked against the file before anything is read through it.
//
// The reader traces what it reads, as the device's tool did on its console; the trace goes
// to the stream set with GlyphReaderSetTrace and is off until one is set, so that a program's
// own standard output stays clean.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace glyphreader {

// One glyph handed over (`FontGlyphRecord`).
struct FontGlyphRecord {
  std::uint32_t reserved = 0;
  std::uint32_t code = 0;
  std::uint32_t width = 0;
  std::uint32_t rows = 0;
  std::uint32_t kerning = 0;
  std::uint32_t ascent = 0;     // the font's top-to-base word ($1E)
  std::uint32_t cellWidth = 0;  // advance, the spacing of one column included
  std::uint32_t rowBytes = 0;   // ((width + 15) >> 4) x 2
  std::uint32_t size = 0;       // rows x row bytes
  std::unique_ptr<std::uint8_t[]> bits;  // owned until the glyph takes it over
};

// The state of one read of a font file.
struct FontReaderState {
  char path[260] = {};
  std::vector<std::uint8_t> image;
  std::uint16_t firstCode = 0, lastCode = 0;
  std::uint16_t rows = 0;
  std::uint16_t ascent = 0;  // $1E
  std::uint16_t descent = 0;
  std::uint32_t strikeAt = 0, positionsAt = 0, kerningAt = 0, cellsAt = 0;
};

// Where one glyph lies in the strike.
struct FontGlyphLocation {
  std::uint16_t rows = 0;
  std::uint16_t start = 0, end = 0, width = 0;
  std::uint8_t kerning = 0, cell = 0;
  std::uint16_t rowBytes = 0;  // of the strike ($3A)
};

// The record of a code; it lives for the whole run.
FontGlyphRecord& FontGlyphTableRecord(std::uint16_t code);
// Empties the record of a code (its bits freed).
void FontGlyphTableClear(std::uint16_t code);

// Loads the file at path (bytes), copies the glyph at the position into the record of the
// code. 0 on success, 1 on any failure (the record is then left alone).
int do_hlv_Font(const char* path, std::uint16_t position, std::uint16_t code);
// Loads the file and its header words; 1 when it cannot be read or is no Vy font whose
// tables lie within it.
int FontRead(FontReaderState& state, const char* path);
// Locates the glyph at a position; 1 outside the font's codes, for an empty glyph, or when
// its columns leave the strike.
int FontChrGet(FontReaderState& state, std::uint16_t position, FontGlyphLocation& location);
int FontChrCopy(FontReaderState& state, std::uint16_t position, std::uint16_t code);

// The trace stream (null: no trace).
void GlyphReaderSetTrace(std::FILE* stream);

}  // namespace glyphreader
