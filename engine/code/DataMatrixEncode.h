#pragma once
// Data Matrix ECC 200 as a pure function: data bytes to codewords to the module grid.
#include <cstdint>
#include <vector>

#include "engine/GofError.h"

inline constexpr int kDataMatrixBufferSize = 2376;

// Encodes the data codewords into buffer (kDataMatrixBufferSize zeroed bytes) and picks
// the size: rows not 0 fixes it (rows x columns of the table), rows 0 grows from 10 x 10
// (columns 0) or from 8 x 18 (columns not 0). Gives the size index and the codewords
// written before padding. 4703 bad size or data, 4709 the data does not fit.
GofError DataMatrixEncodeData(const std::uint8_t* data, int length, int rows, int columns,
                              std::uint8_t* buffer, int* sizeIndex, int* used);

// Pads the data codewords behind used and appends the interleaved check codewords.
GofError DataMatrixFinish(std::uint8_t* buffer, int sizeIndex, int used);

// The whole symbol, finder patterns included: rows x columns modules, 1 = dark.
struct DataMatrixGrid {
  int rows = 0;
  int columns = 0;
  std::vector<std::uint8_t> modules;
  bool Dark(int row, int column) const { return modules[row * columns + column] != 0; }
};

// Places the finished codewords of a size into the grid.
GofError DataMatrixPlace(const std::uint8_t* codewords, int sizeIndex, DataMatrixGrid* grid);

// All three steps with a buffer of its own.
GofError DataMatrixEncode(const std::uint8_t* data, int length, int rows, int columns,
                          DataMatrixGrid* grid, int* sizeIndex = nullptr);
