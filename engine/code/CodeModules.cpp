#include "engine/code/CodeModules.h"

#include "engine/code/CodeComposite.h"
#include "engine/code/CodeDataMatrix.h"
#include "engine/code/CodeMaxiCode.h"
#include "engine/code/CodePdf417.h"
#include "engine/code/CodePdfCc.h"
#include "engine/code/CodeRss.h"

namespace {

constexpr CodeModuleEntry kModules[] = {
    {kCodeEan13, CodeEan13},         {kCodeEan8, CodeEan8},
    {kCodeEan128, CodeEan128},       {kCodeCode128, CodeCode128},
    {kCodeCode25Int, CodeCode25Int}, {kCodeCode39, CodeCode39},
    {kCodeItf, CodeItf},             {kCodeEanD3, CodeEanD3},
    {kCodeUpcAddon2, CodeUpcAddon2}, {kCodeUpcAddon5, CodeUpcAddon5},
    {kCodePdf417, CodePdf417},       {kCodeRss14, CodeRss14},
    {kCodeRssx, CodeRssX},           {kCodeDatamatrix, CodeDatamatrix},
    {kCodeMaxicode, CodeMaxicode},   {kCodePdfCc, CodePdfCc},
    {kCodeComposite, CodeComposite},
};

}  // namespace

const CodeModuleEntry* CodeBuiltinModules(int* count) {
  *count = static_cast<int>(sizeof(kModules) / sizeof(kModules[0]));
  return kModules;
}
