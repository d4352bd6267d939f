#include "platform/Sync.h"

#include <chrono>
#include <functional>

namespace plat {

namespace {
// Waits on cv until ready() holds; false when the time-out ran out first.
bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
               std::int64_t timeoutMs, const std::function<bool()>& ready) {
  if (timeoutMs < 0) {
    cv.wait(lock, ready);
    return true;
  }
  return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}
}  // namespace

Semaphore::Semaphore(std::int32_t initial, std::int32_t maximum)
    : count_(initial < 0 ? 0 : initial), maximum_(maximum) {}

bool Semaphore::Release(std::int32_t count) {
  {
    std::lock_guard<std::mutex> g(mutex_);
    if (count <= 0 || count > maximum_ - count_) return false;
    count_ += count;
  }
  cv_.notify_all();
  return true;
}

bool Semaphore::Wait(std::int64_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!WaitUntil(cv_, lock, timeoutMs, [this] { return count_ > 0; })) return false;
  --count_;
  return true;
}

std::int32_t Semaphore::Count() {
  std::lock_guard<std::mutex> g(mutex_);
  return count_;
}

void AutoResetEvent::Set() {
  {
    std::lock_guard<std::mutex> g(mutex_);
    signalled_ = true;
  }
  cv_.notify_one();
}

void AutoResetEvent::Reset() {
  std::lock_guard<std::mutex> g(mutex_);
  signalled_ = false;
}

bool AutoResetEvent::Wait(std::int64_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!WaitUntil(cv_, lock, timeoutMs, [this] { return signalled_; })) return false;
  signalled_ = false;
  return true;
}

std::uint64_t CurrentThreadId() {
  return static_cast<std::uint64_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

}  // namespace plat
