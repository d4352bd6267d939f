#pragma once
// Figures against a peer: each side's times of one run are kept and the ratio is taken of
// their medians, so that one slow sample of either side (a loaded machine) moves nothing.
#include <algorithm>
#include <chrono>
#include <vector>

namespace qelbench {

inline double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  const std::size_t mid = samples.size() / 2;
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(mid), samples.end());
  const double upper = samples[mid];
  if (samples.size() % 2) return upper;
  return (*std::max_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(mid)) + upper) / 2;
}

// Times of one side, in seconds: the last kKept of them, in room taken (and touched) before
// the first, so that keeping a sample never grows memory between two timed calls and leaves
// the caches as they were.
class Samples {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kKept = 1 << 16;
  Samples() : times_(kKept, 0.0) {}
  void Add(Clock::duration d) { Add(std::chrono::duration<double>(d).count()); }
  void Add(double seconds) {
    times_[count_ % kKept] = seconds;
    ++count_;
  }
  double Median() const {
    return qelbench::Median(std::vector<double>(times_.begin(), times_.begin() + static_cast<std::ptrdiff_t>(size())));
  }
  std::size_t size() const { return count_ < kKept ? count_ : kKept; }

 private:
  std::vector<double> times_;
  std::size_t count_ = 0;
};

// ours / peer of the two medians; 0 when either has none.
inline double MedianRatio(const Samples& ours, const Samples& peer) {
  const double p = peer.Median();
  return p > 0 && ours.size() ? ours.Median() / p : 0;
}

}  // namespace qelbench
