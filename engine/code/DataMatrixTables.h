#pragma once
// The ECC 200 symbol sizes: 24 square (index 0-23), then 6 rectangular (24-29).
#include <cstdint>

struct DataMatrixSize {
  std::uint8_t rows;
  std::uint8_t columns;
  std::uint16_t dataCodewords;
  std::uint16_t checkCodewords;
  std::uint8_t regionsAcross;
  std::uint8_t regionsDown;
};

inline constexpr int kDataMatrixSizeCount = 30;
inline constexpr int kDataMatrixLastSquare = 23;
inline constexpr int kDataMatrixFirstRect = 24;
inline constexpr int kDataMatrixLastRect = 29;
inline constexpr int kDataMatrixMaxSide = 144;  // modules across the largest symbol

const DataMatrixSize& DataMatrixSizeAt(int index);
// Index of the size with exactly these rows and columns, or -1.
int DataMatrixFindSize(int rows, int columns);
// Interleaved blocks by the total of data and check codewords.
int DataMatrixBlocks(int totalCodewords);
