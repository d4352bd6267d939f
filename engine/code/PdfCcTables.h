#pragma once
// The sizes of the composite components (ISO/IEC 24723 for CC-A, the MicroPDF417 sizes of
// ISO/IEC 24728 for CC-B) with their row address starts, and the row address patterns.
#include <cstdint>

struct PdfCcSize {
  std::uint8_t columns;
  std::uint8_t rows;
  std::uint8_t checkCodewords;
  std::uint8_t leftRap, centreRap, rightRap;  // 1-52; 0 where the size has none
  std::uint8_t cluster;                        // start cluster 0, 1, 2
};

// CC-A sizes of c columns (2-4), in increasing rows; *count gets their number.
const PdfCcSize* PdfCcASizes(int columns, int* count);
// CC-B sizes of c columns (2-4).
const PdfCcSize* PdfCcBSizes(int columns, int* count);

// Row address patterns 1-52 as 10 modules, the first module in bit 9.
std::uint16_t PdfCcSideRap(int n);
std::uint16_t PdfCcCentreRap(int n);
