#include "engine/code/CodeModules.h"

namespace {

constexpr CodeModuleEntry kModules[] = {
    {kCodeEan13, CodeEan13},         {kCodeEan8, CodeEan8},
    {kCodeEan128, CodeEan128},       {kCodeCode128, CodeCode128},
    {kCodeCode25Int, CodeCode25Int}, {kCodeCode39, CodeCode39},
    {kCodeItf, CodeItf},             {kCodeEanD3, CodeEanD3},
    {kCodeUpcAddon2, CodeUpcAddon2}, {kCodeUpcAddon5, CodeUpcAddon5},
};

}  // namespace

const CodeModuleEntry* CodeBuiltinModules(int* count) {
  *count = static_cast<int>(sizeof(kModules) / sizeof(kModules[0]));
  return kModules;
}
