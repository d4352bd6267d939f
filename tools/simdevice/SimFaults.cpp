#include "tools/simdevice/SimFaults.h"

namespace sim {

bool SimFaults::hit() {
  if (plan_.oneIn == 0) return false;
  return rng_() % plan_.oneIn == 0;
}

SimFault SimFaults::onSend() {
  if (!hit()) return SimFault::None;
  SimFault kinds[3];
  int n = 0;
  if (plan_.drop) kinds[n++] = SimFault::Drop;
  if (plan_.repeat) kinds[n++] = SimFault::Repeat;
  if (plan_.corrupt) kinds[n++] = SimFault::Corrupt;
  if (n == 0) return SimFault::None;
  ++injected_;
  return kinds[rng_() % static_cast<uint32_t>(n)];
}

bool SimFaults::dropReceived() {
  if (!plan_.drop || !hit()) return false;
  ++injected_;
  return true;
}

int SimFaults::answerDelay() {
  if (plan_.lateMs <= 0) return 0;
  if (plan_.lateCount >= 0 && late_ >= plan_.lateCount) return 0;
  ++late_;
  return plan_.lateMs;
}

}  // namespace sim
