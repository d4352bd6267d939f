#pragma once
// The tables of PDF417: codeword patterns of the three clusters and the text sub-modes.
#include <cstdint>

// Cluster (row mod 3) by codeword: the first 16 of the 17 modules, bit 15 first, 1 = bar.
extern const std::uint16_t kPdf417Patterns[3][929];

// Text sub-modes a 7-bit character belongs to, and its value there (the same in each).
enum Pdf417SubMode : std::uint8_t {
  kPdfAlpha = 1,
  kPdfLower = 2,
  kPdfMixed = 4,
  kPdfPunct = 8,
};

struct Pdf417TextClass {
  std::uint8_t modes;  // Pdf417SubMode bits; 0 for a character outside text compaction
  std::uint8_t value;
};

// Class of a byte; bytes from 128 up belong to no sub-mode.
Pdf417TextClass Pdf417Text(std::uint8_t c);
