#pragma once
// The modal dialog of one device run through the communication server: it starts the send
// worker once it is on screen, shows the worker's action, progress and the last server error,
// and closes when the worker reports its end. Its run state is the result of the run.
#include <wx/dialog.h>

#include <functional>

#include "exchange/nux/NuxThread.h"
#include "exchange/ui/WizardProject.h"

class wxGauge;
class wxStaticText;
class wxStaticBitmap;

namespace qel {

class CDlgNuxCommunication : public wxDialog, public INuxProgressDialog {
 public:
  enum RunState : int { kSucceeded = 0, kFailed = 1, kRunning = 2, kNotStarted = 3 };

  explicit CDlgNuxCommunication(wxWindow* parent);
  ~CDlgNuxCommunication() override;

  // From the send worker (any thread).
  void SetStatusText(const std::u16string& text) override;
  void StepProgress() override;
  void WorkerEnded(bool ok) override;
  void OnNuxError(const CNuxComError& error) override;
  int RunModal(CNuxThread& thread) override;

  int GetRunState() const { return m_state; }
  wxGauge* Progress() const { return m_progress; }
  wxStaticText* Status() const { return m_status; }
  wxStaticText* ErrorText() const { return m_error; }
  wxStaticBitmap* WarningIcon() const { return m_icon; }

 private:
  // Runs fn on the user-interface thread: at once there, else queued.
  void OnUiThread(std::function<void()> fn);
  void Start();
  void Ended(bool ok);
  void CloseRequest();
  void CancelRun();

  CNuxThread* m_thread = nullptr;
  int m_state = kNotStarted;
  wxGauge* m_progress = nullptr;
  std::unique_ptr<CWizardGauge> m_steps;
  wxStaticText* m_status = nullptr;
  wxStaticBitmap* m_icon = nullptr;
  wxStaticText* m_error = nullptr;
};

// Every device run of the program shows its dialog over the window parent gives.
void InstallNuxDialogFactory(std::function<wxWindow*()> parent);

}  // namespace qel
