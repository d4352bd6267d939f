#pragma once
// The entries of the barcode modules, registered as CODE resources at engine start.
#include <cstdint>

#include "engine/code/CodeMgr.h"

CodeError CodeEan13(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);
CodeError CodeEan8(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);
CodeError CodeEanD3(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);
CodeError CodeUpcAddon2(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);
CodeError CodeUpcAddon5(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);
CodeError CodeCode128(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);
CodeError CodeEan128(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);
CodeError CodeCode25Int(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);
CodeError CodeItf(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);
CodeError CodeCode39(CodeModuleDesc* desc, CodeCommand command, CodeRequest* request);

struct CodeModuleEntry {
  std::uint16_t type;
  CodeEntry entry;
};
// The modules in registration order and their count.
const CodeModuleEntry* CodeBuiltinModules(int* count);
