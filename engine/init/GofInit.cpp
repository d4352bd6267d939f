#include "engine/init/GofInit.h"

#include <string>

#include "engine/code/CodeField.h"
#include "engine/code/CodeMgr.h"
#include "engine/code/CodeModules.h"
#include "engine/font/FontChr.h"
#include "engine/font/FontRegistry.h"
#include "engine/gr/GrDevice.h"
#include "engine/init/Rsc.h"
#include "engine/init/SysMgr.h"
#include "engine/init/Trace.h"
#include "engine/init/ZgraLists.h"
#include "engine/lay/LayField.h"
#include "engine/lay/LayLabel.h"
#include "engine/mem/MemPool.h"
#include "engine/tas/Kernel.h"
#include "engine/tas/Sem.h"

namespace {

std::string g_path = ".";
bool g_running = false;
std::uint32_t g_generation = 0;
std::uint16_t g_grSem = 0;
std::uint16_t g_laySem = 0;
std::uint16_t g_prFlags[4] = {0, 0, 0, 0};

GofError Step(GofError err) {
  GofTraceError(err);
  return err;
}

}  // namespace

void GofSetResourcePath(const char* path) {
  std::string next = path && *path ? std::string(path) : std::string(".");
  g_path.swap(next);
}

const char* GofResourcePath() { return g_path.c_str(); }

bool GofRunning() { return g_running; }
std::uint32_t GofGeneration() { return g_generation; }

std::uint16_t GofGrSemaphore() { return g_grSem; }
std::uint16_t GofLaySemaphore() { return g_laySem; }
const std::uint16_t* PrMgrFlags() { return g_prFlags; }

GofError GofRscInit() {
  GofTrace("\n%s", "GofRscInit");
  RscMgrInit();
  GofError err = RscTableInit(RscStartTable(), 0, 1, kRscStartCapacity, RscStartEntries());
  // The built-in resources of the managers that exist are registered here, in the order
  // of the start-up table.
  err = RscRegister(RscStartTable(), GofTag("GRPD"), kGrLcdDeviceId, 0, GrBuiltinDescription());
  err = RscRegister(RscStartTable(), GofTag("GRDF"), 0, 0, GrBuiltinFuncTable());
  err = RscRegister(RscStartTable(), GofTag("LAYD"), 0, 0, LayBuiltinLayout());
  err = RscRegister(RscStartTable(), GofTag("FLDD"), 0, 0, LayBuiltinFieldInfo());
  for (std::uint16_t id : kZgraBuiltinIds)
    err = RscRegister(RscStartTable(), GofTag("ZGRA"), id, 0, const_cast<std::uint8_t*>(ZgraBuiltinList(id)));
  err = RscRegister(RscStartTable(), GofTag("FLDS"), 28, 0, LayStatModule());
  err = RscRegister(RscStartTable(), GofTag("FLDS"), 40, 0, LayClockModule());
  // Every barcode module is a CODE resource whose data is its entry.
  int modules = 0;
  const CodeModuleEntry* module = CodeBuiltinModules(&modules);
  for (int i = 0; i < modules; ++i)
    err = RscRegister(RscStartTable(), GofTag("CODE"), module[i].type, 0,
                      CodeEntryToData(module[i].entry));
  RscLoadList(g_path.c_str());
  return err;
}

void GofInit() {
  if (g_running) GofExit();
  ++g_generation;
  TrcReset(nullptr);
  GofTrace("\n%s", "GofInit-Anfang");
  SysMgrReset();
  *InitStatus() = GofInitStatus{};
  Step(GofRscInit());
  MgrTableInit();
  Step(KernelInit());
  // No pool is set up in the designer; a pool of an earlier run is forgotten.
  PoolReset();
  g_prFlags[0] = 0;
  g_prFlags[1] = 1;
  g_prFlags[2] = 3;
  g_prFlags[3] = 0;
  Step(SemCreate(1, 0, &g_grSem));
  Step(GrMgrInit());
  Step(SemCreate(1, 0, &g_laySem));
  Step(LayMgrInit());
  // The font manager needs the kernel for its cache lock and the loaded FONT resources.
  FontSetCodePage(0, 0);
  Step(FontLoadResources());
  Step(CodeMgrStart());
  // Barcode fields draw through the code manager.
  LaySetCodeHandler(LayFeldCode);
  g_running = true;
  GofTrace("\n%s", "GofInit-Ende");
}

GofError GofExit() {
  GofTrace("\n%s", "GofExit-Anfang");
  Step(LayMgrExit());
  FontFreeAll();
  CodeMgrStop();
  if (g_laySem) Step(SemDelete(g_laySem, 0));
  Step(GrMgrExit());
  if (g_grSem) Step(SemDelete(g_grSem, 0));
  g_laySem = g_grSem = 0;
  // Ends the timer manager and every task the engine's callers started.
  Step(KernelExit());
  PoolReset();
  Step(RscFreeLoaded());
  g_running = false;
  GofTrace("\n%s", "GofExit-Ende");
  TrcEnd();
  return kGofOk;
}
