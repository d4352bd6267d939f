#include "engine/code/PdfCcTables.h"

namespace {

// columns, rows, check codewords, left, centre and right row address, start cluster.
constexpr PdfCcSize kCcA2[] = {{2, 5, 4, 39, 0, 19, 2},  {2, 6, 4, 1, 0, 33, 0},  {2, 7, 5, 32, 0, 12, 1},
                               {2, 8, 5, 8, 0, 40, 1},   {2, 9, 6, 14, 0, 46, 1}, {2, 10, 6, 43, 0, 23, 0},
                               {2, 12, 7, 20, 0, 52, 1}};
constexpr PdfCcSize kCcA3[] = {{3, 4, 4, 0, 43, 23, 1}, {3, 5, 5, 0, 33, 13, 0}, {3, 6, 6, 0, 37, 17, 1},
                               {3, 7, 7, 0, 47, 27, 2}, {3, 8, 7, 0, 1, 33, 2}};
constexpr PdfCcSize kCcA4[] = {{4, 3, 4, 40, 20, 52, 0}, {4, 4, 5, 43, 23, 3, 0}, {4, 5, 6, 46, 26, 6, 0},
                               {4, 6, 7, 34, 14, 46, 0}, {4, 7, 8, 29, 9, 41, 1}};
constexpr PdfCcSize kCcB2[] = {{2, 17, 10, 36, 0, 36, 2}, {2, 20, 11, 19, 0, 19, 0},
                               {2, 23, 13, 9, 0, 17, 2},  {2, 26, 15, 27, 0, 35, 2}};
constexpr PdfCcSize kCcB3[] = {{3, 15, 21, 37, 37, 37, 0}, {3, 20, 26, 1, 17, 33, 0},
                               {3, 26, 32, 1, 9, 17, 0},   {3, 32, 38, 21, 29, 37, 2},
                               {3, 38, 44, 15, 31, 47, 2}, {3, 44, 50, 1, 25, 49, 0}};
constexpr PdfCcSize kCcB4[] = {{4, 10, 16, 15, 15, 15, 2}, {4, 12, 18, 25, 25, 25, 0},
                               {4, 15, 21, 37, 37, 37, 0}, {4, 20, 26, 1, 17, 33, 0},
                               {4, 26, 32, 1, 9, 17, 0},   {4, 32, 38, 21, 29, 37, 2},
                               {4, 38, 44, 15, 31, 47, 2}, {4, 44, 50, 1, 25, 49, 0}};

constexpr std::uint16_t kSide[52] = {
    0x322, 0x3A2, 0x3B2, 0x332, 0x372, 0x37A, 0x33A, 0x3BA, 0x39A, 0x3DA, 0x3CA, 0x38A, 0x30A,
    0x31A, 0x312, 0x392, 0x3D2, 0x3D6, 0x3D4, 0x394, 0x3B4, 0x3A4, 0x3A6, 0x3AE, 0x3AC, 0x3A8,
    0x328, 0x32C, 0x32E, 0x326, 0x336, 0x3B6, 0x396, 0x316, 0x314, 0x334, 0x374, 0x364, 0x366,
    0x36E, 0x36C, 0x368, 0x348, 0x358, 0x35C, 0x35E, 0x34E, 0x34C, 0x344, 0x346, 0x342, 0x362};
constexpr std::uint16_t kCentre[52] = {
    0x2CE, 0x24E, 0x26E, 0x22E, 0x226, 0x236, 0x216, 0x212, 0x21A, 0x23A, 0x232, 0x222, 0x262,
    0x272, 0x27A, 0x2FA, 0x2F2, 0x2F6, 0x276, 0x274, 0x264, 0x266, 0x246, 0x242, 0x2C2, 0x2E2,
    0x2E6, 0x2E4, 0x2EC, 0x26C, 0x22C, 0x228, 0x268, 0x2E8, 0x2C8, 0x2CC, 0x2C4, 0x2C6, 0x286,
    0x28E, 0x28C, 0x29C, 0x298, 0x2B8, 0x2B0, 0x290, 0x2D0, 0x250, 0x258, 0x25C, 0x2DC, 0x2DE};

template <std::size_t N>
const PdfCcSize* Give(const PdfCcSize (&table)[N], int* count) {
  *count = static_cast<int>(N);
  return table;
}

}  // namespace

const PdfCcSize* PdfCcASizes(int columns, int* count) {
  if (columns == 2) return Give(kCcA2, count);
  if (columns == 3) return Give(kCcA3, count);
  if (columns == 4) return Give(kCcA4, count);
  *count = 0;
  return nullptr;
}

const PdfCcSize* PdfCcBSizes(int columns, int* count) {
  if (columns == 2) return Give(kCcB2, count);
  if (columns == 3) return Give(kCcB3, count);
  if (columns == 4) return Give(kCcB4, count);
  *count = 0;
  return nullptr;
}

std::uint16_t PdfCcSideRap(int n) { return n >= 1 && n <= 52 ? kSide[n - 1] : 0; }
std::uint16_t PdfCcCentreRap(int n) { return n >= 1 && n <= 52 ? kCentre[n - 1] : 0; }
