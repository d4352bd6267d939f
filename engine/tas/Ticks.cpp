#include "engine/tas/Ticks.h"

#include "platform/Tick.h"

GofError TasTicks(std::uint32_t* ticks) {
  if (ticks) *ticks = static_cast<std::uint32_t>(plat::TickCount64Ms() / kGofTickMs);
  return kGofOk;
}

GofError TasSleep(std::uint32_t ticks) {
  plat::SleepMs(ticks * kGofTickMs);
  return kGofOk;
}

GofError TasTickDiff(std::uint32_t a, std::uint32_t b, std::uint32_t* diff) {
  if (diff) *diff = b - a;
  return kGofOk;
}

std::int64_t TasTimeoutMs(std::uint32_t ticks) {
  return ticks == 0 ? -1 : static_cast<std::int64_t>(ticks) * kGofTickMs;
}
