#include "engine/init/GofInit.h"

#include <string>

#include "engine/code/CodeComposite.h"
#include "engine/code/CodeDataMatrix.h"
#include "engine/code/CodeMaxiCode.h"
#include "engine/code/CodeMgr.h"
#include "engine/code/CodePdfCc.h"
#include "engine/code/CodeModules.h"
#include "engine/code/CodePdf417.h"
#include "engine/code/CodeRss.h"
#include "engine/font/FontChr.h"
#include "engine/font/FontRegistry.h"
#include "engine/gr/GrDevice.h"
#include "engine/init/Rsc.h"
#include "engine/init/SysMgr.h"
#include "engine/init/Trace.h"
#include "engine/tas/Kernel.h"
#include "engine/tas/Sem.h"

namespace {

std::string g_path = ".";
bool g_running = false;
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
  // Every barcode module is a CODE resource whose data is its entry.
  int modules = 0;
  const CodeModuleEntry* module = CodeBuiltinModules(&modules);
  for (int i = 0; i < modules; ++i)
    err = RscRegister(RscStartTable(), GofTag("CODE"), module[i].type, 0,
                      CodeEntryToData(module[i].entry));
  err = RscRegister(RscStartTable(), GofTag("CODE"), kCodePdf417, 0, CodeEntryToData(CodePdf417));
  err = RscRegister(RscStartTable(), GofTag("CODE"), kCodeRss14, 0, CodeEntryToData(CodeRss14));
  err = RscRegister(RscStartTable(), GofTag("CODE"), kCodeRssx, 0, CodeEntryToData(CodeRssX));
  err = RscRegister(RscStartTable(), GofTag("CODE"), kCodeDatamatrix, 0, CodeEntryToData(CodeDatamatrix));
  err = RscRegister(RscStartTable(), GofTag("CODE"), kCodeMaxicode, 0, CodeEntryToData(CodeMaxicode));
  err = RscRegister(RscStartTable(), GofTag("CODE"), kCodePdfCc, 0, CodeEntryToData(CodePdfCc));
  err = RscRegister(RscStartTable(), GofTag("CODE"), kCodeComposite, 0, CodeEntryToData(CodeComposite));
  RscLoadList(g_path.c_str());
  return err;
}

void GofInit() {
  if (g_running) GofExit();
  TrcReset(nullptr);
  GofTrace("\n%s", "GofInit-Anfang");
  SysMgrReset();
  *InitStatus() = GofInitStatus{};
  Step(GofRscInit());
  MgrTableInit();
  Step(KernelInit());
  g_prFlags[0] = 0;
  g_prFlags[1] = 1;
  g_prFlags[2] = 3;
  g_prFlags[3] = 0;
  Step(SemCreate(1, 0, &g_grSem));
  Step(GrMgrInit());
  Step(SemCreate(1, 0, &g_laySem));
  // The font manager needs the kernel for its cache lock and the loaded FONT resources.
  FontSetCodePage(0, 0);
  Step(FontLoadResources());
  Step(CodeMgrStart());
  g_running = true;
  GofTrace("\n%s", "GofInit-Ende");
}

GofError GofExit() {
  GofTrace("\n%s", "GofExit-Anfang");
  FontFreeAll();
  CodeMgrStop();
  if (g_laySem) Step(SemDelete(g_laySem, 0));
  Step(GrMgrExit());
  if (g_grSem) Step(SemDelete(g_grSem, 0));
  g_laySem = g_grSem = 0;
  Step(KernelExit());
  Step(RscFreeLoaded());
  g_running = false;
  GofTrace("\n%s", "GofExit-Ende");
  TrcEnd();
  return kGofOk;
}
