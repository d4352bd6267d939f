#pragma once
// Faults the simulated device puts on the line, drawn from a fixed seed so that every run
// sees the same sequence.
#include <cstdint>
#include <random>

namespace sim {

struct SimFaultPlan {
  uint32_t seed = 1;
  uint32_t oneIn = 0;      // 0 none; else about one frame in oneIn gets a fault
  bool drop = true;        // frame lost (either direction)
  bool repeat = true;      // frame sent twice
  bool corrupt = true;     // one bit of the block check flipped
  int lateMs = 0;          // every answer this much later
  int lateCount = -1;      // answers that are late (-1: all)
};

enum class SimFault { None, Drop, Repeat, Corrupt };

class SimFaults {
 public:
  explicit SimFaults(const SimFaultPlan& p) : plan_(p), rng_(p.seed) {}
  // The fault for the next frame sent by the device.
  SimFault onSend();
  // True when the next frame received is to be lost.
  bool dropReceived();
  // Delay before the next answer, in milliseconds.
  int answerDelay();
  uint32_t injected() const { return injected_; }

 private:
  bool hit();
  SimFaultPlan plan_;
  std::mt19937 rng_;
  uint32_t injected_ = 0;
  int late_ = 0;
};

}  // namespace sim
