#pragma once
// PDF417: text, byte and numeric compaction, Reed-Solomon check codewords over GF(929),
// and the symbol drawn row by row in four orientations.
#include <cstdint>

#include "engine/code/CodeMgr.h"

// Register (4700), draw (4702), measure (4704); 4703 and 4705 answer 0.
CodeError CodePdf417(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);
std::uint16_t CodePdf417Register(CodeModuleDesc* desc);
// Also used for the CC-C component (type 12): 920 opens its data, a bare 924 closes it.
std::uint16_t Pdf417Measure(CodeModuleDesc* desc, CodeRequest* request);
std::uint16_t Pdf417Draw(CodeModuleDesc* desc, CodeRequest* request);

// 6 bytes give 5 codewords, 1 to 5 bytes one codeword each; out holds 5. Gives the count
// written through *written; 4750 for a count outside 1-6.
std::uint16_t Pdf417BytesToCodewords(int count, const std::uint8_t* bytes, std::uint16_t* out,
                                     int* written);
// Appends k check codewords behind the n codewords of list (which holds n + k).
std::uint16_t Pdf417ErrorCorrection(int n, int k, std::uint16_t* list);

// The codewords of the data before padding: length descriptor first. capacity entries.
std::uint16_t Pdf417HighLevel(const CodeRequest* request, std::uint16_t* list, int capacity,
                              int* count);

// The data columns of a symbol width in dots (quiet zones as flags says), as measure and
// draw give it; 0 for a width no symbol has.
int Pdf417ColumnsOfWidth(int width, int moduleWidth, CodeFlags flags);

inline constexpr int kPdf417Capacity = 929;
inline constexpr int kPdf417MaxColumns = 30;
inline constexpr int kPdf417MaxRows = 90;
inline constexpr int kPdf417MaxLevel = 8;
