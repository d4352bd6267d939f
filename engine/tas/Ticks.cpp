#include "engine/tas/Ticks.h"

#include "engine/tas/TasTask.h"
#include "engine/tas/TasWait.h"
#include "platform/Tick.h"

GofError TasTicks(std::uint32_t* ticks) {
  if (ticks) *ticks = static_cast<std::uint32_t>(plat::TickCount64Ms() / kGofTickMs);
  return kGofOk;
}

GofError TasSleep(std::uint32_t ticks) {
  if (ticks == 0) return TasPausePoint();
  // In slices, so that a task that is suspended or deleted meanwhile notices it.
  GofError err = TasWaitFor(
      ticks, kGofOk,
      [](std::int64_t ms) {
        plat::SleepMs(static_cast<std::uint32_t>(ms));
        return false;
      },
      [] { return false; });
  return err == kGofTimeout ? kGofOk : err;
}

GofError TasTickDiff(std::uint32_t a, std::uint32_t b, std::uint32_t* diff) {
  if (diff) *diff = b - a;
  return kGofOk;
}

std::int64_t TasTimeoutMs(std::uint32_t ticks) {
  return ticks == 0 ? -1 : static_cast<std::int64_t>(ticks) * kGofTickMs;
}
