#pragma once
// Helpers of the window tests: waiting for the event loop, dialogs answered by the test,
// the one application object of the run.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/testing.h>
#include <wx/dialog.h>
#include <wx/imagpng.h>
#include <wx/wfstream.h>
#include <wx/modalhook.h>
#include <wx/time.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace uitest {

// True once a display server runs for this program.
bool HaveDisplay();

// The labels of the buttons in w (and below) that are narrower than their label needs:
// GTK then draws no label at all.
inline std::vector<std::string> CutButtons(wxWindow* w) {
  std::vector<std::string> cut;
  if (!w) return cut;
  if (auto* b = dynamic_cast<wxButton*>(w); b && b->GetSize().x < b->GetBestSize().x)
    cut.push_back(b->GetLabel().utf8_string());
  for (wxWindow* child : w->GetChildren())
    for (std::string& label : CutButtons(child)) cut.push_back(std::move(label));
  return cut;
}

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

// A picture written as PNG for a test's files, by a handler of the test's own: the
// program's image handlers stay as the program has them.
inline bool SavePng(const wxImage& image, const std::string& path) {
  wxPNGHandler png;
  wxFileOutputStream out(wxString::FromUTF8(path));
  wxImage copy = image;
  return out.IsOk() && png.SaveFile(&copy, out, false) && out.Close();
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

// Every modal dialog wx would show, answered at once with answer and counted, while it lives.
class AnswerEveryDialog : public wxModalDialogHook {
 public:
  explicit AnswerEveryDialog(int answer) : m_answer(answer) { Register(); }
  ~AnswerEveryDialog() override { Unregister(); }
  int shown = 0;

 protected:
  int Enter(wxDialog*) override {
    ++shown;
    return m_answer;
  }
  void Exit(wxDialog*) override {}

 private:
  int m_answer;
};

// The shown top-level window of type T, if any.
template <class T>
T* FindTop() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* t = dynamic_cast<T*>(w); t && t->IsShown()) return t;
  return nullptr;
}

// Steps played from a timer while the program's modal loops run: each waits for its
// condition, then acts from the event loop (so that an act may open a modal loop itself).
// A step that never becomes ready fails the test and ends every modal dialog.
class Script : public wxTimer {
 public:
  void Then(std::string what, std::function<bool()> ready, std::function<void()> act) {
    m_steps.push_back({std::move(what), std::move(ready), std::move(act)});
  }
  void Begin() {
    m_since = wxGetLocalTimeMillis();
    Start(10);
  }
  bool Done() const { return m_next == m_steps.size(); }
  // A new script in the same timer.
  void Clear() {
    Stop();
    m_steps.clear();
    m_next = 0;
  }
  void Notify() override {
    if (Done()) return Stop();
    Step& s = m_steps[m_next];
    if (s.ready()) {
      ++m_next;
      m_since = wxGetLocalTimeMillis();
      wxTheApp->CallAfter(s.act);
      return;
    }
    if (wxGetLocalTimeMillis() - m_since < 10000) return;
    ADD_FAILURE() << "step never ready: " << s.what;
    m_next = m_steps.size();
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) d->EndModal(wxID_CANCEL);
  }

 private:
  struct Step {
    std::string what;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  std::vector<Step> m_steps;
  std::size_t m_next = 0;
  wxLongLong m_since;
};

// A window's pixels as the screen shows them, after it has painted.
inline wxImage ClientPixels(wxWindow* window) {
  window->Refresh();
  window->Update();
  Pump(30);
  wxClientDC dc(window);
  const wxSize size = window->GetClientSize();
  wxBitmap shot(size);
  wxMemoryDC mem(shot);
  mem.Blit(0, 0, size.x, size.y, &dc, 0, 0);
  mem.SelectObject(wxNullBitmap);
  return shot.ConvertToImage();
}

// The modal dialog of type D, once it is shown, handed to act (which ends it).
template <class D>
void WhenShown(std::function<void(D&)> act) {
  wxTheApp->CallAfter([act] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<D*>(w); d && d->IsModal()) {
        act(*d);
        return;
      }
    WhenShown<D>(act);
  });
}

}  // namespace uitest
