#pragma once
// Kernel failures go to the error hook with the name of the kernel part that met them
// ("tasq", "tasmbox", "tmrfkt"). Time-outs and empty answers are results, not failures.
#include "engine/GofError.h"
#include "engine/init/Trace.h"

inline GofError TasReport(GofError err, const char* source, int line) {
  if (err != kGofOk && err != kGofTimeout && err != kGofNothingToTake)
    GofErrorHook(err, 0, 0, 0, source, line);
  return err;
}
