#include "engine/code/MaxiCodeTables.h"

namespace {

// Modules 1-120 (the primary message and its check codewords) around the bullseye.
constexpr std::uint8_t kPrimary[120][2] = {
    {19, 15}, {19, 17}, {16, 9}, {16, 10}, {17, 11}, {16, 11}, {13, 22}, {12, 22}, {13, 23}, {12, 23},
    {17, 21}, {16, 22}, {13, 9}, {12, 9}, {13, 10}, {12, 10}, {10, 12}, {10, 20}, {18, 20}, {19, 12},
    {18, 12}, {19, 13}, {18, 13}, {19, 14}, {15, 23}, {14, 23}, {19, 18}, {19, 19}, {18, 19}, {19, 20},
    {8, 15}, {8, 17}, {10, 21}, {11, 23}, {15, 22}, {14, 22}, {15, 9}, {14, 9}, {15, 10}, {14, 10},
    {10, 10}, {10, 11}, {21, 17}, {19, 9}, {18, 9}, {19, 10}, {19, 11}, {18, 11}, {6, 15}, {6, 16},
    {7, 17}, {6, 17}, {21, 15}, {20, 15}, {9, 12}, {8, 12}, {9, 13}, {8, 13}, {9, 14}, {8, 14},
    {9, 18}, {8, 18}, {9, 19}, {8, 19}, {9, 20}, {8, 20}, {19, 21}, {18, 21}, {19, 22}, {18, 22},
    {19, 23}, {18, 23}, {9, 21}, {8, 21}, {9, 22}, {8, 22}, {9, 23}, {8, 23}, {9, 9}, {8, 9},
    {9, 10}, {8, 10}, {9, 11}, {8, 11}, {21, 12}, {20, 12}, {21, 13}, {20, 13}, {21, 14}, {20, 14},
    {21, 18}, {20, 18}, {21, 19}, {20, 19}, {21, 20}, {20, 20}, {7, 18}, {6, 18}, {7, 19}, {6, 19},
    {7, 20}, {6, 20}, {7, 12}, {6, 12}, {7, 13}, {6, 13}, {7, 14}, {6, 14}, {21, 9}, {20, 9},
    {21, 10}, {20, 10}, {21, 11}, {20, 11}, {21, 21}, {20, 21}, {21, 22}, {20, 22}, {21, 23}, {20, 23},
};

// Values 0-63 of each code set as the bytes they stand for; -1 for the shift, latch,
// pad, ECI and numeric-shift values, which no byte takes.
constexpr short X = -1;
constexpr short kSets[kMaxiSets][64] = {
    {13,   65,   66,   67,   68,   69,   70,   71,   72,   73,   74,   75,   76,   77,   78,   79,
     80,   81,   82,   83,   84,   85,   86,   87,   88,   89,   90,   X,    28,   29,   30,   X,
     32,   X,    34,   35,   36,   37,   38,   39,   40,   41,   42,   43,   44,   45,   46,   47,
     48,   49,   50,   51,   52,   53,   54,   55,   56,   57,   58,   X,    X,    X,    X,    X},
    {96,   97,   98,   99,   100,  101,  102,  103,  104,  105,  106,  107,  108,  109,  110,  111,
     112,  113,  114,  115,  116,  117,  118,  119,  120,  121,  122,  X,    28,   29,   30,   X,
     123,  X,    125,  126,  127,  59,   60,   61,   62,   63,   91,   92,   93,   94,   95,   32,
     44,   46,   47,   58,   64,   33,   124,  X,    X,    X,    X,    X,    X,    X,    X,    X},
    {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
     0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, X,    28,   29,   30,   X,
     0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xAA, 0xAC, 0xB1, 0xB2, 0xB3, 0xB5, 0xB9, 0xBA, 0xBC, 0xBD, 0xBE,
     0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, X,    32,   X,    X,    X,    X},
    {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
     0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, X,    28,   29,   30,   X,
     0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0xA1, 0xA8, 0xAB, 0xAF, 0xB0, 0xB4, 0xB7, 0xB8, 0xBB, 0xBF, 0x8A,
     0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x92, 0x93, 0x94, X,    32,   X,    X,    X,    X},
    {0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15,
     16,   17,   18,   19,   20,   21,   22,   23,   24,   25,   26,   X,    X,    X,    27,   X,
     28,   29,   30,   31,   0x9F, 0xA0, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA9, 0xAD, 0xAE, 0xB6,
     0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, X,    32,   X,    X,    X,    X},
};

struct Inverse {
  signed char value[kMaxiSets][256];
  Inverse() {
    for (auto& set : value)
      for (signed char& v : set) v = -1;
    for (int s = 0; s < kMaxiSets; ++s)
      for (int v = 0; v < 64; ++v)
        if (kSets[s][v] >= 0 && value[s][kSets[s][v]] < 0) value[s][kSets[s][v]] = static_cast<signed char>(v);
  }
};

const Inverse& Inv() {
  static const Inverse inv;
  return inv;
}

}  // namespace

