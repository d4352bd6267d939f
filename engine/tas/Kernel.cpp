#include "engine/tas/Kernel.h"

#include "engine/tas/Sem.h"
#include "engine/tas/TasEvent.h"
#include "engine/tas/TasFlags.h"
#include "engine/tas/TasLock.h"
#include "engine/tas/TasMbox.h"
#include "engine/tas/TasQueue.h"
#include "engine/tas/TasTimer.h"

GofError KernelInit() {
  // The device's hardware step has nothing to set up here.
  EventTableInit();
  SemTableInit();
  FlagTableInit();
  MboxTableInit();
  QueueTableInit();
  TasTableInit();
  bool failed = TasAdopt(kGofCallerTask) != kGofOk;
  TasLockInit();
  return failed ? kGofKernelStartFailed : kGofOk;
}

GofError KernelExit() {
  GofError first = TmrMgrExit();
  TasLockExit();
  GofError err = TasTableExit();
  if (first == kGofOk) first = err;
  QueueTableExit();
  MboxTableExit();
  FlagTableExit();
  SemTableExit();
  EventTableExit();
  return first;
}
