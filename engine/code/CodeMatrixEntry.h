#pragma once
// The entry shape the matrix modules share: register, then measure and draw with a zeroed
// codeword buffer from the engine heap as work for the length of the command.
#include <cstddef>
#include <cstdint>

#include "engine/code/CodeMgr.h"

using CodeStep = std::uint16_t (*)(CodeModuleDesc* desc, CodeRequest* request);

struct CodeMatrixModule {
  std::uint16_t (*registerDesc)(CodeModuleDesc* desc);
  CodeStep measure;
  CodeStep draw;
  std::size_t workSize;
  bool drawAfterFailedMeasure;  // draw checks for itself what measure found
};

// 4703 and 4705 answer 0, other commands 4705.
CodeError CodeMatrixEntry(const CodeMatrixModule& module, CodeModuleDesc* desc,
                          CodeCommand command, CodeRequest* request);