const std::uint8_t kMaxiFixed[kMaxiFixedDark][2] = {
    {10, 9}, {11, 9}, {11, 10}, {7, 15}, {8, 16}, {10, 22}, {10, 23},
    {17, 22}, {17, 23}, {20, 16}, {20, 17}, {28, 0}, {29, 0},
};

int MaxiValue(int set, std::uint8_t byte) {
  if (set < 0 || set >= kMaxiSets) return -1;
  return Inv().value[set][byte];
}

namespace {

// Modules 121-816 run in bands of three rows, two columns per codeword, left to right in
// even bands and right to left in odd ones, around the bullseye; 817-864 fill the two
// right columns from the top.
constexpr void Locate(int module, int* column, int* row) {
  *column = *row = -1;
  if (module < 1 || module > kMaxiModules) return;
  if (module <= 120) {
    *column = kPrimary[module - 1][0];
    *row = kPrimary[module - 1][1];
    return;
  }
  if (module > 816) {
    const int k = module - 817;  // odd rows one module, even rows two
    const int pair = k / 3, r = k % 3;
    *row = 1 + 2 * pair + (r == 0 ? 0 : 1);
    *column = r == 1 ? 29 : 28;
    return;
  }
  int k = (module - 121) / 6;
  const int bit = (module - 121) % 6;
  for (int band = 0; band < 11; ++band) {
    // Column pairs left out around the bullseye.
    const int skipFrom = band >= 3 && band <= 7 ? (band == 3 || band == 7 ? 8 : 6) : 30;
    int slots[14];
    int n = 0;
    for (int c = 0; c < 28; c += 2)
      if (c < skipFrom || c > 20) slots[n++] = c;
    if (k < n) {
      const int c = band % 2 == 0 ? slots[k] : slots[n - 1 - k];
      *row = band * 3 + bit / 2;
      *column = c + (bit % 2 == 0 ? 1 : 0);
      return;
    }
    k -= n;
  }
}

// Where each module sits, worked out once by the compiler.
struct Positions {
  std::uint8_t at[kMaxiModules][2];  // column, row of module 1 + index
};

constexpr Positions MakePositions() {
  Positions p{};
  for (int m = 1; m <= kMaxiModules; ++m) {
    int column = 0, row = 0;
    Locate(m, &column, &row);
    p.at[m - 1][0] = static_cast<std::uint8_t>(column);
    p.at[m - 1][1] = static_cast<std::uint8_t>(row);
  }
  return p;
}
constexpr Positions kPositions = MakePositions();

}  // namespace

void MaxiModulePosition(int module, int* column, int* row) {
  *column = *row = -1;
  if (module < 1 || module > kMaxiModules) return;
  *column = kPositions.at[module - 1][0];
  *row = kPositions.at[module - 1][1];
}
