#pragma once
// Helpers of the window tests: waiting for the event loop, dialogs answered by the test,
// the one application object of the run.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/testing.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>

namespace uitest {

// True once a display server runs for this program.
bool HaveDisplay();

// Runs the event loop until cond holds or the time is up; cond's last value.
inline bool WaitFor(const std::function<bool()>& cond, int timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (cond()) return true;
    if (std::chrono::steady_clock::now() > end) return cond();
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
    wxMilliSleep(2);
  }
}

// Lets pending events run for a moment.
inline void Pump(int ms = 30) {
  WaitFor([] { return false; }, ms);
}

// A modal dialog of type T answered by the test's function instead of a user.
template <class T>
class Expect : public wxExpectModalBase<T, Expect<T>> {
 public:
  explicit Expect(std::function<int(T*)> answer) : m_answer(std::move(answer)) {}

 protected:
  int OnInvoked(T* dlg) const override { return m_answer(dlg); }

 private:
  std::function<int(T*)> m_answer;
};

}  // namespace uitest
