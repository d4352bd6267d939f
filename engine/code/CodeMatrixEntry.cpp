#include "engine/code/CodeMatrixEntry.h"

#include "engine/mem/Mem.h"

CodeError CodeMatrixEntry(const CodeMatrixModule& module, CodeModuleDesc* desc,
                          CodeCommand command, CodeRequest* r) {
  switch (command) {
    case kCodeRegister:
      return module.registerDesc(desc);
    case kCodeCmdCheck:
    case kCodeCmdPriceCheck:
      return 0;
    case kCodeCmdMeasure:
    case kCodeCmdDraw:
      break;
    default:
      return kCodeUnsupported;
  }
  if (!r) return kCodeBadData;
  void* buffer = nullptr;
  if (GofError err = MemCalloc(0, module.workSize, &buffer)) return err;
  std::uint8_t* saved = r->work;
  r->work = static_cast<std::uint8_t*>(buffer);
  std::uint16_t err = module.measure(desc, r);
  if (command == kCodeCmdDraw && (err == 0 || module.drawAfterFailedMeasure)) err = module.draw(desc, r);
  r->work = saved;
  MemFree(0, buffer);
  return err;
}
