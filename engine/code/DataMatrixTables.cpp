#include "engine/code/DataMatrixTables.h"

namespace {

// ISO/IEC 16022 ECC 200: rows, columns, data codewords, check codewords, regions.
constexpr DataMatrixSize kSizes[kDataMatrixSizeCount] = {
    {10, 10, 3, 5, 1, 1},         {12, 12, 5, 7, 1, 1},         {14, 14, 8, 10, 1, 1},
    {16, 16, 12, 12, 1, 1},       {18, 18, 18, 14, 1, 1},       {20, 20, 22, 18, 1, 1},
    {22, 22, 30, 20, 1, 1},       {24, 24, 36, 24, 1, 1},       {26, 26, 44, 28, 1, 1},
    {32, 32, 62, 36, 2, 2},       {36, 36, 86, 42, 2, 2},       {40, 40, 114, 48, 2, 2},
    {44, 44, 144, 56, 2, 2},      {48, 48, 174, 68, 2, 2},      {52, 52, 204, 84, 2, 2},
    {64, 64, 280, 112, 4, 4},     {72, 72, 368, 144, 4, 4},     {80, 80, 456, 192, 4, 4},
    {88, 88, 576, 224, 4, 4},     {96, 96, 696, 272, 4, 4},     {104, 104, 816, 336, 4, 4},
    {120, 120, 1050, 408, 6, 6},  {132, 132, 1304, 496, 6, 6},  {144, 144, 1558, 620, 6, 6},
    {8, 18, 5, 7, 1, 1},          {8, 32, 10, 11, 2, 1},        {12, 26, 16, 14, 1, 1},
    {12, 36, 22, 18, 2, 1},       {16, 36, 32, 24, 2, 1},       {16, 48, 49, 28, 2, 1},
};

}  // namespace

const DataMatrixSize& DataMatrixSizeAt(int index) { return kSizes[index]; }

int DataMatrixFindSize(int rows, int columns) {
  for (int i = 0; i < kDataMatrixSizeCount; ++i)
    if (kSizes[i].rows == rows && kSizes[i].columns == columns) return i;
  return -1;
}

int DataMatrixBlocks(int totalCodewords) {
  if (totalCodewords <= 242) return 1;
  if (totalCodewords <= 392) return 2;
  if (totalCodewords <= 968) return 4;
  if (totalCodewords <= 1458) return 6;
  if (totalCodewords <= 1800) return 8;
  return 10;
}
