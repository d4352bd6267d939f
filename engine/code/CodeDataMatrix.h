#pragma once
// The Data Matrix module (type 15): measure and draw of ECC 200 symbols in four orientations.
#include <cstdint>

#include "engine/code/CodeMgr.h"

// Register (4700), draw (4702), measure (4704); 4703 and 4705 answer 0.
CodeError CodeDatamatrix(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);
std::uint16_t CodeDatamatrixRegister(CodeModuleDesc* desc);
// work must hold the codeword buffer (kDataMatrixBufferSize zeroed bytes). Draw takes the
// codewords and the size that Measure found for the same request just before.
std::uint16_t DataMatrixMeasure(CodeModuleDesc* desc, CodeRequest* request);
std::uint16_t DataMatrixDraw(CodeModuleDesc* desc, CodeRequest* request);
