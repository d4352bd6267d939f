#include "engine/tas/TasWait.h"

#include <algorithm>

#include "engine/tas/TasTask.h"
#include "engine/tas/Ticks.h"
#include "platform/Tick.h"

GofError TasWaitFor(std::uint32_t timeoutTicks, GofError goneResult,
                    const std::function<bool(std::int64_t ms)>& take,
                    const std::function<bool()>& gone) {
  const bool limited = timeoutTicks != 0;
  const std::uint64_t deadline = plat::TickCount64Ms() + std::uint64_t{timeoutTicks} * kGofTickMs;
  for (;;) {
    if (GofError err = TasPausePoint()) return err;
    if (gone()) return goneResult;
    std::int64_t slice = kTasWaitSliceMs;
    if (limited) {
      std::uint64_t now = plat::TickCount64Ms();
      std::int64_t left = now >= deadline ? 0 : static_cast<std::int64_t>(deadline - now);
      slice = std::min(slice, left);
    }
    if (take(slice)) return kGofOk;
    if (limited && plat::TickCount64Ms() >= deadline) return gone() ? goneResult : kGofTimeout;
  }
}
