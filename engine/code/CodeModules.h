#pragma once
// The entries of the barcode modules, registered as CODE resources at engine start.
#include <cstdint>

#include "engine/code/CodeMgr.h"

std::uint16_t CodeEan13(CodeModuleDesc* desc, std::uint16_t command, CodeRequest* request);
std::uint16_t CodeEan8(CodeModuleDesc* desc, std::uint16_t command, CodeRequest* request);
std::uint16_t CodeEanD3(CodeModuleDesc* desc, std::uint16_t command, CodeRequest* request);
std::uint16_t CodeUpcAddon2(CodeModuleDesc* desc, std::uint16_t command, CodeRequest* request);
std::uint16_t CodeUpcAddon5(CodeModuleDesc* desc, std::uint16_t command, CodeRequest* request);
std::uint16_t CodeCode128(CodeModuleDesc* desc, std::uint16_t command, CodeRequest* request);
std::uint16_t CodeEan128(CodeModuleDesc* desc, std::uint16_t command, CodeRequest* request);
std::uint16_t CodeCode25Int(CodeModuleDesc* desc, std::uint16_t command, CodeRequest* request);
std::uint16_t CodeItf(CodeModuleDesc* desc, std::uint16_t command, CodeRequest* request);
std::uint16_t CodeCode39(CodeModuleDesc* desc, std::uint16_t command, CodeRequest* request);

struct CodeModuleEntry {
  std::uint16_t type;
  CodeEntry entry;
};
// The modules in registration order and their count.
const CodeModuleEntry* CodeBuiltinModules(int* count);
