#pragma once
// The PDF composite component (type 12): CC-A, CC-B and, above an EAN-128, CC-C.
#include <cstdint>
#include <vector>

#include "engine/code/CodeMgr.h"
#include "engine/code/PdfCcTables.h"

// Register (4700), draw (4702), measure (4704); 4705 answers 4705, others 0.
CodeError CodePdfCc(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);
std::uint16_t CodePdfCcRegister(CodeModuleDesc* desc);
// Both write desc->reserved: 1 for CC-C, 0 for CC-A and CC-B.
std::uint16_t PdfCcMeasure(CodeModuleDesc* desc, CodeRequest* request);
std::uint16_t PdfCcDraw(CodeModuleDesc* desc, CodeRequest* request);

enum class PdfCcKind { kA, kB, kC };

// The codewords of a CC-A or CC-B component, data and check codewords, row by row.
struct PdfCcSymbol {
  PdfCcKind kind = PdfCcKind::kA;
  PdfCcSize size{};
  std::vector<std::uint16_t> codewords;
};

// Columns for the linear type; 0 when the type takes no component.
int PdfCcColumns(int linearType, std::uint32_t flags);
// Encodes the data (FNC1 as 0x80). kC means the data needs CC-C (EAN-128 only); 4703 bad
// data or linear type, 4709 too long.
std::uint16_t PdfCcEncode(const std::uint8_t* data, int n, int linearType, std::uint32_t flags,
                          PdfCcSymbol* out);
// The modules of row i (1 = bar) from the row's left address pattern to its stop bar.
std::vector<std::uint8_t> PdfCcRowModules(const PdfCcSymbol& s, int row);
