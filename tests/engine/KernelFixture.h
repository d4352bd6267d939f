#pragma once
// Helpers for the kernel tests: a started kernel per test, the error hook's reports, and a
// bounded wait for what another thread does.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/init/Trace.h"
#include "engine/tas/Kernel.h"
#include "engine/tas/Ticks.h"
#include "platform/Tick.h"

namespace enginetest {

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(KernelInit(), kGofOk); }
  void TearDown() override {
    EXPECT_EQ(KernelExit(), kGofOk);
    GofErrorHookSet(nullptr);
  }
};

// What the error hook was told, as "source;" per report.
class HookReports {
 public:
  HookReports() {
    Text().clear();
    GofErrorHookSet(Capture);
  }
  ~HookReports() { GofErrorHookSet(nullptr); }
  std::string Get() {
    std::lock_guard<std::mutex> lock(Mutex());
    return Text();
  }

 private:
  static std::string& Text() {
    static std::string text;
    return text;
  }
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static void Capture(GofError, std::uint16_t, std::uint16_t, std::uint16_t, const char* source, int) {
    std::lock_guard<std::mutex> lock(Mutex());
    Text() += source;
    Text() += ';';
  }
};

// Waits until done() holds, at most ten seconds; true when it did. Only for what another
// thread will surely do: never a measure of speed.
inline bool Eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    plat::SleepMs(10);
  }
  return done();
}

// Runs wait on a thread of its own, lets it begin, calls end and gives wait's result.
inline GofError WaitEndedBy(const std::function<GofError()>& wait, const std::function<void()>& end) {
  GofError result = 0xFFFF;
  std::thread waiter([&] { result = wait(); });
  plat::SleepMs(30);
  end();
  waiter.join();
  return result;
}

// The ticks that run took, at least.
inline std::uint32_t TicksTaken(const std::function<void()>& run) {
  std::uint32_t t0 = 0, t1 = 0, diff = 0;
  TasTicks(&t0);
  run();
  TasTicks(&t1);
  TasTickDiff(t0, t1, &diff);
  return diff;
}

}  // namespace enginetest
