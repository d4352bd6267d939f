#pragma once
// Critical sections, counting semaphores and auto-reset events, as the engine's kernel
// objects expect them of the platform. Waits take milliseconds; a negative wait has no limit.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace plat {

// Recursive lock: the holder may enter again and must leave as often as it entered.
class CriticalSection {
 public:
  void Enter() { mutex_.lock(); }
  bool TryEnter() { return mutex_.try_lock(); }
  void Leave() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

// Counting semaphore with a maximum count.
class Semaphore {
 public:
  Semaphore(std::int32_t initial, std::int32_t maximum);
  // Adds count; false (nothing added) when that would pass the maximum.
  bool Release(std::int32_t count = 1);
  // Takes one; false when the time-out ran out first.
  bool Wait(std::int64_t timeoutMs);
  std::int32_t Count();

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::int32_t count_;
  std::int32_t maximum_;
};

// Event that lets one waiter through per Set and then is reset by itself.
class AutoResetEvent {
 public:
  explicit AutoResetEvent(bool signalled = false) : signalled_(signalled) {}
  void Set();
  void Reset();
  bool Wait(std::int64_t timeoutMs);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool signalled_;
};

// A number that names the calling thread, stable for the thread's life.
std::uint64_t CurrentThreadId();

}  // namespace plat
